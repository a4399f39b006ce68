#pragma once

#include <optional>
#include <string>

namespace kelo {

struct AgendaState;

// What the Agenda tab says in each state but ready. Where the texts sent the
// user to a macOS place, they speak of choosing the calendar file or folder.
namespace AgendaTexts {

struct Empty {
    std::string symbol;
    std::string title;
    std::string detail;
    // Every button runs the model's requestAccess (the chooser); none: no button.
    std::optional<std::string> action;
};

inline constexpr const char* chooseCalendar = "Escolher agenda…";

Empty forState(const AgendaState& state);

}  // namespace AgendaTexts

}  // namespace kelo
