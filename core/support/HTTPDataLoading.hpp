#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"
#include "core/support/URLError.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelo {

// Header fields in the order they are sent or received.
using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

// First value of a header field; names compare without regard to ASCII case.
std::optional<std::string> headerValue(const HTTPHeaders& headers, std::string_view name);

// Whether and where a load follows redirects.
struct HTTPRedirectPolicy {
    // Most hops followed in one load; 0 (the default, and any value below 1)
    // follows none.
    int maxHops = 0;
    // Shown every hop, as the absolute address it would request, before it is
    // requested; false refuses it. Absent: every https hop within maxHops is taken.
    std::function<bool(const std::string& url)> allowHop;

    // The check cannot be compared; two policies are equal when their counts
    // are and both have a check or neither has.
    bool operator==(const HTTPRedirectPolicy& other) const {
        return maxHops == other.maxHops && static_cast<bool>(allowHop) == static_cast<bool>(other.allowHop);
    }
};

struct HTTPRequest {
    std::string url;  // absolute http or https address
    std::string method = "GET";
    HTTPHeaders headers;
    Bytes body;
    // Seconds; see the contract below. Not finite or 0 or less: no such limit.
    double idleTimeoutSeconds = 60;
    double totalTimeoutSeconds = 0;
    // Largest body kept; absent: no cap.
    std::optional<std::size_t> maxBodyBytes;
    HTTPRedirectPolicy redirects;

    bool operator==(const HTTPRequest&) const = default;
};

struct HTTPResponse {
    int status = 0;  // the final response's status, 100 to 599
    HTTPHeaders headers;  // the final response's fields, as received
    Bytes body;
    // Present when the body passed the request's cap: the Content-Length the
    // server announced, or the bytes received when reading stopped. `body` is then empty.
    std::optional<std::uint64_t> oversizedBodyBytes;

    bool bodyWasCut() const { return oversizedBodyBytes.has_value(); }
    std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
    bool operator==(const HTTPResponse&) const = default;
};

// The one-operation HTTP transport the service clients are written against; the
// app supplies the real one, tests a scripted one.
//
// Contract of `load(request, stop)`:
//
// Threads. It blocks the calling thread (a worker, never the main thread) until
// the exchange ends and never throws; every failure is a URLError. Loads on
// different threads run independently and share nothing but connection reuse.
//
// What is sent. `method`, `url`, `headers` in their order and `body` when not
// empty. The implementation adds only what HTTP/1.1 needs (Host, Content-Length)
// and asks for no content coding, so the body arrives as the server sent it.
// No cookies are sent or kept, nothing is cached, no credentials are added, TLS
// certificates and host names are always verified. Proxy variables of the
// environment are honoured; loopback addresses never go through a proxy.
// A header name or value holding CR, LF or NUL fails the load with `unknown`
// before anything is sent.
//
// Limits.
// - Idle (`idleTimeoutSeconds`): fails with `timedOut` when connecting (name
//   lookup, TCP and TLS) takes longer than it, or when the exchange stalls:
//   less than 1 byte a second arrives over a stretch that long. It may be
//   rounded up to whole seconds.
// - Total (`totalTimeoutSeconds`): fails with `timedOut` when the whole load,
//   every redirect hop included, takes longer.
// - Body cap (`maxBodyBytes`): a response whose Content-Length exceeds the cap is
//   not read further, and reading any body stops once cap + 1 bytes have come;
//   either way the load succeeds with the status and headers, an empty `body`
//   and `oversizedBodyBytes` set to the announced length or the bytes received
//   (at least cap + 1). A body of exactly the cap is whole. The cap also
//   applies to the body of a redirect response that is returned.
//
// Redirects (`redirects`). Only 301, 302, 303, 307 and 308 with a Location field
// are redirects; other 3xx are returned as they are. A redirect is followed
// when fewer than `maxHops` hops have been taken, its Location (resolved against
// the address that answered) is an https address, and `allowHop` (when set)
// accepts that absolute address; the check runs before the hop is requested.
// Otherwise the 3xx response itself is returned (status, headers, body), never
// an error. A hop keeps the method and body for 307 and 308; 301, 302 and 303
// turn any method other than GET and HEAD into a GET without body. The request's
// headers go along, except Authorization and Cookie when the host changes.
// `status`, `headers` and `body` are those of the final response only; interim
// 1xx responses are skipped. Header names and values come as received (values
// without surrounding blanks); a field sent several times appears each time, in order.
//
// Failures (URLErrorCode): an address that does not parse `badURL`; a scheme
// other than http or https `unsupportedURL`; a limit passed `timedOut`; host
// name not resolved `cannotFindHost`; connection refused or unreachable
// `cannotConnectToHost`; connection closed or reset before the response
// (headers and the whole announced body) was complete `networkConnectionLost`;
// TLS handshake failure `secureConnectionFailed`; a certificate or host name
// that does not verify `serverCertificateUntrusted`; a reply that is not HTTP
// `badServerResponse`; anything else `unknown`.
//
// Cancellation. A stop request on `stop`, before or during the load, ends it
// with `cancelled` (-999) within about a second, and nothing more is sent or
// read. A load whose token is already stopped sends nothing.
class HTTPDataLoading {
public:
    virtual ~HTTPDataLoading() = default;
    virtual Expected<HTTPResponse, URLError> load(const HTTPRequest& request, std::stop_token stop = {}) = 0;
};

inline std::optional<std::string> headerValue(const HTTPHeaders& headers, std::string_view name) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const auto& [field, value] : headers) {
        if (field.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < field.size() && same; ++i) same = lower(field[i]) == lower(name[i]);
        if (same) return value;
    }
    return std::nullopt;
}

}  // namespace kelo
