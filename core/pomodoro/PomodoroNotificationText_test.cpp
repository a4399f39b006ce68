/*
 * Checks the notice texts for every ended/next pair a cycle produces, under settings whose three
 * minute counts all differ, so each body shows which phase's minutes it read.
 */
#include "core/pomodoro/PomodoroNotificationText.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(PomodoroNotificationTextTest, Table) {
    PomodoroSettings settings;
    settings.focusMinutes = 50;
    settings.shortBreakMinutes = 5;
    settings.longBreakMinutes = 15;
    constexpr auto focus = PomodoroPhase::focus;
    constexpr auto shortBreak = PomodoroPhase::shortBreak;
    constexpr auto longBreak = PomodoroPhase::longBreak;
    const struct {
        PomodoroPhase ended;
        PomodoroPhase next;
        const char* title;
        const char* body;
    } rows[] = {
        {focus, longBreak, "Foco concluído", "Hora da pausa longa: 15 min."},
        {focus, shortBreak, "Foco concluído", "Hora da pausa curta: 5 min."},
        {shortBreak, focus, "Pausa curta terminou", "Hora de voltar ao foco: 50 min."},
        {longBreak, focus, "Pausa longa terminou", "Hora de voltar ao foco: 50 min."},
    };
    // Titles depend only on the ended phase, and bodies only on the next phase's minutes.
    for (const auto& row : rows) {
        const auto texts = PomodoroNotificationText::make(row.ended, row.next, settings);
        EXPECT_EQ(texts.title, row.title);
        EXPECT_EQ(texts.body, row.body);
    }

    // Numbers in plain decimal, whatever their size.
    settings.longBreakMinutes = 120;
    // 120 is longBreakRange's upper bound and has three digits.
    EXPECT_EQ(PomodoroNotificationText::make(focus, longBreak, settings).body, "Hora da pausa longa: 120 min.");
}

}  // namespace
}  // namespace kelo
