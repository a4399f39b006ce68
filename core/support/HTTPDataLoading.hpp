#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"
#include "core/support/URLError.hpp"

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

struct HTTPRequest {
    std::string url;
    std::string method = "GET";
    HTTPHeaders headers;
    Bytes body;
    double timeoutSeconds = 60;

    bool operator==(const HTTPRequest&) const = default;
};

struct HTTPResponse {
    int status = 0;
    HTTPHeaders headers;
    Bytes body;

    std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
    bool operator==(const HTTPResponse&) const = default;
};

// The one-operation HTTP transport the service clients are written against; the
// app supplies the real one, tests a canned one. `load` blocks its (worker)
// thread; a stop request ends the transfer with URLErrorCode::cancelled.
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
