#include "core/support/OpenSSLLibrary.hpp"

namespace kelo {

OpenSSLLibrary OpenSSLLibrary::load(const char* soname) {
    SharedLibrary library(soname);
    OpenSSLLibrary api;
    bool found = true;
    KELO_OPENSSL_FUNCTIONS(KELO_FIND_LIBRARY_FUNCTION)
    if (!found) api.error = "libcrypto indisponível: " + library.error();
    return api;
}

const OpenSSLLibrary& openSSL() {
    static const OpenSSLLibrary loaded = OpenSSLLibrary::load("libcrypto.so.3");
    return loaded;
}

}  // namespace kelo
