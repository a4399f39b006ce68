#pragma once

#include "core/support/SharedLibrary.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string>

namespace kelo {

// libcrypto's functions the clipboard's cipher and the secure random source
// call. It is opened at first use instead of linked: the clipboard history is
// read only after the island shows, so libcrypto stays off the start.
// clang-format off
#define KELO_OPENSSL_FUNCTIONS(F) \
    F(EVP_CIPHER_CTX_new) F(EVP_CIPHER_CTX_free) F(EVP_CIPHER_CTX_ctrl) F(EVP_aes_256_gcm) \
    F(EVP_EncryptInit_ex) F(EVP_EncryptUpdate) F(EVP_EncryptFinal_ex) \
    F(EVP_DecryptInit_ex) F(EVP_DecryptUpdate) F(EVP_DecryptFinal_ex) \
    F(RAND_bytes) F(ERR_get_error) F(ERR_clear_error)
// clang-format on

struct OpenSSLLibrary {
    KELO_LIBRARY_FUNCTIONS(KELO_OPENSSL_FUNCTIONS)
    std::string error;  // why it is not there
    bool isOpen() const { return error.empty(); }

    // The functions of the library `soname`; all of them, or none and the error.
    static OpenSSLLibrary load(const char* soname);
};

// "libcrypto.so.3", opened once by whichever thread asks first.
const OpenSSLLibrary& openSSL();

}  // namespace kelo
