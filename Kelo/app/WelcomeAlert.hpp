#pragma once

#include <string>
#include <vector>

namespace kelo {

// The first-run welcome: its texts and buttons.
namespace WelcomeAlert {

inline constexpr const char* message = "Bem-vindo ao Kelo";
inline constexpr const char* firstButton = "Entendi";
inline constexpr const char* secondButton = "Abrir o guia de permissões";

// The five lines of the informative text.
std::vector<std::string> informativeLines();
std::string informativeText();

// Shows the modal alert; true when the user chose the second button.
bool run();

}  // namespace WelcomeAlert

}  // namespace kelo
