/*
 * Wraps dlopen and dlsym, keeping the first failure's message for error().
 */
#include "core/support/SharedLibrary.hpp"

#include <dlfcn.h>

namespace kelo {

SharedLibrary::SharedLibrary(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        // dlerror can return null, so a message naming the soname is built instead.
        error_ = why != nullptr ? why : std::string(soname) + ": não abriu";
    }
}

void* SharedLibrary::address(const char* name) {
    if (handle_ == nullptr) return nullptr;
    ::dlerror();
    void* found = ::dlsym(handle_, name);
    // Only the first missing name is recorded; later misses keep the earlier message.
    if (found == nullptr && error_.empty()) {
        const char* why = ::dlerror();
        error_ = why != nullptr ? why : std::string(name) + ": não encontrada";
    }
    return found;
}

}  // namespace kelo
