/*
 * Turns a player's error number into a Portuguese sentence. It checks the permission code first,
 * then the two not-open codes, then the unsupported list, and falls back to a generic sentence
 * that carries the number.
 */
#include "core/music/SeekMessages.hpp"

#include <algorithm>

namespace kelo {

std::string SeekMessages::userMessage(int code, std::string_view playerName) {
    const std::string name(playerName);
    const std::string number = std::to_string(code);
    if (code == -1743) {
        return "Falta a permissão de Automação para " + name +
               ". Libere em Ajustes do Sistema > Privacidade e Segurança > Automação.";
    }
    if (code == -600 || code == -609) return name + " não está aberto.";
    // A linear search over the five unsupported codes. A code in no group, 0 included, gets the
    // generic sentence.
    if (std::find(unsupportedCodes.begin(), unsupportedCodes.end(), code) != unsupportedCodes.end()) {
        return name + " não aceitou pular para essa posição (código " + number +
               "). Esta faixa ou este player pode não permitir.";
    }
    return "Não consegui pular a faixa no " + name + " (código " + number + ").";
}

}  // namespace kelo
