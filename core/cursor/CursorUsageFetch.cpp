/*
 * Performs one usage reading. It builds a GET with the session cookie, lets the transport follow
 * only redirects the session accepts, and maps the reply or error to a CursorFetchResult. A
 * RedirectGuard shared with the hop callback records what the callback allowed or refused, and
 * fetch reads it after load returns. A refused hop outranks both a transport error and any status;
 * other replies go to CursorResponseClassifier, except a 200 whose body was cut.
 */
#include "core/cursor/CursorUsageFetch.hpp"

#include "core/cursor/CursorSession.hpp"
#include "core/cursor/CursorUsageParser.hpp"

#include <charconv>
#include <memory>
#include <mutex>
#include <string>

namespace kelo {

namespace {

// What the hop check saw; it may run on the transport's thread.
struct RedirectGuard {
    std::mutex lock;
    bool wasBlocked = false;
    int hopsAllowed = 0;
};

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The code -1001 gives "erro -1001". to_chars writes no terminator, so the string is built from
// the end pointer.
std::string errorText(int code) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
    return "erro " + std::string(digits, end);
}

}  // namespace

CursorFetchResult CursorUsageFetch::fetch(HTTPDataLoading& http, std::string_view cookieValue, std::stop_token stop) {
    const auto cookie = CursorSession::cookieHeader(cookieValue);
    const std::string address = CursorSession::endpoint();
    // A cookie that gives no header, or an address the session refuses, ends as noSession before
    // anything is sent.
    if (!cookie || !CursorSession::isAllowedURL(address)) return {CursorReadFailure::noSession(), std::nullopt};

    HTTPRequest request;
    request.url = address;
    request.method = "GET";
    request.headers = {{"Cookie", *cookie}, {"Accept", "application/json"}, {"User-Agent", std::string(userAgent)}};
    request.idleTimeoutSeconds = idleTimeoutSeconds;
    request.totalTimeoutSeconds = totalTimeoutSeconds;
    request.maxBodyBytes = CursorUsageParser::maxBytes;
    // The callback holds the guard by shared_ptr, so the guard lives as long as any copy of the
    // callback.
    const auto guard = std::make_shared<RedirectGuard>();
    request.redirects.maxHops = maxRedirectHops;
    request.redirects.allowHop = [guard](const std::string& url) {
        const bool allowed = CursorSession::isAllowedURL(url);
        const std::lock_guard lock(guard->lock);
        if (allowed) {
            ++guard->hopsAllowed;
        } else {
            guard->wasBlocked = true;
        }
        return allowed;
    };

    const auto reply = http.load(request, stop);
    bool blocked = false;
    int hopsAllowed = 0;
    {
        const std::lock_guard lock(guard->lock);
        blocked = guard->wasBlocked;
        hopsAllowed = guard->hopsAllowed;
    }
    if (!reply) {
        // A refused hop explains the failure better than the transport error: a timeout after a
        // refused redirect still reads redirectBlocked.
        if (blocked) return {CursorReadFailure::redirectBlocked(), std::nullopt};
        return {CursorReadFailure::network(errorText(reply.error().rawValue())), std::nullopt};
    }
    // The transport hands back, unasked, a redirect it will not take itself
    // (plain http, no usable address) while hops are left: that one leaves
    // the service as surely as a refused one.
    if (!blocked && isRedirectStatus(reply->status) && reply->header("Location") && hopsAllowed < maxRedirectHops) {
        blocked = true;
    }
    // A blocked reading returns no status even though a reply came.
    if (blocked) return {CursorReadFailure::redirectBlocked(), std::nullopt};

    const int status = reply->status;
    // A cut body is reported only for 200. For any other status the classifier decides from the
    // status.
    if (status == 200 && reply->bodyWasCut()) return {CursorReadFailure::tooLarge(), status};
    return {CursorResponseClassifier::classify(status, reply->body), status};
}

}  // namespace kelo
