/*
 * Builds the short Portuguese messages shown on the clipboard tab, each with how many seconds it
 * stays. Most messages are fixed. `askToPaste` picks its opening sentence by content kind and adds
 * a shared instruction. `storage` returns a standing line only while the history is waiting for
 * the keyring, kept in memory only, or restarted after an unreadable file. It returns nothing for
 * every other status.
 */
#include "core/clipboard/ClipboardBanner.hpp"

namespace kelo {

namespace {
// A shared tail for `askToPaste`, which shows it for 10 seconds instead of the usual 4.
constexpr const char* askSuffix =
    " Aperte Ctrl+V para colar (para o Kelo colar sozinho, libere a Acessibilidade em Ajustes > Permissões).";
}

ClipboardBanner ClipboardBanners::imageNotOnDisk() {
    return {"A imagem não está mais no disco.", 4};
}

ClipboardBanner ClipboardBanners::fileNotFound() {
    return {"Arquivo não encontrado. Foi movido ou apagado.", 4};
}

ClipboardBanner ClipboardBanners::askToPaste(ClipboardContent::Kind kind) {
    // Only text content gets the plain-text wording. Any other kind gets the short "Copiei."
    const std::string lead = kind == ClipboardContent::Kind::text ? "Copiei como texto simples." : "Copiei.";
    return {lead + askSuffix, 10};
}

ClipboardBanner ClipboardBanners::noPlainText() {
    return {"Este item não tem versão em texto simples.", 4};
}

ClipboardBanner ClipboardBanners::pasteKeysFailed() {
    return {"Não consegui simular o Ctrl+V. Aperte Ctrl+V.", 4};
}

std::optional<std::string> ClipboardBanners::storage(const ClipboardStorageStatus& status, bool waitingForKeyring,
                                                     const std::string& setAsidePath) {
    // Waiting for the keyring takes precedence over whatever `status` says.
    if (waitingForKeyring) {
        return "Aguardando o chaveiro (Secret Service): o histórico fica só na memória até ele responder.";
    }
    switch (status.kind) {
        case ClipboardStorageStatus::Kind::memoryOnly:
            return "Histórico " + status.label() + ": nada vai para o disco e ele some quando o Kelo fechar.";
        case ClipboardStorageStatus::Kind::recoveredFromUnreadable: {
            std::string text = "Histórico anterior ilegível (" + status.reason + ")";
            // The set-aside location is mentioned only when a path is given.
            if (!setAsidePath.empty()) text += ", guardado à parte em " + setAsidePath;
            return text + ". Este começou vazio.";
        }
        case ClipboardStorageStatus::Kind::inactive:
        // These two kinds show no line, so the function returns nothing.
        case ClipboardStorageStatus::Kind::encrypted:
            break;
    }
    return std::nullopt;
}

}  // namespace kelo
