/*
 * Builds a private two-level certificate authority for servers on a home network and issues server
 * certificates from it with GnuTLS. MakeAuthority creates a self-signed root and an intermediate
 * whose name constraints allow only private and link-local address ranges and two local name
 * suffixes. The root's key is dropped, so only the root certificate, the intermediate certificate
 * and the intermediate's key are kept. KeepAuthority stores those three in a mode-700 folder and
 * reuses them while they still load. IssueServerCertificate signs a leaf for the permitted names,
 * and RenewalDue decides when to issue again. Each chain of GnuTLS calls shares a Steps object
 * that keeps the first failure's text.
 */
#include "serve/authority.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "serve/host_check.h"

namespace {

constexpr time_t kHour = 3600;
constexpr time_t kDay = 24 * kHour;
// Years here are 365 days, so the authority lasts 3650 days and ignores leap days.
constexpr int kAuthorityYears = 10;
// The ceiling for a server certificate's days; IssueServerCertificate lowers any larger request to
// this.
constexpr int kLongestServerDays = 397;

// Deleters for unique_ptr, so every GnuTLS object is deinitialised on every return path, early
// failures included.
struct KeyFree {
    void operator()(gnutls_x509_privkey_int* key) const { gnutls_x509_privkey_deinit(key); }
};
struct CertificateFree {
    void operator()(gnutls_x509_crt_int* crt) const { gnutls_x509_crt_deinit(crt); }
};
struct ConstraintsFree {
    void operator()(gnutls_name_constraints_st* nc) const {
        gnutls_x509_name_constraints_deinit(nc);
    }
};
using Key = std::unique_ptr<gnutls_x509_privkey_int, KeyFree>;
using Certificate = std::unique_ptr<gnutls_x509_crt_int, CertificateFree>;

// Reports the first failure of a chain of GnuTLS calls.
class Steps {
  public:
    explicit Steps(std::string& why) : why_(why) {}
    // Once a step has failed, later calls return false and leave why_ alone, so why_ names the
    // first failure. The GnuTLS call in the argument still runs, because it is evaluated before
    // this operator. This is why callers check ok() before handing objects on.
    bool operator()(int result, const char* what) {
        if (failed_) return false;
        if (result < 0) {
            failed_ = true;
            why_ = std::string(what) + ": " + gnutls_strerror(result);
        }
        return !failed_;
    }
    bool ok() const { return !failed_; }

  private:
    std::string& why_;
    bool failed_ = false;
};

// The result is null only when init fails. A failed generation still returns the uninitialised key
// with the step marked failed, so callers must check step.ok(). The key is ECDSA on P-256.
Key NewKey(Steps& step) {
    gnutls_x509_privkey_t raw = nullptr;
    if (!step(gnutls_x509_privkey_init(&raw), "a new key")) return nullptr;
    Key key(raw);
    step(gnutls_x509_privkey_generate2(key.get(), GNUTLS_PK_ECDSA,
                                       GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0, nullptr,
                                       0),
         "a new key");
    return key;
}

Certificate NewCertificate(Steps& step) {
    gnutls_x509_crt_t raw = nullptr;
    if (!step(gnutls_x509_crt_init(&raw), "a new certificate")) return nullptr;
    return Certificate(raw);
}

// What every certificate here has: version 3, a random serial, its times, its name and key.
void Basics(Steps& step, gnutls_x509_crt_t crt, gnutls_x509_privkey_t key, const char* name,
            time_t from, time_t until) {
    uint8_t serial[16];
    step(gnutls_rnd(GNUTLS_RND_NONCE, serial, sizeof serial), "a serial number");
    // Serials are DER integers, and a set top bit would make the value negative. For example, a
    // first byte of 0xC3 becomes 0x43.
    serial[0] &= 0x7F;  // a positive number
    step(gnutls_x509_crt_set_version(crt, 3), "the version");
    step(gnutls_x509_crt_set_serial(crt, serial, sizeof serial), "the serial number");
    step(gnutls_x509_crt_set_activation_time(crt, from), "the start");
    step(gnutls_x509_crt_set_expiration_time(crt, until), "the end");
    step(gnutls_x509_crt_set_dn_by_oid(crt, GNUTLS_OID_X520_COMMON_NAME, 0, name,
                                       unsigned(std::strlen(name))),
         "the name");
    step(gnutls_x509_crt_set_key(crt, key), "the key");
    uint8_t id[64];
    size_t size = sizeof id;
    // The key id is the SHA-1 of the public key. size goes in as the buffer's 64 bytes and comes
    // back as the id's length.
    step(gnutls_x509_crt_get_key_id(crt, GNUTLS_KEYID_USE_SHA1, id, &size), "the key's id");
    step(gnutls_x509_crt_set_subject_key_id(crt, id, size), "the key's id");
}

// Copies the issuer's subject key id into the authority key id, so a verifier can match this
// certificate to its issuer, then signs with SHA-256. The issuer must carry a subject key id,
// which Basics gives every certificate made here.
void SignedBy(Steps& step, gnutls_x509_crt_t crt, gnutls_x509_crt_t issuer,
              gnutls_x509_privkey_t issuerKey) {
    uint8_t id[64];
    size_t size = sizeof id;
    step(gnutls_x509_crt_get_subject_key_id(issuer, id, &size, nullptr), "the issuer's id");
    step(gnutls_x509_crt_set_authority_key_id(crt, id, size), "the issuer's id");
    step(gnutls_x509_crt_sign2(crt, issuer, issuerKey, GNUTLS_DIG_SHA256, 0), "the signature");
}

// An empty string means failure, and step then says why. The library's buffer is freed once it has
// been copied.
std::string Pem(Steps& step, gnutls_x509_crt_t crt) {
    gnutls_datum_t out{};
    if (!step(gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_PEM, &out), "the certificate")) {
        return "";
    }
    std::string pem(reinterpret_cast<const char*>(out.data), out.size);
    gnutls_free(out.data);
    return pem;
}

// Unencrypted PKCS#8. The library's buffer is zeroed before it is freed so the key bytes do not
// stay in freed memory; the returned string still holds them.
std::string KeyPem(Steps& step, gnutls_x509_privkey_t key) {
    gnutls_datum_t out{};
    if (!step(gnutls_x509_privkey_export2_pkcs8(key, GNUTLS_X509_FMT_PEM, nullptr,
                                                GNUTLS_PKCS_PLAIN, &out),
              "the key")) {
        return "";
    }
    std::string pem(reinterpret_cast<const char*>(out.data), out.size);
    gnutls_memset(out.data, 0, out.size);
    gnutls_free(out.data);
    return pem;
}

// The permitted subtrees: IPv4 and IPv6 ranges as address and mask, and DNS suffixes.
struct Range {
    int family;
    const char* address;
    int bits;
};
// The IPv4 private ranges, IPv4 link-local, IPv6 unique-local and IPv6 link-local.
constexpr Range kRanges[] = {
    {AF_INET, "10.0.0.0", 8},     {AF_INET, "172.16.0.0", 12}, {AF_INET, "192.168.0.0", 16},
    {AF_INET, "169.254.0.0", 16}, {AF_INET6, "fc00::", 7},     {AF_INET6, "fe80::", 10},
};
// Matched after a dot by PermittedName, and added as DNS subtrees to the intermediate's
// constraints.
constexpr const char* kSuffixes[] = {"local", "home.arpa"};

// Address then mask, as name constraints hold an IP subtree.
std::string Subtree(const Range& range) {
    const size_t size = range.family == AF_INET ? 4 : 16;
    uint8_t bytes[32] = {};
    inet_pton(range.family, range.address, bytes);
    for (size_t bit = 0; bit < size_t(range.bits); ++bit) {
        bytes[size + bit / 8] = uint8_t(bytes[size + bit / 8] | (0x80u >> (bit % 8)));
    }
    return std::string(reinterpret_cast<const char*>(bytes), 2 * size);
}

bool InRange(const uint8_t* address, size_t size, const Range& range) {
    const std::string subtree = Subtree(range);
    // The size test keeps an IPv4 address from being compared with an IPv6 range, and the other
    // way round.
    if (subtree.size() != 2 * size) return false;
    for (size_t k = 0; k < size; ++k) {
        const auto mask = uint8_t(subtree[size + k]);
        if ((address[k] & mask) != (uint8_t(subtree[k]) & mask)) return false;
    }
    return true;
}

}  // namespace

// A literal address is tried as IPv4, then as IPv6. Its width comes from whether the text holds a
// colon, so an IPv4-mapped IPv6 address is only checked against the IPv6 ranges.
bool PermittedName(const std::string& name) {
    uint8_t bytes[16];
    if (inet_pton(AF_INET, name.c_str(), bytes) == 1 ||
        inet_pton(AF_INET6, name.c_str(), bytes) == 1) {
        const size_t size = name.find(':') == std::string::npos ? 4 : 16;
        for (const Range& range : kRanges) {
            if (InRange(bytes, size, range)) return true;
        }
        return false;
    }
    // Names are compared in lower case and need a label before the suffix. For example,
    // "Printer.Local" passes, while "local" and ".local" are no longer than ".local" and fail.
    const std::string lower = LowerName(name);
    for (const char* suffix : kSuffixes) {
        const std::string tail = std::string(".") + suffix;
        if (lower.size() > tail.size() &&
            lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0) {
            return true;
        }
    }
    return false;
}

bool MakeAuthority(time_t now, Authority& authority, std::string& why) {
    Steps step(why);
    // Both CA certificates start an hour before now, so a client whose clock is up to an hour
    // behind still accepts them.
    const time_t until = now + kAuthorityYears * 365 * kDay;
    // The root: it signs the intermediate and nothing else ever again.
    Key rootKey = NewKey(step);
    Certificate root = NewCertificate(step);
    if (!step.ok()) return false;
    Basics(step, root.get(), rootKey.get(), "Orvik home root", now - kHour, until);
    // CA true with path length 1: below the root there may be one more CA and then leaves.
    step(gnutls_x509_crt_set_basic_constraints(root.get(), 1, 1), "the root's constraints");
    step(gnutls_x509_crt_set_key_usage(root.get(), GNUTLS_KEY_KEY_CERT_SIGN | GNUTLS_KEY_CRL_SIGN),
         "the root's usage");
    step(gnutls_x509_crt_sign2(root.get(), root.get(), rootKey.get(), GNUTLS_DIG_SHA256, 0),
         "the root's signature");

    Key key = NewKey(step);
    Certificate intermediate = NewCertificate(step);
    if (!step.ok()) return false;
    Basics(step, intermediate.get(), key.get(), "Orvik home network", now - kHour, until);
    // Path length 0: the intermediate may sign only end certificates, never another CA.
    step(gnutls_x509_crt_set_basic_constraints(intermediate.get(), 1, 0),
         "the intermediate's constraints");
    step(gnutls_x509_crt_set_key_usage(intermediate.get(),
                                       GNUTLS_KEY_KEY_CERT_SIGN | GNUTLS_KEY_CRL_SIGN),
         "the intermediate's usage");
    gnutls_x509_name_constraints_t raw = nullptr;
    if (!step(gnutls_x509_name_constraints_init(&raw), "the name constraints")) return false;
    std::unique_ptr<gnutls_name_constraints_st, ConstraintsFree> constraints(raw);
    for (const Range& range : kRanges) {
        std::string subtree = Subtree(range);
        gnutls_datum_t data{reinterpret_cast<unsigned char*>(subtree.data()),
                            unsigned(subtree.size())};
        step(gnutls_x509_name_constraints_add_permitted(constraints.get(), GNUTLS_SAN_IPADDRESS,
                                                        &data),
             "an address range");
    }
    for (const char* suffix : kSuffixes) {
        std::string name = suffix;
        gnutls_datum_t data{reinterpret_cast<unsigned char*>(name.data()), unsigned(name.size())};
        step(gnutls_x509_name_constraints_add_permitted(constraints.get(), GNUTLS_SAN_DNSNAME,
                                                        &data),
             "a name suffix");
    }
    // The 1 marks the extension critical, so a verifier that cannot process name constraints must
    // reject the chain.
    step(gnutls_x509_crt_set_name_constraints(intermediate.get(), constraints.get(), 1),
         "the name constraints");
    SignedBy(step, intermediate.get(), root.get(), rootKey.get());

    Authority made;
    made.rootPem = Pem(step, root.get());
    made.intermediatePem = Pem(step, intermediate.get());
    made.intermediateKeyPem = KeyPem(step, key.get());
    // One check covers all three exports: any of them that failed left an empty string and a
    // failed step.
    if (!step.ok()) return false;
    made.rootFingerprint = CertificateFingerprint(made.rootPem);
    // The root's key goes with rootKey here, never written anywhere.
    authority = std::move(made);
    return true;
}

// Returns the SHA-256 fingerprint as uppercase hex pairs joined by colons, for example "3A:0F:…".
// That is 32 pairs in 95 characters. It returns an empty string when the PEM does not parse or the
// digest fails.
std::string CertificateFingerprint(const std::string& pem) {
    gnutls_x509_crt_t raw = nullptr;
    if (gnutls_x509_crt_init(&raw) < 0) return "";
    Certificate crt(raw);
    gnutls_datum_t data{reinterpret_cast<unsigned char*>(const_cast<char*>(pem.data())),
                        unsigned(pem.size())};
    if (gnutls_x509_crt_import(crt.get(), &data, GNUTLS_X509_FMT_PEM) < 0) return "";
    uint8_t digest[32];
    size_t size = sizeof digest;
    if (gnutls_x509_crt_get_fingerprint(crt.get(), GNUTLS_DIG_SHA256, digest, &size) < 0) {
        return "";
    }
    std::string text;
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t k = 0; k < size; ++k) {
        if (k > 0) text += ':';
        text += kHex[digest[k] >> 4];
        text += kHex[digest[k] & 0xF];
    }
    return text;
}

bool IssueServerCertificate(const Authority& authority, const std::vector<std::string>& names,
                            time_t now, int days, ServerCertificate& certificate,
                            std::vector<std::string>& leftOut, std::string& why) {
    Steps step(why);
    std::vector<std::string> permitted;
    // leftOut is appended to, not cleared, and keeps the names in the order given.
    for (const std::string& name : names) {
        (PermittedName(name) ? permitted : leftOut).push_back(name);
    }
    if (permitted.empty()) {
        why = "no name or address of this machine is on a home network";
        return false;
    }
    gnutls_x509_crt_t rawIssuer = nullptr;
    gnutls_x509_privkey_t rawIssuerKey = nullptr;
    if (!step(gnutls_x509_crt_init(&rawIssuer), "the intermediate")) return false;
    Certificate issuer(rawIssuer);
    if (!step(gnutls_x509_privkey_init(&rawIssuerKey), "the intermediate's key")) return false;
    Key issuerKey(rawIssuerKey);
    gnutls_datum_t issuerPem{
        reinterpret_cast<unsigned char*>(const_cast<char*>(authority.intermediatePem.data())),
        unsigned(authority.intermediatePem.size())};
    gnutls_datum_t keyPem{
        reinterpret_cast<unsigned char*>(const_cast<char*>(authority.intermediateKeyPem.data())),
        unsigned(authority.intermediateKeyPem.size())};
    // Import failures are only recorded here. The step.ok() test after the new key and certificate
    // stops the function before anything is signed.
    step(gnutls_x509_crt_import(issuer.get(), &issuerPem, GNUTLS_X509_FMT_PEM), "the intermediate");
    step(gnutls_x509_privkey_import2(issuerKey.get(), &keyPem, GNUTLS_X509_FMT_PEM, nullptr, 0),
         "the intermediate's key");

    Key key = NewKey(step);
    Certificate crt = NewCertificate(step);
    if (!step.ok()) return false;
    // For example, 800 days becomes 397, so until is now plus 397 × 86400 seconds.
    if (days > kLongestServerDays) days = kLongestServerDays;
    const time_t until = now + time_t(days) * kDay;
    // The common name is the first permitted name; every permitted name also goes into the subject
    // alternative names below.
    Basics(step, crt.get(), key.get(), permitted.front().c_str(), now - kHour, until);
    // CA false; the -1 leaves out the path length.
    step(gnutls_x509_crt_set_basic_constraints(crt.get(), 0, -1), "the constraints");
    step(gnutls_x509_crt_set_key_usage(crt.get(), GNUTLS_KEY_DIGITAL_SIGNATURE), "the usage");
    step(gnutls_x509_crt_set_key_purpose_oid(crt.get(), GNUTLS_KP_TLS_WWW_SERVER, 0),
         "the purpose");
    // Each name is added as a 4- or 16-byte IP address when it parses as one, and as a DNS name
    // otherwise, appended in the order given.
    for (const std::string& name : permitted) {
        uint8_t bytes[16];
        if (inet_pton(AF_INET, name.c_str(), bytes) == 1) {
            step(gnutls_x509_crt_set_subject_alt_name(crt.get(), GNUTLS_SAN_IPADDRESS, bytes, 4,
                                                      GNUTLS_FSAN_APPEND),
                 "an address");
        } else if (inet_pton(AF_INET6, name.c_str(), bytes) == 1) {
            step(gnutls_x509_crt_set_subject_alt_name(crt.get(), GNUTLS_SAN_IPADDRESS, bytes, 16,
                                                      GNUTLS_FSAN_APPEND),
                 "an address");
        } else {
            step(gnutls_x509_crt_set_subject_alt_name(crt.get(), GNUTLS_SAN_DNSNAME, name.data(),
                                                      unsigned(name.size()), GNUTLS_FSAN_APPEND),
                 "a name");
        }
    }
    SignedBy(step, crt.get(), issuer.get(), issuerKey.get());
    ServerCertificate made;
    // The chain is the leaf followed by the intermediate. The root is not included, so clients
    // must already hold it.
    made.chainPem = Pem(step, crt.get()) + authority.intermediatePem;
    made.keyPem = KeyPem(step, key.get());
    made.expires = until;
    if (!step.ok()) return false;
    certificate = std::move(made);
    return true;
}

namespace {

constexpr const char* kRootFile = "root.crt";
constexpr const char* kIntermediateFile = "intermediate.crt";
constexpr const char* kKeyFile = "intermediate.key";

// O_NOFOLLOW refuses a symbolic link as the last part of the path. The result is true only when
// the loop ended at end of file. A read error, or a file longer than 65536 bytes, which stops the
// loop with n > 0, gives false.
bool ReadWhole(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    text.clear();
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() < 65536) {
        text.append(buffer, size_t(n));
    }
    close(fd);
    return n == 0;
}

// Whole or not at all: a temporary file of mode, renamed into place.
bool WriteWhole(const std::string& path, const std::string& text, mode_t mode, std::string& why) {
    // A leftover temporary file is removed first so that O_EXCL can create it. O_EXCL with
    // O_NOFOLLOW refuses anything still in the way, including a link.
    const std::string temporary = path + ".new";
    unlink(temporary.c_str());
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    bool ok = fd >= 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried; a write of zero bytes counts as failure so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    // The data reaches the disk before the rename, so the final name never points at an empty or
    // partial file after a crash.
    if (ok) ok = fsync(fd) == 0;
    if (fd >= 0 && close(fd) != 0) ok = false;
    if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        why = path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
    }
    return ok;
}

// Whether the intermediate's certificate and key are a pair GnuTLS can read.
bool Readable(const Authority& authority, time_t now) {
    // Issues a one-day certificate for "probe.local", which PermittedName accepts, and discards
    // it. Success shows that the kept PEMs import and can sign together.
    ServerCertificate probe;
    std::vector<std::string> leftOut;
    std::string why;
    return IssueServerCertificate(authority, {"probe.local"}, now, 1, probe, leftOut, why);
}

}  // namespace

bool KeepAuthority(const std::string& folder, time_t now, bool renew, Authority& authority,
                   bool& made, std::string& why) {
    made = false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat rather than stat, so a link to a folder is refused. The folder must belong to the
    // effective user and have no group or other permission bits.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0) {
        why = folder + ": not a folder of this user's alone (mode 700)";
        return false;
    }
    Authority kept;
    // renew skips the kept files. So does any file that is missing or unreadable, or a pair that
    // fails the probe, and then a new authority replaces all three.
    if (!renew && ReadWhole(folder + "/" + kRootFile, kept.rootPem) &&
        ReadWhole(folder + "/" + kIntermediateFile, kept.intermediatePem) &&
        ReadWhole(folder + "/" + kKeyFile, kept.intermediateKeyPem) && Readable(kept, now)) {
        kept.rootFingerprint = CertificateFingerprint(kept.rootPem);
        authority = std::move(kept);
        return true;
    }
    Authority fresh;
    if (!MakeAuthority(now, fresh, why)) return false;
    // The key first: a root written beside no key would be offered for nothing.
    if (!WriteWhole(folder + "/" + kKeyFile, fresh.intermediateKeyPem, 0600, why) ||
        !WriteWhole(folder + "/" + kIntermediateFile, fresh.intermediatePem, 0644, why) ||
        !WriteWhole(folder + "/" + kRootFile, fresh.rootPem, 0644, why)) {
        return false;
    }
    authority = std::move(fresh);
    made = true;
    return true;
}

bool RenewalDue(time_t now, time_t expires, std::vector<std::string> issuedFor,
                std::vector<std::string> namesNow) {
    // Due within 30 days of expiry; for example, a certificate expiring in 29 days is renewed.
    constexpr time_t kAhead = 30 * kDay;
    if (now + kAhead >= expires) return true;
    // Keeps only permitted names, lower-cased, sorted and without duplicates. Order, case, repeats
    // and names outside the home network therefore never trigger a renewal.
    const auto permitted = [](std::vector<std::string>& names) {
        std::vector<std::string> kept;
        for (std::string& name : names) {
            if (PermittedName(name)) kept.push_back(LowerName(name));
        }
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        return kept;
    };
    return permitted(issuedFor) != permitted(namesNow);
}
