// Texts the Cursor session checks read from outside (a cookie seen in the login
// page, a redirect's address, the bytes the keyring gives back): whatever
// passes makes a header without a separator, a control or a non-ASCII byte,
// only https on the service's domain is allowed, and the keyring's bytes come
// back whole and as UTF-8, or not at all.
#include "core/cursor/CursorSession.hpp"
#include "core/cursor/CursorSessionStore.hpp"
#include "core/text/Utf8.hpp"
#include "core/support/URL.hpp"
#include "FuzzInput.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (const auto header = CursorSession::cookieHeader(input)) {
        fuzz::check(header->size() == CursorSession::cookieName.size() + 1 + size);
        fuzz::check(size > 0 && size <= CursorSession::maxCookieValueLength);
        for (const char c : input) {
            const auto byte = static_cast<unsigned char>(c);
            fuzz::check(byte > 0x20 && byte < 0x7F && c != ';' && c != ',' && c != '"' && c != '\\');
        }
        fuzz::check(CursorSession::accepts(CursorSession::cookieName, CursorSession::host, input));
    }

    if (CursorSession::isCursorDomain(input)) { fuzz::check(input.size() >= CursorSession::host.size()); }

    if (CursorSession::isAllowedURL(input)) {
        const auto url = URL::parse(input);
        fuzz::check(url && url->scheme == "https" && CursorSession::isCursorDomain(url->host));
    }
    MemoryCursorSessionStore store;
    store.setSecret(Bytes(data, data + size));
    if (const auto loaded = CursorKeychain::load(store)) {
        fuzz::check(*loaded == input && text::isValidUTF8(*loaded));
    } else {
        fuzz::check(!text::isValidUTF8(input));
    }
    return 0;
}
