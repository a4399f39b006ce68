#include "core/clipboard/ClipboardBanner.hpp"

namespace kelo {

namespace {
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
    const std::string lead = kind == ClipboardContent::Kind::text ? "Copiei como texto simples." : "Copiei.";
    return {lead + askSuffix, 10};
}

ClipboardBanner ClipboardBanners::noPlainText() {
    return {"Este item não tem versão em texto simples.", 4};
}

ClipboardBanner ClipboardBanners::pasteKeysFailed() {
    return {"Não consegui simular o Ctrl+V. Aperte Ctrl+V.", 4};
}

}  // namespace kelo
