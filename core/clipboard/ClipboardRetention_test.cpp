/*
 * Tests the retention rules, the clock gate, the purge of expired history items and the
 * diagnostics line. They check exact boundaries: an item exactly seven days old stays and one a
 * second older goes. An item up to one day in the future is tolerated, and one a second beyond
 * that blocks the purge. Extreme int64 and Date values are checked so the distance and time
 * arithmetic is shown not to overflow.
 */
#include "core/clipboard/ClipboardRetention.hpp"

#include "core/clipboard/ClipboardHistory.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

using namespace kelo::testing;

// Includes both distance ties (22 between 14 and 30) and the int64 extremes that exercise the
// unsigned distance path.
TEST(ClipboardRetentionTest, ClampSnapsToTheNearestPeriodTiesToTheSmaller) {
    const struct {
        std::int64_t in;
        std::int64_t out;
    } cases[] = {
        {7, 7},
        {14, 14},
        {30, 30},
        {60, 60},
        {90, 90},
        {10, 7},
        {11, 14},
        {22, 14},
        {45, 30},
        {75, 60},
        {0, 7},
        {-1, 7},
        {1000, 90},
        {89, 90},
        {std::numeric_limits<std::int64_t>::max(), 90},
        {std::numeric_limits<std::int64_t>::min(), 7},
    };
    // Streams the input, so a failure names the case that broke.
    for (const auto& c : cases) EXPECT_EQ(ClipboardRetention::clamp(c.in), c.out) << c.in;
}

TEST(ClipboardRetentionTest, ResolveAndLabel) {
    EXPECT_EQ(ClipboardRetention::resolve(std::nullopt), (ClipboardRetentionChoice{7, true}));
    EXPECT_EQ(ClipboardRetention::resolve(7), (ClipboardRetentionChoice{7, false}));
    // 8 is snapped to 7, yet the choice stays marked as chosen because a value was saved.
    EXPECT_EQ(ClipboardRetention::resolve(8), (ClipboardRetentionChoice{7, false}));
    EXPECT_EQ(ClipboardRetention::label(30), "30 dias");
    EXPECT_EQ(ClipboardRetention::label(3), "3 dias");
    EXPECT_EQ(ClipboardRetentionChoice{}.sourceText(), "padrão, nunca escolhido");
    EXPECT_EQ((ClipboardRetentionChoice{14, false}.sourceText()), "escolhido por você");
}

TEST(ClipboardPurgeClockTest, SkipReasons) {
    const Date start = ClipboardPurgeClock::earliestSaneDate();
    const Date end = ClipboardPurgeClock::latestSaneDate();
    const std::string before = "relógio do computador antes de 2025; purga adiada";
    const std::string after = "relógio do computador depois de 2100; purga adiada";
    const std::string future = "há itens com data no futuro (relógio atrasado?); purga adiada";
    EXPECT_EQ(ClipboardPurgeClock::skipReason(start - std::chrono::seconds(1), std::nullopt), before);
    EXPECT_EQ(ClipboardPurgeClock::skipReason(start, std::nullopt), std::nullopt);
    EXPECT_EQ(ClipboardPurgeClock::skipReason(end, std::nullopt), std::nullopt);
    EXPECT_EQ(ClipboardPurgeClock::skipReason(end + std::chrono::seconds(1), std::nullopt), after);
    // Date::max is rejected by the upper bound before any item date is looked at.
    EXPECT_EQ(ClipboardPurgeClock::skipReason(Date::max(), std::nullopt), after);
    // A clock before 2025 wins even when an item date is given, because the clock is checked
    // first.
    EXPECT_EQ(ClipboardPurgeClock::skipReason(Date::min(), at(kMarch2025)), before);
    const Date now = at(kMarch2025);
    // Exactly 86400 seconds ahead is inside the tolerance; 86401 is the first value that blocks.
    EXPECT_EQ(ClipboardPurgeClock::skipReason(now, now + std::chrono::seconds(86400)), std::nullopt);
    EXPECT_EQ(ClipboardPurgeClock::skipReason(now, now + std::chrono::seconds(86401)), future);
    EXPECT_EQ(ClipboardPurgeClock::skipReason(now, Date::max()), future);
}

// Expects only item 2 to be removed. The pinned item is kept though a year old, and the recopied
// item is kept because its lastCopiedAt is one day ago.
TEST(ClipboardPurgeTest, SevenDaysExactlyStaysOneSecondMoreGoes) {
    const Date now = at(kMarch2025);
    const auto days = [&](std::int64_t d, std::int64_t extra = 0) {
        return now - std::chrono::seconds(d * 86400 + extra);
    };
    ClipboardItem stays = textItem(1, "exactly seven days", false, days(7));
    ClipboardItem goes = textItem(2, "seven days and a second", false, days(7, 1));
    ClipboardItem pinned = textItem(3, "pinned a year", true, days(365));
    ClipboardItem recopied = textItem(4, "old but copied again", false, days(400));
    recopied.lastCopiedAt = days(1);
    ClipboardHistory history(ClipboardPolicy(), {pinned, stays, goes, recopied});

    // The copy lets the unchecked purgeExpired be compared with purgeExpiredSafely on the same
    // starting items.
    ClipboardHistory copy = history;
    const auto outcome = history.purgeExpiredSafely(now);
    EXPECT_FALSE(outcome.skippedReason);
    ASSERT_EQ(outcome.removed.size(), 1u);
    EXPECT_EQ(outcome.removed[0].id, uuid(2));
    EXPECT_EQ(history.items.size(), 3u);
    EXPECT_EQ(copy.purgeExpired(now), outcome.removed);
    // A second purge at the same time finds nothing left to remove.
    EXPECT_TRUE(history.purgeExpired(now).empty());
}

TEST(ClipboardPurgeTest, WrongClocksAndFutureEntriesPostponeEverything) {
    const Date now = at(kMarch2025);
    ClipboardHistory history(ClipboardPolicy(),
                             {textItem(1, "ancient", false, at(0)), textItem(2, "old", false, at(1000))});
    // The clock is set 400 × 86400 seconds before kMarch2025, which falls before 2025, so nothing
    // is removed though both items are ancient.
    const auto in2024 = history.purgeExpiredSafely(at(kMarch2025 - 400 * 86400));
    EXPECT_TRUE(in2024.removed.empty());
    EXPECT_EQ(in2024.skippedReason, "relógio do computador antes de 2025; purga adiada");
    EXPECT_EQ(history.items.size(), 2u);

    // Even a pinned item dated 48 hours ahead blocks the whole purge, since it exceeds the one-day
    // tolerance.
    history.items.insert(history.items.begin(), textItem(3, "future pin", true, now + std::chrono::hours(48)));
    const auto blocked = history.purgeExpiredSafely(now);
    EXPECT_TRUE(blocked.removed.empty());
    EXPECT_EQ(blocked.skippedReason, "há itens com data no futuro (relógio atrasado?); purga adiada");

    // The expected removal of both old items shows that moving lastCopiedAt to exactly one day
    // ahead brings the newest date back within tolerance.
    history.items[0].lastCopiedAt = now + std::chrono::seconds(86400);
    EXPECT_EQ(history.purgeExpiredSafely(now).removed.size(), 2u);

    ClipboardHistory empty;
    // An empty history yields an outcome equal to a default one: nothing removed and no reason.
    EXPECT_EQ(empty.purgeExpiredSafely(now), ClipboardPurgeOutcome{});
    // Far-off clocks and a retention assigned out of range cannot overflow.
    empty.items.push_back(textItem(4, "x", false, at(0)));
    empty.policy.retentionDays = std::numeric_limits<std::int64_t>::max();
    // With retention set to the int64 maximum, the earliest Date removes nothing and the latest
    // Date removes the item, and neither overflows.
    EXPECT_EQ(empty.purgeExpired(Date::min()).size(), 0u);
    EXPECT_EQ(empty.purgeExpired(Date::max()).size(), 1u);
}

TEST(ClipboardRetentionDiagnosticsTest, SummaryLine) {
    const ClipboardRetentionChoice choice{7, true};
    // 2025-03-04 09:05 in São Paulo (UTC−3).
    const Date removal = at(1741089900);
    EXPECT_EQ(ClipboardRetentionDiagnostics::line(choice, 3, std::make_pair(removal, std::int64_t{12}), std::nullopt,
                                                  "America/Sao_Paulo"),
              "retenção=7 dias (padrão, nunca escolhido), purgados=3 nesta sessão; última remoção 2025-03-04 09:05 "
              "(horário local): 12 itens");
    // Without a removal or a reason, the line stops after the session count.
    EXPECT_EQ(ClipboardRetentionDiagnostics::line(choice, 0, std::nullopt, std::nullopt),
              "retenção=7 dias (padrão, nunca escolhido), purgados=0 nesta sessão");
    // A skip reason is appended even when there is no last removal.
    EXPECT_EQ(ClipboardRetentionDiagnostics::line({30, false}, 1, std::nullopt, std::string("motivo")),
              "retenção=30 dias (escolhido por você), purgados=1 nesta sessão; motivo");
}

}  // namespace
}  // namespace kelo
