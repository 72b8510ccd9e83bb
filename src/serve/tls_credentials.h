// The certificate chain and key an HTTPS server shows, which the running server may replace (a
// renewal) without stopping: the TLS engine asks for them at every handshake.
#pragma once
#include <gnutls/abstract.h>
#include <gnutls/gnutls.h>

#include <string>
#include <vector>

class TlsCredentials {
  public:
    TlsCredentials() = default;
    ~TlsCredentials();
    TlsCredentials(const TlsCredentials&) = delete;
    TlsCredentials& operator=(const TlsCredentials&) = delete;

    // Takes a PEM chain (the server's certificate first) and its key; false with why, and the
    // ones shown so far stay.
    bool Set(const std::string& chainPem, const std::string& keyPem, std::string& why);
    bool empty() const { return certificates_.empty(); }

    // What the TLS engine calls at a handshake (gnutls_certificate_retrieve_function2): the
    // credentials last made current. One HTTPS server a process: the engine's call carries no
    // pointer of ours.
    static int Retrieve(gnutls_session_t session, const gnutls_datum_t* requested, int requests,
                        const gnutls_pk_algorithm_t* algorithms, int algorithmCount,
                        gnutls_pcert_st** chain, unsigned int* chainLength, gnutls_privkey_t* key);
    void MakeCurrent();

  private:
    struct Held {
        std::vector<gnutls_pcert_st> chain;
        gnutls_privkey_t key = nullptr;
    };
    static void Free(Held& held);

    std::vector<gnutls_pcert_st> certificates_;
    gnutls_privkey_t key_ = nullptr;
    // The ones replaced last, kept until the next replacement: a handshake begun before a
    // renewal may still be using them.
    Held previous_;
};
