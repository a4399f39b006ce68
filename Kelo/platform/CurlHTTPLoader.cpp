/*
 * Loads HTTP requests through a libcurl opened on first use and follows redirects itself, one hop
 * at a time. load checks the method, header fields and address, fixes one deadline for the whole
 * load, then loops: each hop goes to perform, which builds a fresh easy handle, sets fields,
 * method, proxy, trust and limits, and runs the transfer on the calling thread while onHeader,
 * onBody and onProgress fill a Transfer. Name lookups and TLS sessions go through one share handle
 * per loader, guarded by Shared's mutexes.
 */
#include "Kelo/platform/CurlHTTPLoader.hpp"

#include "core/support/URL.hpp"
#include "Kelo/platform/HTTPResponseHead.hpp"
#include "core/support/SharedLibrary.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <curl/curl.h>

namespace kelo {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl, with the twenty-odd libraries it pulls in (TLS, Kerberos, LDAP,
// SSH), opened at the first request instead of at start.
// clang-format off
#define KELO_CURL_FUNCTIONS(F) \
    F(curl_global_init) \
    F(curl_easy_init) F(curl_easy_setopt) F(curl_easy_perform) F(curl_easy_getinfo) F(curl_easy_cleanup) \
    F(curl_slist_append) F(curl_slist_free_all) \
    F(curl_share_init) F(curl_share_setopt) F(curl_share_cleanup)
// clang-format on

struct CurlLibrary {
    // One entry per function named in KELO_CURL_FUNCTIONS, filled in by curlLibrary below.
    KELO_LIBRARY_FUNCTIONS(KELO_CURL_FUNCTIONS)
};

// Opened and set up once, whichever thread asks first; null when libcurl is
// missing, lacks a function or would not set up.
const CurlLibrary* curlLibrary() {
    // A function-local static is set up once even when threads race; a failed load stays null for
    // the rest of the process and is never retried.
    static const CurlLibrary* const loaded = []() -> const CurlLibrary* {
        // Both are static so the pointer handed out stays valid for the life of the process.
        static SharedLibrary library("libcurl.so.4");
        static CurlLibrary api;
        bool found = true;
        KELO_CURL_FUNCTIONS(KELO_FIND_LIBRARY_FUNCTION)
        // The process-wide set-up; libcurl 7.84 and later make it safe on any thread.
        if (!found || api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &api;
    }();
    return loaded;
}

// The longest limit handed to curl; beyond it a limit is as good as none.
constexpr double longestLimitSeconds = 1e8;

// Wraps a code in the error side of the Expected that load and perform return.
Unexpected<URLError> failure(URLErrorCode code) {
    return Unexpected{URLError{code}};
}

// RFC 9110 token characters: what a method or a field name may hold.
bool isToken(std::string_view text) {
    // An empty method or field name is refused; otherwise only ASCII letters, digits and the
    // listed marks pass, so "X-Id" passes and "X Id" or "X:Id" fails.
    if (text.empty()) return false;
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               extra.find(c) != std::string_view::npos;
    });
}

// A value that cannot end its line early or smuggle another field.
bool isSafeValue(std::string_view value) {
    // The explicit length of 3 puts the NUL in the set; a plain literal would end at it and only
    // CR and LF would be searched for.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// ASCII-only case-insensitive match, as HTTP field names need: "cookie" equals "Cookie"; different
// lengths fail at once.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool hasField(const HTTPHeaders& headers, std::string_view name) {
    return headerValue(headers, name).has_value();
}

bool isRedirect(int status) {
    // 304 is left out: it carries no Location to follow and is returned to the caller like any
    // other answer.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A limit in seconds as curl wants it, or none when the request sets none.
std::optional<double> usableLimit(double seconds) {
    // NaN, infinity, zero and negative values all mean no limit; 1e9 seconds becomes 1e8.
    if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
    return std::min(seconds, longestLimitSeconds);
}

long wholeMilliseconds(double seconds) {
    // Rounds up to whole milliseconds and never below 1, since curl reads 0 as no timeout: 2.5 s
    // gives 2500 ms, 0.0004 s gives 1 ms.
    return static_cast<long>(std::max(1.0, std::ceil(seconds * 1000)));
}

URLErrorCode codeFor(CURLcode code) {
    // Any code not listed becomes unknown.
    switch (code) {
        case CURLE_URL_MALFORMAT:
            return URLErrorCode::badURL;
        case CURLE_OPERATION_TIMEDOUT:
            return URLErrorCode::timedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return URLErrorCode::cannotFindHost;
        case CURLE_COULDNT_CONNECT:
            return URLErrorCode::cannotConnectToHost;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return URLErrorCode::networkConnectionLost;
        // The scheme was checked before: here it means an HTTP/0.9 or other non-HTTP reply.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
            return URLErrorCode::badServerResponse;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
            return URLErrorCode::secureConnectionFailed;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return URLErrorCode::serverCertificateUntrusted;
        case CURLE_ABORTED_BY_CALLBACK:
            return URLErrorCode::cancelled;
        default:
            return URLErrorCode::unknown;
    }
}

// What the callbacks of one transfer fill in.
struct Transfer {
    std::stop_token stop;
    HTTPResponseHead head;
    Bytes body;
    // The caller's body limit in bytes; none means any size is read.
    std::optional<std::size_t> cap;
    bool bodyless = false;  // HEAD: a Content-Length announces no body
    // Counts every body byte that arrived, including the chunk that went past the cap.
    std::uint64_t received = 0;
    // The announced or counted size of a body that went past the cap; set means the body was
    // dropped.
    std::optional<std::uint64_t> oversized;
    bool cancelled = false;
};

// Called once per header line, status line included; returning anything but `length` makes curl
// abort the transfer.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (transfer.stop.stop_requested()) {
        transfer.cancelled = true;
        return 0;
    }
    const bool wasComplete = transfer.head.isComplete();
    transfer.head.addLine(std::string_view(data, length));
    // The cap is checked once, on the line that completes the head; 204 and 304 carry no body, so
    // a Content-Length there is not a body size. With a cap of 1000 and Content-Length 5000,
    // oversized becomes 5000 and nothing of the body is read.
    if (!wasComplete && transfer.head.isComplete() && transfer.cap && !transfer.bodyless) {
        const int status = transfer.head.status();
        const auto announced = transfer.head.contentLength();
        if (status != 204 && status != 304 && announced && *announced > *transfer.cap) {
            // Not read at all: the announced length is what the caller learns.
            transfer.oversized = *announced;
            return 0;
        }
    }
    return length;
}

// Receives body chunks; returning less than `length` makes curl stop with a write error.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (transfer.stop.stop_requested()) {
        transfer.cancelled = true;
        return 0;
    }
    transfer.received += length;
    // The check follows the count: with a cap of 10 and chunks of 8 and then 4, received reaches
    // 12, oversized becomes 12 and the 8 bytes kept so far are freed.
    if (transfer.cap && transfer.received > *transfer.cap) {
        transfer.oversized = transfer.received;
        // Swapping with an empty vector gives back its memory, which clear would keep.
        Bytes().swap(transfer.body);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    transfer.body.insert(transfer.body.end(), bytes, bytes + length);
    return length;
}

// Called about once a second even while nothing arrives, so a stop is seen in time.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (!transfer.stop.stop_requested()) return 0;
    transfer.cancelled = true;
    // A non-zero return makes curl end the transfer as aborted by callback.
    return 1;
}

struct EasyDeleter {
    // Handles and lists exist only after curlLibrary returned non-null, and that result never
    // changes, so the dereference holds.
    void operator()(CURL* handle) const { curlLibrary()->curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curlLibrary()->curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using StringList = std::unique_ptr<curl_slist, ListDeleter>;

// Appends a line to a curl list; false when curl could not take it.
bool append(StringList& list, const std::string& line) {
    // curl returns the list's head, which for a non-empty list is the old pointer; on failure the
    // old list is untouched and stays owned.
    curl_slist* grown = curlLibrary()->curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) return false;
    (void)list.release();
    list.reset(grown);
    return true;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one read the same.
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

struct CurlHTTPLoader::Shared {
    // One mutex for each kind of data curl locks, indexed by that kind's value.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    Shared() = default;
    ~Shared() {
        // Only a handle that was actually made is cleaned up.
        if (handle_ != nullptr) curlLibrary()->curl_share_cleanup(handle_);
    }

    // Made with the first request, when libcurl opens; null when curl could not make it.
    CURLSH* handle(const CurlLibrary& api) {
        // call_once makes one share handle even when the first loads race; if curl_share_init
        // fails, it stays null and loads run without sharing.
        std::call_once(made_, [&] {
            handle_ = api.curl_share_init();
            if (handle_ == nullptr) return;
            api.curl_share_setopt(handle_, CURLSHOPT_LOCKFUNC, &Shared::lock);
            api.curl_share_setopt(handle_, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
            // The lock callbacks find this object's mutexes through the user data, so it must
            // outlive the share handle, which its own destructor frees.
            api.curl_share_setopt(handle_, CURLSHOPT_USERDATA, this);
            // Name lookups and TLS sessions are safe to share across threads; connections are not.
            api.curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
            api.curl_share_setopt(handle_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        });
        return handle_;
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        // The access kind is ignored: shared and exclusive access both take the one mutex.
        static_cast<Shared*>(user)->locks.at(static_cast<std::size_t>(data)).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<Shared*>(user)->locks.at(static_cast<std::size_t>(data)).unlock();
    }

private:
    std::once_flag made_;
    CURLSH* handle_ = nullptr;
};

// One request on the way: the caller's, or what a redirect made of it.
struct CurlHTTPLoader::Hop {
    std::string url;
    // Compared with the next hop's host to decide whether credentials stay on the request.
    std::string host;
    std::string method;
    HTTPHeaders headers;
    Bytes body;
    double idleSeconds = 0;
    std::optional<double> remainingSeconds;  // of the whole load
    std::optional<std::size_t> cap;
};

CurlHTTPLoader::CurlHTTPLoader(TestOptions options)
    : options_(std::move(options)),
      shared_(std::make_unique<Shared>()) {
    // Setting curl's own list replaces the environment's, so the two are joined.
    std::string fromEnvironment = environment("no_proxy");
    // The lower-case name wins; the upper-case one is read only when it is unset or empty.
    if (fromEnvironment.empty()) fromEnvironment = environment("NO_PROXY");
    // "*" already exempts every host, so it is kept alone.
    if (fromEnvironment == "*") {
        noProxy_ = "*";
    } else {
        noProxy_ = fromEnvironment.empty() ? std::string() : fromEnvironment + ",";
        noProxy_ += "localhost,127.0.0.0/8,::1";
    }
}

CurlHTTPLoader::~CurlHTTPLoader() = default;

Expected<HTTPResponse, URLError> CurlHTTPLoader::load(const HTTPRequest& request, std::stop_token stop) {
    if (stop.stop_requested()) return failure(URLErrorCode::cancelled);
    // Nothing that could change the shape of what is sent goes out.
    if (!isToken(request.method)) return failure(URLErrorCode::unknown);
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || !isSafeValue(value)) return failure(URLErrorCode::unknown);
    }
    const auto address = URL::parse(request.url);
    if (!address) return failure(URLErrorCode::badURL);
    if (address->scheme != "http" && address->scheme != "https") return failure(URLErrorCode::unsupportedURL);
    // An address with user info is refused before any connection is made.
    if (address->userInfo) return failure(URLErrorCode::badURL);

    // The total limit spans every hop; the idle limit applies to each hop on its own.
    std::optional<Clock::time_point> deadline;
    if (const auto total = usableLimit(request.totalTimeoutSeconds)) {
        deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*total));
    }

    Hop hop{request.url,     address->host,       request.method,
            request.headers, request.body,        request.idleTimeoutSeconds,
            std::nullopt,    request.maxBodyBytes};
    int hops = 0;
    for (;;) {
        if (stop.stop_requested()) return failure(URLErrorCode::cancelled);
        if (deadline) {
            // Remaining time is measured again before each hop, so a redirect chain cannot outlast
            // the total limit.
            const double remaining = std::chrono::duration<double>(*deadline - Clock::now()).count();
            if (remaining <= 0) return failure(URLErrorCode::timedOut);
            hop.remainingSeconds = remaining;
        }

        std::string location;
        // perform writes `location` only for redirect statuses, and only when curl could resolve a
        // target.
        auto response = perform(hop, location, stop);
        if (!response) return response;
        // A redirect with no Location field, or one curl could not resolve, reaches the caller as
        // an ordinary response.
        if (!isRedirect(response->status) || !response->header("Location") || location.empty()) return response;
        // With maxHops 0 the first redirect is returned; with 2, the third is.
        if (hops >= request.redirects.maxHops) return response;
        const auto next = URL::parse(location);
        // Only https targets without user info are followed; any other redirect is handed back as
        // the response, not as an error.
        if (!next || next->scheme != "https" || next->userInfo) return response;
        if (stop.stop_requested()) return failure(URLErrorCode::cancelled);
        // The caller's check, when present, runs last, after stop has been checked once more.
        if (request.redirects.allowHop && !request.redirects.allowHop(location)) return response;

        ++hops;
        const int status = response->status;
        // 301, 302 and 303 turn any method but GET and HEAD into a GET with no body; 307 and 308
        // keep the method and body.
        if (status != 307 && status != 308 && hop.method != "GET" && hop.method != "HEAD") {
            hop.method = "GET";
            hop.body.clear();
        }
        if (next->host != hop.host) {
            // On a change of host, Authorization and Cookie fields are dropped whatever their
            // case; a change of port or scheme on the same host keeps them.
            std::erase_if(hop.headers, [](const auto& field) {
                return sameName(field.first, "Authorization") || sameName(field.first, "Cookie");
            });
        }
        hop.url = location;
        hop.host = next->host;
    }
}

Expected<HTTPResponse, URLError> CurlHTTPLoader::perform(const Hop& hop, std::string& redirectURL,
                                                         std::stop_token stop) const {
    // Each hop gets its own easy handle, freed on return, so no connection carries over from one
    // hop to the next.
    const CurlLibrary* library = curlLibrary();
    if (library == nullptr) return failure(URLErrorCode::unknown);
    const CurlLibrary& api = *library;
    EasyHandle easy(api.curl_easy_init());
    if (!easy) return failure(URLErrorCode::unknown);
    CURL* handle = easy.get();

    Transfer transfer;
    transfer.stop = stop;
    transfer.cap = hop.cap;
    transfer.bodyless = hop.method == "HEAD";

    // The caller's fields in order; an empty value needs curl's "Name;" form,
    // since "Name:" would remove the field.
    StringList fields;
    for (const auto& [name, value] : hop.headers) {
        // A field curl cannot append fails the whole hop as unknown.
        if (!append(fields, value.empty() ? name + ";" : name + ": " + value)) return failure(URLErrorCode::unknown);
    }
    // Only what HTTP/1.1 needs is added: curl's own defaults are taken out.
    for (const char* name : {"Accept", "Expect", "Content-Type"}) {
        if (!hasField(hop.headers, name) && !append(fields, std::string(name) + ":")) {
            return failure(URLErrorCode::unknown);
        }
    }

    StringList connectTo;
    for (const auto& mapping : options_.connectTo) {
        const std::string line = mapping.host + ":" + std::to_string(mapping.port) + ":" + mapping.toHost + ":" +
                                 std::to_string(mapping.toPort);
        if (!append(connectTo, line)) return failure(URLErrorCode::unknown);
    }

    api.curl_easy_setopt(handle, CURLOPT_URL, hop.url.c_str());
    api.curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // No signals from curl, which libcurl requires when transfers run on several threads.
    api.curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    api.curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Following Location is left to load, so each hop passes its checks.
    api.curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // The body comes back as sent, still compressed if the server compressed it.
    api.curl_easy_setopt(handle, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // No credentials are taken from a .netrc file.
    api.curl_easy_setopt(handle, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    api.curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    api.curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // A proxy's CONNECT reply does not reach onHeader, so the head parsed is the origin server's.
    api.curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // Without a share handle each transfer keeps its own lookup and TLS session caches.
    if (CURLSH* share = shared_->handle(api)) api.curl_easy_setopt(handle, CURLOPT_SHARE, share);

    if (transfer.bodyless) {
        api.curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else if (!hop.body.empty() || hop.method == "POST") {
        api.curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
        api.curl_easy_setopt(handle, CURLOPT_POSTFIELDS,
                             hop.body.empty() ? "" : reinterpret_cast<const char*>(hop.body.data()));
        // PUT, PATCH and other methods with a body keep curl's POST body handling under their own
        // name.
        if (hop.method != "POST") api.curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    } else if (hop.method == "GET") {
        api.curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else {
        api.curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
    }
    api.curl_easy_setopt(handle, CURLOPT_HTTPHEADER, fields.get());

    // Test mappings come with an empty proxy, which turns off proxies from the environment too;
    // otherwise the no-proxy list applies.
    if (options_.connectTo.empty()) {
        api.curl_easy_setopt(handle, CURLOPT_NOPROXY, noProxy_.c_str());
    } else {
        api.curl_easy_setopt(handle, CURLOPT_CONNECT_TO, connectTo.get());
        api.curl_easy_setopt(handle, CURLOPT_PROXY, "");
    }
    const std::string caFile = options_.caFile.string();
    if (!caFile.empty()) {
        api.curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
        // No CA folder, so the given file is the only trust source.
        api.curl_easy_setopt(handle, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }

    if (const auto idle = usableLimit(hop.idleSeconds)) {
        // The idle limit bounds the connect phase and aborts when fewer than 1 byte a second
        // arrives for the limit rounded up: 2.3 s gives 2300 ms to connect and 3 s of stall.
        api.curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, wholeMilliseconds(*idle));
        api.curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        api.curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(1.0, std::ceil(*idle))));
    }
    if (hop.remainingSeconds)
        api.curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, wholeMilliseconds(*hop.remainingSeconds));

    api.curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &onHeader);
    api.curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    api.curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &onBody);
    api.curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // Progress must be on for curl to call onProgress.
    api.curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    api.curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &onProgress);
    api.curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    // Blocks the calling thread until the transfer ends.
    const CURLcode code = api.curl_easy_perform(handle);

    // A stop wins over any other outcome, even when curl failed before a callback saw the stop.
    if (transfer.cancelled || (code != CURLE_OK && stop.stop_requested())) return failure(URLErrorCode::cancelled);
    // An oversized body ends with curl's write error, which is not a failure here: the response is
    // still built, with the size in place of the body.
    if (!transfer.oversized && code != CURLE_OK) return failure(codeFor(code));
    // curl takes a head cut off by the connection's end as a whole one.
    if (!transfer.head.isComplete()) return failure(URLErrorCode::networkConnectionLost);
    const int status = transfer.head.status();
    // A status outside 100 to 599 is not a usable HTTP answer.
    if (status < 100 || status > 599) return failure(URLErrorCode::badServerResponse);

    HTTPResponse response;
    response.status = status;
    response.headers = transfer.head.headers();
    if (transfer.oversized) {
        response.oversizedBodyBytes = transfer.oversized;
    } else {
        response.body = std::move(transfer.body);
    }
    if (isRedirect(status)) {
        char* target = nullptr;
        // curl resolves Location against the hop's URL even with following off; the string is
        // copied before the handle is freed.
        if (api.curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target != nullptr) {
            redirectURL = target;
        }
    }
    return response;
}

}  // namespace kelo
