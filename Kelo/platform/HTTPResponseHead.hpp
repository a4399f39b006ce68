#pragma once

#include "core/support/HTTPDataLoading.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelo {

// The head of an HTTP/1.x response, read line by line as the transfer library
// hands it over: each status line starts a response of its own (interim 1xx
// ones come first), the fields after it belong to it, and the empty line ends
// it. Only the final response's status and fields are kept; lines after its
// head (trailers) are ignored. Whatever the server sends, nothing here fails:
// a line that is neither a status line nor a field is skipped.
class HTTPResponseHead {
public:
    // One line, with or without its CR LF.
    void addLine(std::string_view line);

    // The status of the response being read, 0 before a usable status line.
    int status() const { return status_; }
    // Names and values as received, values without surrounding blanks, in order.
    const HTTPHeaders& headers() const { return headers_; }
    // The empty line of a final (not 1xx) response has come.
    bool isComplete() const { return complete_; }

    // The body length the head announces: its Content-Length when every such
    // field holds the same decimal number and no Transfer-Encoding overrides it.
    std::optional<std::uint64_t> contentLength() const;

private:
    int status_ = 0;
    HTTPHeaders headers_;
    bool complete_ = false;
};

}  // namespace kelo
