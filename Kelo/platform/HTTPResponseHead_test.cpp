/*
 * Feeds HTTPResponseHead whole lines through read() and checks status, fields, completeness and
 * announced length, covering interim responses, folded and malformed lines, case-differing names
 * and numbers at and beyond the 64-bit limit.
 */
#include "Kelo/platform/HTTPResponseHead.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelo {
namespace {

HTTPResponseHead read(const std::vector<std::string>& lines) {
    HTTPResponseHead head;
    for (const auto& line : lines) head.addLine(line);
    return head;
}

TEST(HTTPResponseHeadTest, KeepsOnlyTheFinalResponseAfterInterimOnes) {
    // The 100 and 103 heads come first; the 404 status line clears the 103 head's Link field, so
    // only the 404's field remains.
    const auto head = read({"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 103 Early Hints\r\n",
                            "Link: </style.css>; rel=preload\r\n", "\r\n", "HTTP/1.1 404 Not Found\r\n",
                            "Content-Type: text/plain\r\n", "\r\n"});
    EXPECT_TRUE(head.isComplete());
    EXPECT_EQ(head.status(), 404);
    EXPECT_EQ(head.headers(), (HTTPHeaders{{"Content-Type", "text/plain"}}));
}

TEST(HTTPResponseHeadTest, FieldsComeAsReceived) {
    // This covers blanks trimmed around "a=1", an empty value kept, both cookie fields kept with
    // their own case, a fold joined by a space, two bad lines skipped, a bare LF ending, and a
    // field after the empty line dropped.
    const auto head = read({"HTTP/1.1 200 OK\r\n", "Set-Cookie:  a=1 \t\r\n", "X-Empty:\r\n", "set-cookie: b=2\r\n",
                            "X-Folded: one\r\n", "   two  \r\n", "not a field\r\n", ": no name\r\n", "Retry-After: 2\n",
                            "\r\n", "Trailer-After-Body: ignored\r\n"});
    EXPECT_TRUE(head.isComplete());
    EXPECT_EQ(head.status(), 200);
    EXPECT_EQ(head.headers(), (HTTPHeaders{{"Set-Cookie", "a=1"},
                                           {"X-Empty", ""},
                                           {"set-cookie", "b=2"},
                                           {"X-Folded", "one two"},
                                           {"Retry-After", "2"}}));
}

TEST(HTTPResponseHeadTest, StatusLines) {
    const struct {
        std::string line;
        int status;
    } cases[] = {
        {"HTTP/1.1 200 OK", 200}, {"HTTP/1.0 503 Service Unavailable", 503},
        {"HTTP/2 308", 308},      {"HTTP/1.1 99 Odd", 0},
        {"HTTP/1.1 2000 Big", 0}, {"ICY 200 OK", 0},
        {"HTTP/1.1", 0},          {"hello", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(read({c.line}).status(), c.status) << c.line;
    // Fields before any status line belong to nothing.
    EXPECT_TRUE(read({"Content-Length: 5", "\r\n"}).headers().empty());
    // With no status line, even the empty line completes nothing.
    EXPECT_FALSE(read({"Content-Length: 5", "\r\n"}).isComplete());
}

TEST(HTTPResponseHeadTest, AnnouncedLength) {
    const struct {
        std::vector<std::string> fields;
        std::optional<std::uint64_t> length;
    } cases[] = {
        {{"Content-Length: 42"}, 42},
        {{"content-length: 0"}, 0},
        {{"Content-Length: 7", "Content-Length: 7"}, 7},
        {{"Content-Length: 7", "Content-Length: 8"}, std::nullopt},
        {{"Content-Length: -1"}, std::nullopt},
        {{"Content-Length: 1e3"}, std::nullopt},
        {{"Content-Length:"}, std::nullopt},
        {{"Content-Length: 99999999999999999999999"}, std::nullopt},
        {{"Content-Length: 18446744073709551615"}, 18446744073709551615ULL},
        {{"Content-Length: 10", "Transfer-Encoding: chunked"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = {"HTTP/1.1 200 OK"};
        lines.insert(lines.end(), c.fields.begin(), c.fields.end());
        // The empty line ends the head, although contentLength() reads the fields whether or not
        // the head is complete.
        lines.push_back("");
        EXPECT_EQ(read(lines).contentLength(), c.length) << (c.fields.empty() ? "" : c.fields.front());
    }
}

}  // namespace
}  // namespace kelo
