#pragma once

#include <string>
#include <vector>

namespace kelo::testing {

// A throw-away certificate authority and one server certificate it signs,
// made fresh with libcrypto (P-256 keys, SHA-256), valid from five minutes ago
// for two hours. Only a client told to trust `caCertificatePEM` accepts the
// server: nothing here is ever installed anywhere.
struct TestCertificates {
    std::string caCertificatePEM;
    std::string serverCertificatePEM;
    std::string serverKeyPEM;  // PKCS #8

    // The server certificate names `hostNames`, "localhost" and 127.0.0.1.
    // Throws std::runtime_error when libcrypto fails.
    static TestCertificates make(const std::vector<std::string>& hostNames);
};

}  // namespace kelo::testing
