/*
 * Builds the notes messages that embed a file name, path or reason by joining a fixed Portuguese
 * phrase with the argument.
 */
#include "core/notes/NotesMessages.hpp"

namespace kelo {

std::string NotesMessages::changedOnDisk(std::string_view savedFileName) {
    return "A nota mudou fora do Kelo; sua versão foi salva em " + std::string(savedFileName) + ".";
}

std::string NotesMessages::recoveryWrittenLog(std::string_view path) {
    return "texto não salvo da nota guardado em " + std::string(path);
}

std::string NotesMessages::recoveryFailedLog(std::string_view why) {
    return "não consegui guardar o texto não salvo da nota (" + std::string(why) + ")";
}

}  // namespace kelo
