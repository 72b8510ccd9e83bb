// Orvik's own certificate authority for the phone page over HTTPS. A root made once, which signs
// one intermediate whose name constraints permit only home-network addresses and names; the
// root's key is then destroyed, so nothing outside those constraints can ever chain to the root,
// whichever verifier a phone has. The intermediate, which lives as long as the root, signs the
// server's certificates.
#pragma once
#include <ctime>
#include <string>
#include <vector>

struct Authority {
    std::string rootPem;             // what a phone installs
    std::string intermediatePem;     // sent with every server certificate
    std::string intermediateKeyPem;  // kept in the user's data folder, mode 600
    std::string rootFingerprint;     // SHA-256 of the root, "AB:CD:..." as phones show it
};

// A new root and intermediate, valid from an hour before now for ten years; false with why.
bool MakeAuthority(time_t now, Authority& authority, std::string& why);

// The SHA-256 fingerprint of a PEM certificate, "" when it is none.
std::string CertificateFingerprint(const std::string& pem);

// Whether the intermediate's constraints permit a certificate for this name (a DNS name) or
// address (IPv4 or IPv6 text): the private ranges of IPv4 and IPv6, link-local addresses, and
// names under .local and .home.arpa.
bool PermittedName(const std::string& name);

struct ServerCertificate {
    std::string chainPem;  // the server's certificate, then the intermediate's
    std::string keyPem;
    time_t expires = 0;
};

// A certificate for names (DNS names and addresses, only those PermittedName allows; the rest
// are left out and named in leftOut) signed by the authority's intermediate, for serverAuth,
// valid from an hour before now for days (at most 397); false with why, also when no name is
// permitted.
bool IssueServerCertificate(const Authority& authority, const std::vector<std::string>& names,
                            time_t now, int days, ServerCertificate& certificate,
                            std::vector<std::string>& leftOut, std::string& why);

// The authority kept in folder (made with mode 700; the intermediate's key mode 600): read when
// it is there and renew is false, else made anew and written, made then true. False with why.
bool KeepAuthority(const std::string& folder, time_t now, bool renew, Authority& authority,
                   bool& made, std::string& why);

// Whether a server certificate issued for issuedFor (the permitted names it carries) and ending
// at expires is to be renewed now: within 30 days of its end, or the machine's permitted names
// (namesNow) are not those it carries.
bool RenewalDue(time_t now, time_t expires, std::vector<std::string> issuedFor,
                std::vector<std::string> namesNow);
