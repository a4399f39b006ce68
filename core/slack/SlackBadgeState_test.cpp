#include "core/slack/SlackBadgeState.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using S = SlackBadgeState;
using K = SlackBadgeState::Kind;

TEST(SlackBadgeStateTest, EvaluateFollowsTheRuleOrder) {
    using O = std::optional<std::string>;
    using E = std::optional<int>;
    struct Case {
        const char* name;
        bool trusted, running;
        int items;
        bool found;
        O badge;
        E error;
        S expected;
    };
    const Case cases[] = {
        {"untrusted beats a perfect badge", false, true, 3, true, "5", 0, S::needsAccessibility()},
        {"untrusted and closed", false, false, 0, false, {}, {}, S::needsAccessibility()},
        {"closed", true, false, 3, true, "5", 0, S::slackNotRunning()},
        {"no items, even when found", true, true, 0, true, "5", 0, S::dockUnreadable()},
        {"negative item count", true, true, -1, false, {}, {}, S::dockUnreadable()},
        {"not among the items", true, true, 3, false, "5", 0, S::slackNotInDock()},
        {"noValue", true, true, 3, true, "5", -25212, S::noBadge()},
        {"attributeUnsupported", true, true, 3, true, {}, -25205, S::noBadge()},
        {"cannotComplete", true, true, 3, true, "5", -25204, S::readFailed(-25204)},
        {"apiDisabled on the label", true, true, 3, true, {}, -25211, S::readFailed(-25211)},
        {"error 0 is no error", true, true, 3, true, "5", 0, S::count(5, false)},
        {"absent error", true, true, 3, true, "99+", {}, S::count(99, true)},
        {"zero", true, true, 1, true, "0", {}, S::count(0, false)},
        {"no label", true, true, 3, true, {}, {}, S::noBadge()},
        {"blank label", true, true, 3, true, " \u00A0", {}, S::noBadge()},
        {"lone line break", true, true, 3, true, "\n", {}, S::noBadge()},
        {"dot", true, true, 3, true, "•", {}, S::dot("•")},
        {"dot keeps the trimmed label", true, true, 3, true, " •• ", {}, S::dot("••")},
        {"word", true, true, 3, true, "new", {}, S::unknownMark("new")},
        {"negative number", true, true, 3, true, "-3", {}, S::unknownMark("-3")},
        {"overflow", true, true, 3, true, "99999999999999999999", {}, S::unknownMark("99999999999999999999")},
        {"lone plus", true, true, 3, true, "+", {}, S::dot("+")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::evaluate(c.trusted, c.running, c.items, c.found, c.badge, c.error), c.expected) << c.name;
    }
}

TEST(SlackBadgeStateTest, MessageTable) {
    const std::pair<S, const char*> cases[] = {
        {S::count(1, false), "1 item não lido"},
        {S::count(1, true), "1+ itens não lidos"},
        {S::count(5, false), "5 itens não lidos"},
        {S::count(99, true), "99+ itens não lidos"},
        {S::count(0, false), "0 itens não lidos"},
        {S::count(INT64_MAX, false), "9223372036854775807 itens não lidos"},
        {S::dot("•"), "Há mensagens novas (o Slack mostra só um ponto, sem número)"},
        {S::unknownMark("new"), "O Slack publicou um selo sem número (\"new\")."},
        {S::readFailed(-25204), "Não consegui ler (AXError -25204 (cannotComplete))"},
        {S::readFailed(7), "Não consegui ler (AXError 7 (desconhecido))"},
        {S::needsAccessibility(), "Sem conexão com o barramento de sessão (D-Bus)"},
        {S::slackNotRunning(), "O Slack está fechado"},
        {S::dockUnreadable(), "Nenhum app publicou contador para o Kelo. Reabra o Kelo ou reabra o Slack."},
        {S::slackNotInDock(), "O Slack não publicou o contador"},
        {S::noBadge(), "Sem mensagens novas (0)"},
    };
    for (const auto& [state, text] : cases) EXPECT_EQ(state.message(), text);
}

const S kAllStates[] = {
    S::count(3, false),     S::dot("•"),        S::unknownMark("x"),   S::readFailed(-25204), S::needsAccessibility(),
    S::slackNotRunning(),   S::dockUnreadable(), S::slackNotInDock(), S::noBadge(),
};

TEST(SlackBadgeStateTest, StepsPerState) {
    const std::pair<K, std::size_t> counts[] = {
        {K::count, 0},           {K::dot, 1},          {K::unknownMark, 1},
        {K::readFailed, 2},      {K::needsAccessibility, 2}, {K::slackNotRunning, 1},
        {K::dockUnreadable, 1},  {K::slackNotInDock, 3}, {K::noBadge, 3},
    };
    for (const auto& state : kAllStates) {
        for (const auto& [kind, count] : counts) {
            if (kind == state.kind) {
                EXPECT_EQ(state.steps().size(), count) << state.message();
            }
        }
    }
    EXPECT_EQ(S::noBadge().steps().front(),
              "O Kelo lê o selo (contador) que o Slack publica para o ícone dele no lançador. Sem selo = 0.");
    EXPECT_EQ(S::dockUnreadable().steps(),
              std::vector<std::string>{
                  "Feche e abra o Slack de novo, com o Kelo aberto. Depois use \"Verificar agora\"."});
}

// This desktop has no Dock, System Settings, TCC or Terminal fixes of the original.
TEST(SlackBadgeStateTest, TextsNameNoPlaceOfTheOriginalSystem) {
    for (const auto& state : kAllStates) {
        auto texts = state.steps();
        texts.push_back(state.message());
        for (const auto& text : texts) {
            for (const char* word : {"Dock", "macOS", "Mac ", "Ajustes do Sistema", "killall", "tccutil", "TCC",
                                     "Acessibilidade"}) {
                EXPECT_EQ(text.find(word), std::string::npos) << word << " in: " << text;
            }
        }
    }
}

TEST(SlackBadgeStateTest, UnreadCountAndHasUnread) {
    EXPECT_EQ(S::dot("•").unreadCount(), 0);
    EXPECT_TRUE(S::dot("•").hasUnread());
    EXPECT_EQ(S::count(7, true).unreadCount(), 7);
    EXPECT_TRUE(S::count(7, true).hasUnread());
    EXPECT_FALSE(S::count(0, false).hasUnread());
    EXPECT_FALSE(S::count(0, true).hasUnread());
    for (const auto& state : {S::unknownMark("x"), S::readFailed(1), S::needsAccessibility(), S::slackNotRunning(),
                              S::dockUnreadable(), S::slackNotInDock(), S::noBadge()}) {
        EXPECT_EQ(state.unreadCount(), 0) << state.message();
        EXPECT_FALSE(state.hasUnread()) << state.message();
    }
}

TEST(SlackBadgeStateTest, NormalNoBadgeErrors) {
    EXPECT_TRUE(S::isNormalNoBadgeError(-25212));
    EXPECT_TRUE(S::isNormalNoBadgeError(-25205));
    for (int code : {0, -25204, -25211, -25213, 25212}) EXPECT_FALSE(S::isNormalNoBadgeError(code)) << code;
}

TEST(SlackBadgeStateTest, EqualityComparesOnlyTheCasePayload) {
    EXPECT_NE(S::count(5, false), S::count(5, true));
    EXPECT_NE(S::dot("•"), S::unknownMark("•"));
    EXPECT_NE(S::readFailed(-25204), S::readFailed(-25211));
    EXPECT_EQ(S::dot("\u00E9"), S::dot("e\u0301"));
}

}  // namespace
}  // namespace kelo
