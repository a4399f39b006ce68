/*
 * Checks the words for known automation status codes and the plain "código N" fallback for unknown
 * ones, down to INT32_MIN, and that no privacy pane can be opened.
 */
#include "Kelo/app/SystemPermissions.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SystemPermissionsTest, AutomationStatusWords) {
    struct Case {
        std::int32_t status;
        const char* text;
    };
    // 1 and -1700 have no words of their own, and INT32_MIN shows the fallback prints the full
    // negative value.
    const Case cases[] = {
        {0, "permitido (0)"},
        {-1743, "NEGADO pelo usuário (-1743)"},
        {-1744, "ainda não perguntado (-1744)"},
        {-1712, "não determinado: a checagem passou do tempo limite (-1712)"},
        {-600, "app de destino não está rodando (-600)"},
        {1, "código 1"},
        {-1700, "código -1700"},
        {INT32_MIN, "código -2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemPermissions::describe(c.status), c.text);
    EXPECT_FALSE(SystemPermissions::canOpenPrivacyPanes());
    // An empty anchor must neither throw nor crash.
    SystemPermissions::openPrivacyPane("");  // nothing to open, nothing happens
}

}  // namespace
}  // namespace kelo
