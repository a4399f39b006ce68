#include "core/text/Base64.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kelo::text {
namespace {

TEST(Base64Test, RoundTripsKnownVectors) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), bytesFromString(plain));
    }
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(Base64Test, RejectsMalformedInput) {
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v\n", "Zm=v", "Zg==Zg==", "Zm9*"}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
}

TEST(Base64Test, StrictRefusesNonZeroTrailingBits) {
    // "QQ==" is the one spelling of "A"; "QR==" and "QUJ=" carry bits past the data.
    EXPECT_EQ(base64Decode("QQ=="), bytesFromString("A"));
    EXPECT_EQ(base64Decode("QUI="), bytesFromString("AB"));
    for (const char* bad : {"QR==", "QZ==", "QUJ=", "QUL=", "Zm9vYh=="}) EXPECT_FALSE(base64Decode(bad)) << bad;
}

TEST(Base64Test, LenientSkipsForeignCharactersAndToleratesMissingPadding) {
    const struct {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", ""},
        {"Zm9v", "foo"},
        {"Zm9v\nYmFy", "foobar"},  // wrapped lines
        {"  Zm 9v\r\n Ym Fy\t", "foobar"},  // blanks anywhere
        {"Zm9v*Ym-Fy!", "foobar"},  // anything outside the alphabet
        {"Zg==", "f"},
        {"Zg", "f"},  // padding may be left out
        {"Zm8", "fo"},
        {"Zm8=", "fo"},
        {"Zg==\n", "f"},  // a blank after the padding
        {"Z\ng\n=\n=", "f"},  // blanks inside the padding
        {"QR==", "A"},  // unused bits ignored
        {"\xC3\xA9Zm9v", "foo"},  // non-ASCII bytes skipped
        {"!!!", ""},  // nothing left: no bytes
        {"Z", std::nullopt},  // one character is not a byte
        {"Zm9vY", std::nullopt},
        {"Zg=", std::nullopt},  // padding that does not close the group
        {"Zm9v=", std::nullopt},
        {"Zg===", std::nullopt},
        {"=", std::nullopt},
        {"Zg==Zg==", std::nullopt},  // padding in the middle
        {"Zm=9v", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto decoded = base64DecodeLenient(c.text);
        if (c.bytes) {
            ASSERT_TRUE(decoded) << c.text;
            EXPECT_EQ(*decoded, bytesFromString(*c.bytes)) << c.text;
        } else {
            EXPECT_FALSE(decoded) << c.text;
        }
    }
    Bytes all(1000);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 7);
    std::string wrapped;
    const std::string encoded = base64Encode(all);
    for (std::size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";
    EXPECT_EQ(base64DecodeLenient(wrapped), all);
}

}  // namespace
}  // namespace kelo::text
