/*
 * Generates, with OpenSSL, a self-signed certificate authority and a server certificate signed by
 * it, and returns all of them as PEM text. newKey() and newCertificate() build the parts the two
 * share (a P-256 key, a random serial, the validity window, the subject); make() then sets each
 * issuer, adds the extensions and signs; pem() serialises the results. Each OpenSSL object is held
 * in a unique_ptr with its matching free function, so a require() throw partway through still
 * releases everything. Every OpenSSL failure becomes a std::runtime_error carrying a short reason.
 */
#include "Kelo/testing/TestCertificates.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace kelo::testing {

namespace {

// Each deleter lets a unique_ptr release its OpenSSL type with that type's own free function.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct NameDeleter {
    void operator()(X509_NAME* name) const { X509_NAME_free(name); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

// Both values are in seconds; a notBefore five minutes back still accepts a client whose clock
// runs slightly behind.
constexpr long validBeforeNow = 5 * 60;
constexpr long validAfterNow = 2 * 60 * 60;

// Checks throw instead of returning, so no caller has to test OpenSSL return codes.
void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key newKey() {
    // Generates a named-curve EC key on P-256; a null result means generation failed.
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(key != nullptr, "key generation failed");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    // No configuration database is set, so extension values are parsed only from the strings
    // passed in.
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are both set so that "hash" and "keyid:always" can compute identifiers
    // from the right keys.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension != nullptr, "bad extension");
    // -1 appends the extension; X509_add_ext stores a copy, so the local one is freed in every
    // case before the result is checked.
    const int added = X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    require(added == 1, "extension not added");
}

// A certificate for `key` named `commonName`, valid around now, not yet signed.
Certificate newCertificate(EVP_PKEY* key, const std::string& commonName) {
    Certificate certificate(X509_new());
    require(certificate != nullptr, "no certificate");
    require(X509_set_version(certificate.get(), X509_VERSION_3) == 1, "version");
    unsigned char random[8];
    // Eight random bytes are packed big-endian into 64 bits.
    require(RAND_bytes(random, sizeof random) == 1, "no random serial");
    std::uint64_t serial = 0;
    for (unsigned char byte : random) serial = (serial << 8) | byte;
    // Shifting right by one keeps the serial below 2^63, so it is positive; for example, eight
    // 0xff bytes give 0x7fffffffffffffff.
    require(ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate.get()), serial >> 1) == 1, "serial");
    // Both bounds are offsets from the current time.
    require(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -validBeforeNow) != nullptr, "not before");
    require(X509_gmtime_adj(X509_getm_notAfter(certificate.get()), validAfterNow) != nullptr, "not after");
    std::unique_ptr<X509_NAME, NameDeleter> name(X509_NAME_new());
    require(name != nullptr, "no name");
    // The first -1 means the text is measured with strlen; the second appends the entry at the end
    // of the name.
    require(X509_NAME_add_entry_by_txt(name.get(), "O", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>("Kelo tests"), -1, -1, 0) == 1,
            "organisation");
    require(X509_NAME_add_entry_by_txt(name.get(), "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1,
            "common name");
    require(X509_set_subject_name(certificate.get(), name.get()) == 1, "subject");
    // Only the public half of the key goes into the certificate.
    require(X509_set_pubkey(certificate.get(), key) == 1, "public key");
    return certificate;
}

template <typename Write>
std::string pem(Write write) {
    // A memory BIO collects each PEM write; `write` must return OpenSSL's 1 for success.
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    require(bio != nullptr, "no memory BIO");
    require(write(bio.get()) == 1, "PEM output");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's buffer, so it is copied into the string before the BIO is
    // freed.
    require(length > 0 && data != nullptr, "empty PEM");
    return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace

TestCertificates TestCertificates::make(const std::vector<std::string>& hostNames) {
    const Key caKey = newKey();
    const Certificate ca = newCertificate(caKey.get(), "Kelo test CA");
    // Using its own subject as issuer is what makes the CA self-signed.
    require(X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) == 1, "CA issuer");
    // pathlen:0 lets this CA sign only end-entity certificates, not further CAs.
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    // Signing comes after every extension because the signature covers them.
    require(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "CA signature");

    const Key serverKey = newKey();
    // The common name is the first host name, or "localhost" when none are given.
    const std::string commonName = hostNames.empty() ? std::string("localhost") : hostNames.front();
    const Certificate server = newCertificate(serverKey.get(), commonName);
    require(X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get())) == 1, "server issuer");
    std::string names;
    for (const auto& host : hostNames) names += "DNS:" + host + ",";
    names += "DNS:localhost,IP:127.0.0.1";
    addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    addExtension(server.get(), ca.get(), NID_subject_alt_name, names.c_str());
    addExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash");
    // keyid:always takes the CA's subject key identifier, which is why the CA was given "hash"
    // above.
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    // The server certificate is signed with the CA's key, not with its own.
    require(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "server signature");

    TestCertificates out;
    out.caCertificatePEM = pem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); });
    out.serverCertificatePEM = pem([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); });
    // With no cipher, the private key is written unencrypted.
    out.serverKeyPEM = pem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return out;
}

}  // namespace kelo::testing
