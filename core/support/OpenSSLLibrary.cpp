/*
 * Opens libcrypto's listed functions by name and shares one loaded set with every caller.
 */
#include "core/support/OpenSSLLibrary.hpp"

namespace kelo {

OpenSSLLibrary OpenSSLLibrary::load(const char* soname) {
    return KELO_OPEN_LIBRARY(OpenSSLLibrary, KELO_OPENSSL_FUNCTIONS, soname, "libcrypto");
}

const OpenSSLLibrary& openSSL() {
    // A function-local static is initialised once, thread-safely, on first call.
    static const OpenSSLLibrary loaded = OpenSSLLibrary::load("libcrypto.so.3");
    return loaded;
}

}  // namespace kelo
