#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/HTTPDataLoading.hpp"
#include "core/support/URL.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::testing {

// An HTTP/1.1 server on 127.0.0.1 for transport tests: an ephemeral port, its
// own thread with its own event loop (so a load that blocks the test's thread
// is still served), one request per connection, each answered with a scripted
// reply. Served over TLS (`Scheme::https`) it presents a certificate of a
// throw-away authority (TestCertificates) for the host names it is given,
// "localhost" and 127.0.0.1; a loader made with `loaderOptions()` reaches those
// names here and trusts that authority.
//
// Needs a QCoreApplication (the Qt test mains make one). Thread-safe: the test
// scripts and inspects it while its thread serves.
class LoopbackHTTPServer {
public:
    enum class Scheme { http, https };

    // One request as it arrived.
    struct Request {
        std::string method;
        std::string target;  // as sent: "/api/get?x=1", or an absolute address when it came as a proxy
        std::string path;  // the target up to "?", as sent (percent-encoded)
        std::optional<std::string> rawQuery;  // after "?", as sent
        std::vector<URLQueryItem> query;  // the query decoded, in order (empty when it does not decode)
        HTTPHeaders headers;  // in order, values without surrounding blanks
        Bytes body;
        bool secure = false;  // came over TLS

        std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
    };

    // What to send back.
    struct Reply {
        enum class Framing {
            contentLength,  // a Content-Length field (`announcedLength`, else the body's size)
            chunked,  // Transfer-Encoding: chunked, a chunk per drip
            untilClose,  // no length: the body ends when the connection closes
        };

        int status = 200;
        HTTPHeaders headers;  // after the status line, in order; "Connection: close" and the framing are added
        std::string body;
        Framing framing = Framing::contentLength;
        std::optional<std::uint64_t> announcedLength;
        double delayBeforeHeaders = 0;  // seconds
        // Slow drip: the body in pieces of `dripBytes`, each after `dripInterval`
        // seconds; 0 bytes: the whole body at once.
        std::size_t dripBytes = 0;
        double dripInterval = 0;
        // The connection closes once this many body bytes have gone out.
        std::optional<std::size_t> closeAfterBodyBytes;
        // Sent as it is instead of a response (after the delay), then the connection closes.
        std::optional<std::string> raw;

        static Reply text(int status, std::string body = {}, HTTPHeaders headers = {});
        static Reply json(int status, std::string body, HTTPHeaders headers = {});
        static Reply redirect(int status, std::string location);
        // A body of `bytes` bytes.
        static Reply sized(std::size_t bytes, Framing framing = Framing::contentLength);
    };

    // Runs on the server's thread for every request when no scripted reply is left.
    using Handler = std::function<Reply(const Request&)>;

    // `hostNames`: the names the certificate carries (https) and that
    // `loaderOptions()` sends here. Check `isListening()`.
    explicit LoopbackHTTPServer(Scheme scheme = Scheme::http, std::vector<std::string> hostNames = {});
    ~LoopbackHTTPServer();

    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    bool isListening() const { return port_ != 0; }
    // Why the server did not start (TLS unavailable, no port); empty when it did.
    const std::string& failure() const { return failure_; }
    Scheme scheme() const { return scheme_; }
    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by `pathAndQuery`.
    std::string url(std::string_view pathAndQuery = "") const;
    const std::vector<std::string>& hostNames() const { return hostNames_; }

    // https only: the authority's certificate, as PEM and as a file the server
    // removes when it goes.
    const std::string& caCertificatePEM() const { return caPEM_; }
    std::filesystem::path caFile() const;
    // Loader options that send every one of `hostNames()` on the scheme's
    // default port (443 or 80) here and, for https, trust the authority.
    CurlHTTPLoader::TestOptions loaderOptions() const;

    // Replies for the next requests, in order; then the handler; then 404.
    void enqueue(Reply reply);
    void setHandler(Handler handler);

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    // Connections accepted, including those that never sent a whole request.
    std::size_t connectionCount() const;
    // Waits until at least `count` requests have arrived; false after `timeoutMs`.
    bool waitForRequests(std::size_t count, int timeoutMs = 3000) const;

    // Whether this Qt has a TLS backend able to serve (`Scheme::https`).
    static bool tlsAvailable();

private:
    struct State;
    class Worker;

    Scheme scheme_;
    std::vector<std::string> hostNames_;
    std::uint16_t port_ = 0;
    std::string failure_;
    std::string caPEM_;
    std::shared_ptr<State> state_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace kelo::testing
