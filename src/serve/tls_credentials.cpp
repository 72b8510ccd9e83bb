/*
 * Holds the chain and key that a TLS handshake is answered with, and swaps them while connections
 * may be in flight. Set parses the PEM into gnutls objects and only then replaces the shown pair,
 * keeping the displaced one in previous_. MakeCurrent publishes this object through a file-wide
 * pointer that the static Retrieve callback reads at each handshake.
 */
#include "serve/tls_credentials.h"

#include <gnutls/x509.h>

namespace {

// The object Retrieve answers from: null until MakeCurrent, and cleared by that object's
// destructor.
TlsCredentials* current = nullptr;

}  // namespace

TlsCredentials::~TlsCredentials() {
    if (current == this) current = nullptr;
    Held mine{certificates_, key_};
    Free(mine);
    Free(previous_);
}

void TlsCredentials::Free(Held& held) {
    for (gnutls_pcert_st& pcert : held.chain) gnutls_pcert_deinit(&pcert);
    held.chain.clear();
    if (held.key) gnutls_privkey_deinit(held.key);
    held.key = nullptr;
}

bool TlsCredentials::Set(const std::string& chainPem, const std::string& keyPem, std::string& why) {
    gnutls_datum_t chainData{reinterpret_cast<unsigned char*>(const_cast<char*>(chainPem.data())),
                             unsigned(chainPem.size())};
    gnutls_datum_t keyData{reinterpret_cast<unsigned char*>(const_cast<char*>(keyPem.data())),
                           unsigned(keyPem.size())};
    std::vector<gnutls_pcert_st> chain(8);
    unsigned int count = unsigned(chain.size());
    int result =
        gnutls_pcert_list_import_x509_raw(chain.data(), &count, &chainData, GNUTLS_X509_FMT_PEM, 0);
    if (result < 0) {
        why = std::string("the certificate chain: ") + gnutls_strerror(result);
        return false;
    }
    chain.resize(count);
    gnutls_privkey_t key = nullptr;
    result = gnutls_privkey_init(&key);
    if (result >= 0) {
        result = gnutls_privkey_import_x509_raw(key, &keyData, GNUTLS_X509_FMT_PEM, nullptr, 0);
    }
    if (result < 0) {
        why = std::string("the certificate's key: ") + gnutls_strerror(result);
        Held failed{chain, key};
        Free(failed);
        return false;
    }
    // The pair freed here is the one from two replacements ago, so a handshake on the pair just
    // displaced has one more renewal to finish.
    Free(previous_);
    previous_ = Held{certificates_, key_};
    certificates_ = std::move(chain);
    key_ = key;
    return true;
}

void TlsCredentials::MakeCurrent() {
    current = this;
}

int TlsCredentials::Retrieve(gnutls_session_t, const gnutls_datum_t*, int,
                             const gnutls_pk_algorithm_t*, int, gnutls_pcert_st** chain,
                             unsigned int* chainLength, gnutls_privkey_t* key) {
    // A negative return fails the handshake rather than presenting no certificate.
    if (!current || current->certificates_.empty()) return -1;
    *chain = current->certificates_.data();
    *chainLength = unsigned(current->certificates_.size());
    *key = current->key_;
    return 0;
}
