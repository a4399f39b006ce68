#pragma once

#include "core/support/HTTPDataLoading.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kelo {

// The HTTP transport of the running program, on libcurl: one transfer handle
// per load, driven on the calling thread, as the HTTPDataLoading contract says.
// Redirects are followed by this class, hop by hop, so every hop passes the
// caller's check before it is requested. An address with a user name or
// password is refused as `badURL`, so no credentials ever leave with a request.
//
// Loads on different threads run side by side; what they share (name lookups
// and TLS sessions) is guarded here.
class CurlHTTPLoader final : public HTTPDataLoading {
public:
    // For tests only: the program passes none of these.
    struct TestOptions {
        // Connect to `toHost`:`toPort` whenever a load's address names
        // `host`:`port` (curl's CONNECT_TO); the address, the Host field and
        // the certificate check keep the name. An empty `host` stands for every
        // host on that port. With any mapping no proxy is used.
        struct HostMapping {
            std::string host;
            std::uint16_t port = 443;
            std::string toHost = "127.0.0.1";
            std::uint16_t toPort = 0;

            bool operator==(const HostMapping&) const = default;
        };
        std::vector<HostMapping> connectTo;
        // A PEM file holding the only certificate authorities trusted, in place
        // of the system's (curl's CAINFO, with no CA folder).
        std::filesystem::path caFile;

        bool operator==(const TestOptions&) const = default;
    };

    explicit CurlHTTPLoader(TestOptions options = {});
    ~CurlHTTPLoader() override;

    CurlHTTPLoader(const CurlHTTPLoader&) = delete;
    CurlHTTPLoader& operator=(const CurlHTTPLoader&) = delete;

    Expected<HTTPResponse, URLError> load(const HTTPRequest& request, std::stop_token stop = {}) override;

    // The hosts never sent through a proxy: those of NO_PROXY (or no_proxy)
    // and the loopback addresses.
    const std::string& noProxyList() const { return noProxy_; }

private:
    struct Shared;
    struct Hop;

    Expected<HTTPResponse, URLError> perform(const Hop& hop, std::string& redirectURL, std::stop_token stop) const;

    TestOptions options_;
    std::string noProxy_;
    std::unique_ptr<Shared> shared_;
};

}  // namespace kelo
