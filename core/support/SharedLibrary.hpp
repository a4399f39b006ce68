#pragma once

#include <string>

namespace kelo {

// A system library opened when first needed instead of linked: what only
// later work uses (HTTP, sound) stays off the start, where every linked
// library and all it pulls in are loaded before the island can show. It stays
// open for the life of the process.
class SharedLibrary {
public:
    // Opens `soname` (as "libcurl.so.4"), its symbols kept to itself.
    explicit SharedLibrary(const char* soname);

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isOpen() const { return handle_ != nullptr; }
    // What failed: the open, or the first function not found. Empty when none did.
    const std::string& error() const { return error_; }

    // Sets `function` to the library's function `name`; false (and error())
    // when it is not there or the library did not open.
    template <typename Function>
    bool find(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(address(name));
        return function != nullptr;
    }

private:
    void* address(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace kelo

// A library's functions as members named after them, from a list macro that
// calls F(name) for each:
//   #define CURL_FUNCTIONS(F) F(curl_easy_init) F(curl_easy_cleanup)
//   struct CurlLibrary { KELO_LIBRARY_FUNCTIONS(CURL_FUNCTIONS) };
// and looked up with a SharedLibrary `library`, a CurlLibrary `api` and a
// bool `found` (true) in scope:
//   CURL_FUNCTIONS(KELO_FIND_LIBRARY_FUNCTION)
#define KELO_LIBRARY_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;
#define KELO_LIBRARY_FUNCTIONS(LIST) LIST(KELO_LIBRARY_FUNCTION_MEMBER)
#define KELO_FIND_LIBRARY_FUNCTION(name) found = library.find(api.name, #name) && found;

// An `Api` (the functions of LIST and a std::string `error`) with every
// function of `soname` found, or with `error` saying "<label> indisponível: "
// and what was missing:
//   static const CurlLibrary curl = KELO_OPEN_LIBRARY(CurlLibrary, CURL_FUNCTIONS, "libcurl.so.4", "libcurl");
#define KELO_OPEN_LIBRARY(Api, LIST, soname, label)                                          \
    [](const char* name) {                                                                    \
        ::kelo::SharedLibrary library(name);                                                  \
        Api api;                                                                              \
        bool found = true;                                                                    \
        LIST(KELO_FIND_LIBRARY_FUNCTION)                                                      \
        if (!found) api.error = std::string(label) + " indisponível: " + library.error();     \
        return api;                                                                           \
    }(soname)
