#pragma once

#include <string>
#include <string_view>

namespace kelo {

// The notes' texts for banners, the log and the few places that name this
// desktop's Trash and file manager.
namespace NotesMessages {

// Log category.
inline constexpr std::string_view logCategory = "notas";

// Banners, shown for bannerSeconds.
inline constexpr double bannerSeconds = 4.0;
inline constexpr std::string_view createFailed = "Não consegui criar a nota. A pasta existe e está liberada?";
inline constexpr std::string_view trashFailed = "Não consegui mandar para a Lixeira. A nota continua na pasta.";
inline constexpr std::string_view trashed = "Nota enviada para a Lixeira.";
inline constexpr std::string_view folderCreateFailed = "Não consegui criar a pasta das notas.";
inline constexpr std::string_view saveFailedKeptOpen = "Não consegui salvar esta nota; ela continua aberta.";
// "A nota mudou fora do Kelo; sua versão foi salva em <nome>."
std::string changedOnDisk(std::string_view savedFileName);

// Log lines.
inline constexpr std::string_view saveFailedLogPrefix = "falha ao salvar: ";
inline constexpr std::string_view renameFailedLog = "não consegui renomear a nota";
inline constexpr std::string_view createFailedLog = "falha ao criar nota";
inline constexpr std::string_view trashFailedLog = "falha ao mandar nota para a Lixeira";
// "texto não salvo da nota guardado em <path>"
std::string recoveryWrittenLog(std::string_view path);
// "não consegui guardar o texto não salvo da nota (<why>)"
std::string recoveryFailedLog(std::string_view why);

// Where the original named the macOS Trash and the Finder.
inline constexpr std::string_view deleteConfirmationDetail = "O arquivo vai para a Lixeira; dá para recuperar de lá.";
inline constexpr std::string_view revealButton = "Mostrar na pasta";
inline constexpr std::string_view openFolderHelp = "Abrir a pasta das notas no gerenciador de arquivos";
inline constexpr std::string_view openFolderButton = "Abrir no gerenciador de arquivos";

}  // namespace NotesMessages

}  // namespace kelo
