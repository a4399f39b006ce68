/*
 * Reads the one-word reply of a Safari control script into a result, matching the trimmed word
 * exactly and with case counted.
 */
#include "core/nowplaying/SafariControlParser.hpp"

#include "core/text/Whitespace.hpp"

#include <string>

namespace kelo {

MediaControlResult SafariControlParser::result(std::string_view reply) {
    // Only the ends are trimmed, so a blank inside the reply stays. "ok ok" therefore matches
    // nothing and falls to the refusal.
    const std::string word = text::trimmed(reply, text::WhitespaceSet::whitespacesAndNewlines);
    if (word == "ok") return MediaControlResult::ok();
    if (word == "mismatch") return MediaControlResult::blocked("a aba mudou de lugar; espere a próxima leitura");
    if (word == "nomedia") return MediaControlResult::blocked("a página não tem player de áudio/vídeo");
    if (word == "nonext") return MediaControlResult::blocked("não achei o botão de próxima nesta página");
    return MediaControlResult::blocked("a página recusou o comando");
}

}  // namespace kelo
