/*
 * Checks header lookup through headerValue and HTTPResponse::header: names match regardless of
 * ASCII case, the first of repeated fields wins, and an empty value still counts as present.
 */
#include "core/support/HTTPDataLoading.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(HTTPDataLoadingTest, HeaderLookupIgnoresCaseAndTakesTheFirstField) {
    const HTTPHeaders headers = {{"Retry-After", "2"}, {"retry-after", "9"}, {"X-Other", ""}};
    EXPECT_EQ(headerValue(headers, "retry-after"), "2");
    EXPECT_EQ(headerValue(headers, "RETRY-AFTER"), "2");
    EXPECT_EQ(headerValue(headers, "x-other"), "");
    // "Retry" is a prefix of Retry-After, but the lengths differ, so no field matches.
    EXPECT_EQ(headerValue(headers, "Retry"), std::nullopt);
    EXPECT_EQ(headerValue({}, "Accept"), std::nullopt);

    HTTPResponse response;
    response.status = 429;
    response.headers = headers;
    EXPECT_EQ(response.header("RETRY-after"), "2");
}

}  // namespace
}  // namespace kelo
