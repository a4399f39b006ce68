/*
 * Holds the permission guide's fixed content and the commands a user may paste into a terminal.
 * makeEntries builds the whole catalogue once, entries() caches it, and entry and visibleEntries
 * read from that cache. visibleEntries drops ids listed in hiddenInV01 unless the caller names
 * them, and swaps accessibility for its paste-only form. resetCommand refuses any bundle ID or
 * service outside a narrow ASCII set, and resetVisibleCommands maps the visible entries that have
 * a tccService through it.
 */
#include "core/app/PermissionGuideCatalog.hpp"

#include <algorithm>
#include <string_view>

namespace kelo {

namespace PGC = PermissionGuideCatalog;

// A direct address wins over an anchor. Notifications has only a direct address, calendar has
// neither and gets none, and an anchor is appended to the fixed prefix.
std::optional<std::string> PermissionGuideEntry::settingsURLString() const {
    if (directURL) return directURL;
    if (anchor) return std::string(PGC::settingsURLPrefix) + *anchor;
    return std::nullopt;
}

// Ids that visibleEntries leaves out unless the caller names them.
const std::vector<std::string> PGC::hiddenInV01 = {"calendar", "notifications"};

const char* const PGC::noPermissionNote =
    "Sem permissão nenhuma: Cafeína (só pede ao sistema para não dormir), Calculadora, sons de foco do Pomodoro (o "
    "Kelo nunca grava áudio nem usa o microfone) e Exportar/Importar ajustes (você escolhe o arquivo na hora).";
const char* const PGC::noPermissionNoteV01 =
    "Sem permissão nenhuma: Calculadora e Exportar/Importar ajustes (você escolhe o arquivo na hora).";
const char* const PGC::pasteboardNote =
    "Clipboard: numa sessão X11 o sistema não pede permissão para ler o clipboard; numa sessão Wayland o Kelo não "
    "vê o que outros apps copiam. O Kelo não consegue abrir um painel para isso.";

namespace {

// On Linux no settings pane grants window access or player control: the
// sentences that sent the user to one name what does it here instead.
constexpr std::string_view kX11Session =
    "No Linux não há chave para ligar: o Kelo precisa de uma sessão X11 (Xorg) com um gerenciador de janelas.";

// A sentence followed by the X11 one. Appending to a string made from a
// literal trips a false -Warray-bounds in GCC 12 (its bug 105329).
std::string withX11Session(std::string_view sentence) {
    std::string text;
    text.reserve(sentence.size() + kX11Session.size());
    // Callers end their sentence with a space, so the two texts read as one paragraph.
    text.append(sentence).append(kX11Session);
    return text;
}

// Positional aggregate init in field order: id, title, symbol, usedFor, whenAsked, withoutIt,
// anchor, anchorConfirmed, tccService, directURL. Reordering the struct's fields would silently
// shift these values.
PermissionGuideEntry accessibilityEntry() {
    return {"accessibility",
            "Acessibilidade",
            "figure.wave",
            {"Contador de não lidas do Slack (lê o selo do Dock)",
             "Colar como texto simples (o Kelo aperta Ctrl+V por você)"},
            withX11Session("No Slack: quando você clica em \"Liberar Acessibilidade\" na aba Slack (o Kelo abre o "
                           "painel certo). Em colar como texto simples o Kelo NÃO pede sozinho: ele só copia e avisa. "),
            "O contador do Slack fica vazio. Colar como texto simples só copia e avisa para você apertar Ctrl+V.",
            "Privacy_Accessibility",
            false,
            "Accessibility",
            std::nullopt};
}

PermissionGuideEntry visibleAccessibilityEntry() {
    // Starts from the full entry so anchor, tccService and the other fields stay the same, and
    // narrows only the three texts to plain-text paste.
    PermissionGuideEntry entry = accessibilityEntry();
    entry.usedFor = {"Colar como texto simples (o Kelo aperta Ctrl+V por você)"};
    entry.whenAsked = withX11Session("O Kelo NÃO pede sozinho: ele só copia e avisa. ");
    entry.withoutIt = "Colar como texto simples só copia e avisa para você apertar Ctrl+V.";
    return entry;
}

// This order is the catalogue order that entries, visibleEntries and resetVisibleCommands keep.
std::vector<PermissionGuideEntry> makeEntries() {
    return {
        accessibilityEntry(),
        {"automation",
         "Automação (Spotify e Música)",
         "gearshape.2",
         {"Ler a faixa que está tocando e controlar play/pause/próxima no Spotify e no app Música"},
         "No Linux o sistema não pergunta: o Kelo fala com o Spotify pelo barramento de sessão (MPRIS), só quando o "
         "app está aberto. Não há chave para isso nas configurações do sistema.",
         "A aba Música mostra \"Nada tocando\" e os botões não funcionam para aquele app.",
         "Privacy_Automation",
         false,
         "AppleEvents",
         std::nullopt},
        {"calendar",
         "Calendários",
         "calendar",
         {"Mostrar a próxima reunião e o link para entrar"},
         "Quando você clica em \"Permitir acesso à Agenda\" na aba Agenda e escolhe um arquivo .ics ou uma pasta de "
         "agendas. No Linux o sistema não pergunta nada: o Kelo só lê os eventos do que você escolheu, e a escolha "
         "fica guardada nos ajustes do Kelo.",
         "A aba Agenda fica sem eventos.",
         std::nullopt,
         false,
         std::nullopt,
         std::nullopt},
        {"files",
         "Arquivos e Pastas",
         "folder",
         {"Observar a pasta dos prints e gravações de tela (padrão: Mesa)",
          "Pasta das Notas, se você escolher Mesa, Documentos ou Downloads"},
         "Na primeira vez que o Kelo lê uma pasta como Mesa, Documentos ou Downloads. No Linux o sistema não pergunta: "
         "basta que a pasta possa ser lida pelo seu usuário. A pasta padrão das Notas (~/.local/share/Kelo) não pergunta "
         "nada.",
         "Prints e gravações não são copiados sozinhos (o estado em Ajustes > Clipboard diz \"sem acesso à pasta\"), "
         "e as Notas não abrem a pasta escolhida.",
         "Privacy_FilesAndFolders",
         false,
         std::nullopt,
         std::nullopt},
        {"notifications",
         "Notificações",
         "bell.badge",
         {"Avisar antes de uma reunião com link (Meet, Zoom, Teams), com o botão \"Entrar\"",
          "Avisar o fim de cada fase do Pomodoro"},
         "Só quando você liga \"Avisar antes da reunião\" ou \"Avisar no fim de cada fase\" nos Ajustes > Extras. No "
         "Linux o sistema não pergunta nada: os avisos passam pelo serviço de notificações da sua área de trabalho, e "
         "nas configurações de notificações dela você pode silenciar o Kelo.",
         "Sem alerta de reunião e sem aviso de fim de fase. O texto da reunião na barra de menus e o contador do "
         "Pomodoro continuam funcionando. Modo Foco/Não Perturbe também pode silenciar os avisos (não confirmado).",
         std::nullopt,
         false,
         std::nullopt,
         "x-apple.systempreferences:com.apple.Notifications-Settings.extension"},
    };
}

// Explicit ASCII ranges, so every byte of a multi-byte UTF-8 letter fails regardless of locale.
bool isASCIILetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

const std::vector<PermissionGuideEntry>& PGC::entries() {
    // Built on the first call; the C++ rules make this initialisation happen once even with
    // concurrent callers, and the reference stays valid for the program's lifetime.
    static const std::vector<PermissionGuideEntry> all = makeEntries();
    return all;
}

// Returns a copy of the first entry with that id, or nothing for an unknown id.
std::optional<PermissionGuideEntry> PGC::entry(std::string_view id) {
    for (const auto& e : entries()) {
        if (e.id == id) return e;
    }
    return std::nullopt;
}

std::vector<PermissionGuideEntry> PGC::visibleEntries() {
    // With nothing named, every id in hiddenInV01 is dropped.
    return visibleEntries({});
}

std::vector<PermissionGuideEntry> PGC::visibleEntries(const std::vector<std::string>& shownHeldBack) {
    std::vector<PermissionGuideEntry> out;
    for (const auto& e : entries()) {
        const bool hidden = std::find(hiddenInV01.begin(), hiddenInV01.end(), e.id) != hiddenInV01.end();
        // A name in shownHeldBack that is not a hidden id changes nothing; "nothing" is simply
        // ignored.
        if (hidden && std::find(shownHeldBack.begin(), shownHeldBack.end(), e.id) == shownHeldBack.end()) continue;
        // The paste-only form replaces accessibility every time, whichever held-back ids are
        // named.
        out.push_back(e.id == "accessibility" ? visibleAccessibilityEntry() : e);
    }
    return out;
}

std::vector<std::string> PGC::troubleshootingSteps(bool includingTerminal) {
    static const std::vector<std::string> steps = {
        "Confira se a sessão é X11 (Xorg): numa sessão Wayland o Kelo não cola por você nem mexe em janelas. Para "
        "trocar, saia e escolha a sessão Xorg na tela de login.",
        "Se você recompilou ou trocou a cópia do app, abra a cópia que fica num lugar fixo (a de ~/.local/bin), não "
        "a da pasta de build.",
        "Clique em \"Reiniciar o Kelo\" (a permissão só vale para o processo seguinte).",
        "Último recurso: no Terminal, confira com o comando abaixo (copie com o botão) se a sessão é X11: a "
        "resposta x11 é a que o Kelo precisa; wayland pede a sessão Xorg na tela de login.",
    };
    // The full list is returned as a copy, so callers cannot change the cached steps.
    if (includingTerminal) return steps;
    std::vector<std::string> out;
    for (const auto& step : steps) {
        // Filtering is by the word "Terminal" in the text. Of the current four steps only the last
        // contains it, leaving three; any step that later mentions Terminal drops out too.
        if (step.find("Terminal") == std::string::npos) out.push_back(step);
    }
    return out;
}

bool PGC::hasOnlyBundleIDCharacters(std::string_view bundleID) {
    // Byte by byte: anything outside ASCII fails.
    return std::all_of(bundleID.begin(), bundleID.end(),
                       [](char c) { return isASCIILetterOrDigit(c) || c == '.' || c == '-'; });
}

bool PGC::isValidBundleID(std::string_view bundleID) {
    // ASCII only, so the length in bytes is the length in characters.
    if (bundleID.empty() || bundleID.size() > maxBundleIDLength) return false;
    // Runs after the emptiness test, so front() is never read from an empty view.
    if (bundleID.front() == '-' || bundleID.front() == '.') return false;
    return hasOnlyBundleIDCharacters(bundleID);
}

std::optional<std::string> PGC::resetCommand(std::string_view service, std::string_view bundleID) {
    if (!isValidBundleID(bundleID)) return std::nullopt;
    // ASCII only: a look-alike letter from another script would make a command
    // that reads right and does something else.
    if (service.empty() || !std::all_of(service.begin(), service.end(), isASCIILetterOrDigit)) return std::nullopt;
    // No quoting is added; both parts are already limited to ASCII letters, digits and, for the
    // ID, "." and "-".
    return "tccutil reset " + std::string(service) + " " + std::string(bundleID);
}

std::optional<std::string> PGC::resetAllCommand(std::string_view bundleID) {
    // "All" passes the service check, so the result depends only on the bundle ID.
    return resetCommand("All", bundleID);
}

std::vector<std::string> PGC::resetVisibleCommands(std::string_view bundleID) {
    std::vector<std::string> out;
    for (const auto& e : visibleEntries()) {
        // Entries without a service, such as files, are skipped, so the current visible set yields
        // Accessibility then AppleEvents.
        if (!e.tccService) continue;
        // An invalid bundle ID makes every command fail, so the list comes back empty rather than
        // as an error.
        if (auto command = resetCommand(*e.tccService, bundleID)) out.push_back(*command);
    }
    return out;
}

}  // namespace kelo
