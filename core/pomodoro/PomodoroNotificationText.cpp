/*
 * Builds the title and body of the notice for a phase that has ended: the title names the ended
 * phase, and the body gives the minutes of the next phase.
 */
#include "core/pomodoro/PomodoroNotificationText.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

PomodoroNotificationText::Texts PomodoroNotificationText::make(PomodoroPhase ended, PomodoroPhase next,
                                                               const PomodoroSettings& settings) {
    // The minutes come from the next phase, not the ended one; for example, next longBreak with 15
    // minutes gives "15 min.".
    const std::string minutes = text::formatInteger(settings.minutes(next)) + " min.";
    switch (ended) {
        case PomodoroPhase::focus:
            // Any next phase other than longBreak, focus included, takes the short-break body.
            return {"Foco concluído", next == PomodoroPhase::longBreak ? "Hora da pausa longa: " + minutes
                                                                       : "Hora da pausa curta: " + minutes};
        case PomodoroPhase::shortBreak:
            return {"Pausa curta terminou", "Hora de voltar ao foco: " + minutes};
        case PomodoroPhase::longBreak:
            return {"Pausa longa terminou", "Hora de voltar ao foco: " + minutes};
    }
    // Only a value outside the enum reaches this line, and it gets an empty title and body.
    return {};
}

}  // namespace kelo
