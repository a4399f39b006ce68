#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace kelo {

// The first-run welcome: its texts and buttons.
namespace WelcomeAlert {

inline constexpr const char* message = "Bem-vindo ao Kelo";
inline constexpr const char* firstButton = "Entendi";
inline constexpr const char* secondButton = "Abrir o guia de permissões";

// The five lines of the informative text.
std::vector<std::string> informativeLines();
std::string informativeText();

// Shows the alert and returns at once: no event loop of its own, so the
// island, the tray, the shortcuts and a quit keep working while it is open.
// `done` gets true when the user chose the second button; it is not called
// when the alert goes away without an answer (the program quits). Answers
// the alert's window, which deletes itself when closed.
QWidget* show(std::function<void(bool openGuide)> done);

}  // namespace WelcomeAlert

}  // namespace kelo
