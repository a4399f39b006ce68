// A stored session and a reply, as the reader meets them: the keyring's bytes
// and the service's status, Location and body. A request goes out only for a
// valid cookie, with exactly that cookie; a refused redirect has no status;
// every other reply keeps its status and classifies as the rules say.
#include "core/cursor/CursorSession.hpp"
#include "core/cursor/CursorSessionStore.hpp"
#include "core/cursor/CursorUsageFetch.hpp"
#include "core/cursor/CursorUsageParser.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "FuzzInput.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    fuzz::ByteReader input{data, size};
    MemoryCursorSessionStore store;
    const std::string stored = input.text(input.byte() * 4u);
    store.setValue(stored);
    const int status = 100 + input.number<std::uint16_t>() % 500;
    const std::string location = input.text(input.byte());
    const std::string body = input.text(size);

    const auto cookie = CursorKeychain::load(store);
    if (!cookie) return 0;
    ScriptedHTTPLoader http;
    HTTPHeaders headers;
    if (!location.empty()) headers.push_back({"Location", location});
    http.setHandler([&](const HTTPRequest& request, std::stop_token) {
        // The hop check sees the Location as the transport would pass it.
        if (!location.empty()) request.redirects.allowHop(location);
        return ScriptedHTTPLoader::Reply(ScriptedHTTPLoader::response(status, body, headers));
    });
    const CursorFetchResult result = CursorUsageFetch::fetch(http, *cookie);

    const bool valid = CursorSession::isValidCookieValue(*cookie);
    fuzz::check(http.requestCount() == (valid ? 1u : 0u));
    if (!valid) {
        fuzz::check(result == CursorFetchResult{CursorReadFailure::noSession(), std::nullopt});
        return 0;
    }
    fuzz::check(headerValue(http.requests().front().headers, "Cookie") == "WorkosCursorSessionToken=" + *cookie);
    const auto* failure = std::get_if<CursorReadFailure>(&result.outcome);
    if (failure && failure->kind == CursorReadFailure::Kind::redirectBlocked) {
        fuzz::check(!result.status && !location.empty());
        return 0;
    }
    fuzz::check(result.status == status);
    if (status != 200) { fuzz::check(result.outcome == CursorResponseClassifier::classify(status, body)); }
    return 0;
}
