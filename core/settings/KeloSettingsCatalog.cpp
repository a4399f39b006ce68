/*
 * Maps the settings tabs and searchable options to and from their raw string names. It also holds
 * the fixed catalog of search entries, one for each of the 27 options, each with its tab, card
 * heading, title, summary and keywords. Option names are read from kOptionNames by the enum's
 * integer value, so that table must keep the enum's declaration order. Parsing hands the text and
 * the full list of values to enumFromString. The catalog is built once, on the first call to
 * entries(), and entry() and the search read it in its fixed order.
 */
#include "core/settings/KeloSettingsCatalog.hpp"

#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/support/EnumText.hpp"

namespace kelo {

// Returns the raw tab name, the same word as the case. keloSettingsTabFromString parses these
// strings back, so a renamed string changes which text parses.
std::string_view toString(KeloSettingsTab tab) {
    switch (tab) {
        case KeloSettingsTab::general:
            return "general";
        case KeloSettingsTab::modules:
            return "modules";
        case KeloSettingsTab::music:
            return "music";
        case KeloSettingsTab::clipboard:
            return "clipboard";
        case KeloSettingsTab::shortcuts:
            return "shortcuts";
        case KeloSettingsTab::feedback:
            return "feedback";
    }
    return "";  // a value outside the cases names no tab
}

// The text is parsed by enumFromString over allKeloSettingsTabs. A tab added to the enum can be
// parsed only if it is also added to that array and given a name in toString.
std::optional<KeloSettingsTab> keloSettingsTabFromString(std::string_view text) {
    return enumFromString<KeloSettingsTab>(text, allKeloSettingsTabs);
}

// Returns the title the user sees. locationText shows it, and the search's location text also
// includes it, so changing a title changes both what a result shows and what a query matches.
std::string_view title(KeloSettingsTab tab) {
    switch (tab) {
        case KeloSettingsTab::general:
            return "Geral";
        case KeloSettingsTab::modules:
            return "Módulos";
        case KeloSettingsTab::music:
            return "Música";
        case KeloSettingsTab::clipboard:
            return "Clipboard e Notas";
        case KeloSettingsTab::shortcuts:
            return "Atalhos";
        case KeloSettingsTab::feedback:
            return "Feedback";
    }
    return "";
}

namespace {

using ID = KeloSettingsOptionID;

// Raw values in declaration order.
constexpr std::array<std::string_view, keloSettingsOptionCount> kOptionNames = {
    "shellMode",
    "openTrigger",
    "hideFullScreen",
    "displayTarget",
    "felpo",
    "globalShortcut",
    "loginItem",
    "splitByNotch",
    "panelSize",
    "surfaceStyle",
    "appIcon",
    "backup",
    "permissionGuide",
    "shortcutList",
    "feedback",
    "moduleList",
    "coverTintPanel",
    "coverTintPill",
    "lyrics",
    "lyricsSync",
    "clipboardHistory",
    "clipboardCapture",
    "clipboardShortcuts",
    "clipboardIgnoredApps",
    "clipboardStorage",
    "notesFolder",
    "notesEditor",
};

// Builds the entries in the order the search uses to break ties between equal scores, where the
// lower index wins; this order differs from the enum's. Each of the 27 options appears exactly
// once. Keywords are written in lower case without diacritics, so they already look like
// normalized query words. The lyrics summary is joined at run time with lrclibHost. entry() scans
// this vector by id, so moving an entry changes only tie order, not lookup.
std::vector<KeloSettingsEntry> makeCatalog() {
    using T = KeloSettingsTab;
    // Texts that named a macOS place (Finder, Dock, "o Mac", the macOS guide, ⌘ keys)
    // name this desktop's instead, as the pages do; docs/platform.md lists them.
    return {
        {ID::shellMode,
         T::general,
         "Casca",
         "Modo geral: notch ou pílula",
         "Automático (notch se a tela tiver), sempre notch ou sempre pílula; também por tela.",
         {"casca", "notch", "pilula", "ilha", "tela", "monitor", "externo", "estilo", "barra do topo"}},
        {ID::openTrigger,
         T::general,
         "Casca",
         "Abrir o painel (mouse ou clique)",
         "Abre ao passar o mouse ou só ao clicar.",
         {"hover", "passar o mouse", "clicar", "abrir", "gatilho", "painel"}},
        {ID::hideFullScreen,
         T::general,
         "Casca",
         "Esconder em apps de tela cheia",
         "O Kelo some quando o app da frente está em tela cheia.",
         {"tela cheia", "fullscreen", "esconder", "ocultar", "apresentacao", "jogo"}},
        {ID::displayTarget,
         T::general,
         "Casca",
         "Mostrar em (telas)",
         "Em quais telas o Kelo aparece: todas, só no MacBook, só no monitor externo ou, havendo 2+ monitores "
         "externos, um deles.",
         {"monitor", "tela", "telas", "externo", "macbook", "display", "segunda tela", "so", "unica", "embutida",
          "principal", "mostrar em", "apenas", "somente"}},
        {ID::felpo,
         T::general,
         "Casca",
         "Mostrar o Felpo na pílula",
         "O mascote da Quenta na pílula: de fone quando toca música, olhando quando não toca nada. Só na pílula.",
         {"felpo", "mascote", "porquinho", "porco", "quenta", "pilula", "fone", "personagem", "boneco", "desenho"}},
        {ID::splitByNotch,
         T::general,
         "Janelas",
         "Dividir tela pelo notch",
         "Arraste uma janela até o notch e solte numa das 4 opções para encaixar (precisa de Acessibilidade).",
         {"dividir", "tela", "split", "janela", "metade", "encaixar", "snap", "maximizar", "centralizar", "lado a lado",
          "acessibilidade"}},
        {ID::globalShortcut,
         T::general,
         "Atalho global",
         "Atalho para abrir/fechar o painel",
         "Tecla global que abre o painel em modo teclado (Ctrl+1…Ctrl+9 trocam de aba, Esc fecha).",
         {"atalho", "tecla", "teclado", "shortcut", "hotkey", "global", "restaurar padrao"}},
        {ID::loginItem,
         T::general,
         "Sistema",
         "Abrir o Kelo ao iniciar a sessão",
         "Item de início de sessão.",
         {"iniciar", "login", "inicializacao", "boot", "abrir ao ligar", "ao ligar o computador", "inicio da sessao"}},
        {ID::panelSize,
         T::general,
         "Aparência",
         "Tamanho do painel (largura e altura)",
         "Largura e altura do painel aberto.",
         {"largura", "altura", "tamanho", "dimensao", "aparencia", "painel grande", "painel pequeno"}},
        {ID::surfaceStyle,
         T::general,
         "Aparência",
         "Estilo do painel (Liquid Glass, Material, Preto)",
         "Fundo do painel aberto: Automático (Liquid Glass no macOS 26+), Material ou Preto sólido.",
         {"liquid glass", "vidro", "glass", "material", "preto", "solido", "fosco", "transparencia", "aparencia",
          "visual", "tema", "fundo"}},
        {ID::appIcon,
         T::general,
         "Aparência",
         "Ícone do app (Padrão ou Coral)",
         "Troca o ícone do Kelo na barra de tarefas enquanto ele está aberto.",
         {"icone", "icon", "coral", "barra de tarefas", "aparencia", "logo"}},
        {ID::moduleList,
         T::modules,
         "Módulos",
         "Módulos: ligar, desligar e ordem",
         "Liga/desliga cada módulo e define a ordem das abas (Ctrl+1, Ctrl+2…): Música, Clipboard, Notas e "
         "Calculadora.",
         {"modulos", "abas", "ordem", "clipboard", "notas", "calculadora", "musica", "ligar", "desligar", "ativar",
          "desativar"}},
        {ID::coverTintPanel,
         T::music,
         "Música: cor da capa",
         "Cor da capa no painel",
         "Pinta o fundo do painel (aba Música) com uma tinta suave da cor da capa. Ligado por padrão; some com "
         "Reduzir Transparência e com Preto sólido.",
         {"cor", "capa", "tinta", "fundo", "painel", "degrade", "gradiente", "album", "musica", "aparencia",
          "colorido"}},
        {ID::coverTintPill,
         T::music,
         "Música: cor da capa",
         "Cor da capa na pílula",
         "Pinta a pílula fechada, enquanto toca música, com um degradê bem escuro da cor da capa e um fio de brilho "
         "embaixo. Ligado por padrão.",
         {"cor", "capa", "tinta", "pilula", "fechada", "brilho", "glow", "degrade", "album", "musica", "aparencia",
          "colorido", "capa do album", "spotify"}},
        {ID::clipboardHistory,
         T::clipboard,
         "Histórico",
         "Guardar o histórico do clipboard",
         "Liga o histórico (cifrado, só neste computador), pausa, prazo (padrão 7 dias; fixados não expiram), "
         "tamanho máximo e miniaturas de vídeo.",
         {"clipboard", "area de transferencia", "copiar", "colar", "historico", "pausar", "retencao", "prazo", "7 dias",
          "expirar", "cifrado", "privacidade", "senha"}},
        {ID::clipboardCapture,
         T::clipboard,
         "Prints e gravações de tela",
         "Copiar prints e gravações para o clipboard",
         "Print vira imagem no clipboard; gravação de tela vira arquivo.",
         {"print", "screenshot", "captura de tela", "gravacao", "gravacao de tela", "screen recording",
          "pasta de capturas"}},
        {ID::clipboardShortcuts,
         T::clipboard,
         "Atalhos",
         "Atalhos do Clipboard",
         "Abrir o Clipboard e colar como texto simples (sem formatação).",
         {"atalho", "texto simples", "sem formatacao", "colar", "plain text", "teclado"}},
        {ID::clipboardIgnoredApps,
         T::clipboard,
         "Apps ignorados (gerenciadores de senha)",
         "Apps ignorados pelo clipboard",
         "Gerenciadores de senha e outros apps cujo conteúdo nunca é gravado.",
         {"senha", "1password", "bitwarden", "gerenciador de senhas", "ignorar", "excecao", "privacidade", "lista"}},
        {ID::clipboardStorage,
         T::clipboard,
         "Armazenamento",
         "Armazenamento do clipboard (limpar e apagar)",
         "Pasta no gerenciador de arquivos, limpar o histórico ou apagar tudo e a chave.",
         {"limpar", "apagar", "excluir", "gerenciador de arquivos", "pasta", "chave", "espaco", "disco"}},
        {ID::notesFolder,
         T::clipboard,
         "Notas",
         "Pasta das notas",
         "Cada nota é um arquivo .md numa pasta que você escolhe.",
         {"notas", "markdown", "md", "pasta", "arquivos", "gerenciador de arquivos", "documentos"}},
        {ID::notesEditor,
         T::clipboard,
         "Notas",
         "Editor de notas: fonte monoespaçada",
         "Fonte do editor e salvamento automático.",
         {"editor", "fonte", "monoespacada", "monospace", "texto", "salvar", "notas"}},
        {ID::permissionGuide,
         T::general,
         "Rodapé",
         "Guia de permissões do sistema",
         "O que cada recurso pede ao sistema e onde isso se resolve no Linux; o que fazer quando está ligado mas não "
         "funciona.",
         {"permissao", "permissoes", "acessibilidade", "automacao", "privacidade", "seguranca", "nao funciona",
          "reiniciar", "problemas"}},
        {ID::lyrics,
         T::music,
         "Música: letras",
         "Mostrar letra da música",
         "Envia título, artista, álbum e duração ao " + std::string(lrclibHost) + " para achar a letra.",
         {"letra", "letras", "lrclib", "lyrics", "karaoke", "musica", "rede", "privacidade", "now playing", "safari",
          "youtube"}},
        {ID::lyricsSync,
         T::music,
         "Música: letras",
         "Sincronia da letra",
         "Adianta ou atrasa a letra em passos de 0,5 s (\u221210 a +10 s) para todas as músicas, com botão Zerar.",
         {"sincronia", "sincronizar", "atraso", "atrasar", "adiantar", "offset", "lrc", "letra", "letras", "ajuste",
          "descompassada", "musica"}},
        {ID::backup,
         T::general,
         "Backup",
         "Exportar e importar ajustes (backup)",
         "Arquivo JSON local com os ajustes (sem histórico, notas nem chaves).",
         {"backup", "exportar", "importar", "json", "restaurar", "copia", "migrar", "ajustes"}},
        {ID::shortcutList,
         T::shortcuts,
         "Atalhos",
         "Atalhos da Home",
         "Adicione links com nome; eles aparecem na Home depois dos atalhos padrão.",
         {"atalho", "atalhos", "link", "links", "site", "url", "home", "inicio", "adicionar", "favorito"}},
        {ID::feedback,
         T::feedback,
         "Feedback",
         "Mandar feedback",
         "Conte um bug ou uma ideia; o e-mail de retorno é opcional.",
         {"feedback", "sugestao", "bug", "erro", "ideia", "contato", "reportar", "mensagem"}},
    };
}

}  // namespace

// Lists every option ID by casting each index from 0 to keloSettingsOptionCount minus 1. This
// holds only while the enum runs from zero without gaps and the count matches its 27 cases. The
// function-local static is initialized once, on the first call, and C++ guarantees that even with
// concurrent callers.
const std::array<KeloSettingsOptionID, keloSettingsOptionCount>& allKeloSettingsOptionIDs() {
    static const auto all = [] {
        std::array<KeloSettingsOptionID, keloSettingsOptionCount> ids{};
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<KeloSettingsOptionID>(i);
        return ids;
    }();
    return all;
}

// Indexes kOptionNames with the enum's integer value; for example, displayTarget is 3 and maps to
// the fourth name, 'displayTarget'. An index at or past the table's size yields an empty view
// instead of reading beyond the array.
std::string_view toString(KeloSettingsOptionID id) {
    const auto index = static_cast<std::size_t>(id);
    return index < kOptionNames.size() ? kOptionNames[index] : std::string_view();
}

// Passes the text and every ID from allKeloSettingsOptionIDs to enumFromString.
std::optional<KeloSettingsOptionID> keloSettingsOptionIDFromString(std::string_view text) {
    return enumFromString<KeloSettingsOptionID>(text, allKeloSettingsOptionIDs());
}

// This string is only for display. The search builds its own location text with the group first
// and no separator.
std::string KeloSettingsEntry::locationText() const {
    // The kelo:: qualifier is needed because, inside this method, the member field title hides the
    // free function title.
    return std::string(kelo::title(tab)) + " \u203A " + group;
}

namespace KeloSettingsCatalog {

// makeCatalog fills the function-local static on the first call, and later calls return the same
// vector. Pointers handed out by entry() therefore stay valid for the rest of the program.
const std::vector<KeloSettingsEntry>& entries() {
    static const std::vector<KeloSettingsEntry> catalog = makeCatalog();
    return catalog;
}

// Scans the entries in order and returns the address of the first one whose id matches; that
// address points into the static catalog. It returns null when no entry carries the id, for
// example a value outside the enum.
const KeloSettingsEntry* entry(KeloSettingsOptionID id) {
    for (const KeloSettingsEntry& e : entries()) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

}  // namespace KeloSettingsCatalog

}  // namespace kelo
