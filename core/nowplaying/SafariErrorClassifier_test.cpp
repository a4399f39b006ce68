#include "core/nowplaying/SafariErrorClassifier.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

TEST(SafariErrorClassifierTest, JavaScriptBlocked) {
    struct Case {
        std::int64_t code;
        std::string message;
        bool blocked;
    };
    const Case cases[] = {
        {8, "Safari got an error: AppleEvent handler failed.", false},
        {8, "You must enable 'Allow JavaScript from Apple Events' in the Developer section", true},
        {-1, "JavaScript from Apple Events is turned off", true},
        {42, "Permitir JavaScript de Eventos da Apple está desligado", true},
        {0, "Ative JavaScript no menu Desenvolvedor", true},
        {0, "JAVASCRIPT: ALLOW IN DEVELOP MENU", true},
        {8, "JavaScript is not allowed", true},
        {9, "JavaScript is not allowed", false},
        {-1743, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafariErrorClassifier::isJavaScriptFromAppleEventsBlocked(c.code, c.message), c.blocked)
            << c.code << " " << c.message;
    }
}

TEST(SafariErrorClassifierTest, Classify) {
    const std::string jsMessage = "Allow JavaScript from Apple Events";
    struct Case {
        std::int64_t code;
        std::string message;
        SafariErrorKind expected;
    };
    const Case cases[] = {
        // the numbers win over the message
        {-1743, jsMessage, SafariErrorKind::automationDenied()},
        {-600, jsMessage, SafariErrorKind::notRunning()},
        {-1712, "", SafariErrorKind::timeout()},
        {8, jsMessage, SafariErrorKind::javascriptDisabled()},
        {8, "other", SafariErrorKind::other(8)},
        {-2741, "syntax", SafariErrorKind::other(-2741)},
        {INT64_MAX, "", SafariErrorKind::other(INT64_MAX)},
    };
    for (const auto& c : cases) {
        const SafariErrorKind kind = SafariErrorClassifier::classify(c.code, c.message);
        EXPECT_EQ(kind, c.expected) << c.code << " gave " << toString(kind.kind);
    }
}

}  // namespace
}  // namespace kelo
