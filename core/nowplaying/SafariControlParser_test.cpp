/*
 * Table test of reply words: each known word, with and without surrounding blanks, tabs and CR/LF,
 * and replies that must fall to the refused result.
 */
#include "core/nowplaying/SafariControlParser.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

TEST(SafariControlParserTest, Replies) {
    // Shared by every case whose reply is not one of the four known words, including the empty
    // reply and the upper-case "OK".
    const std::string refused = "a página recusou o comando";
    struct Case {
        std::string reply;
        MediaControlResult expected;
    };
    const Case cases[] = {
        {"ok", MediaControlResult::ok()},
        {"  ok\n", MediaControlResult::ok()},
        {"mismatch", MediaControlResult::blocked("a aba mudou de lugar; espere a próxima leitura")},
        {"nomedia", MediaControlResult::blocked("a página não tem player de áudio/vídeo")},
        {"\tnonext\r\n", MediaControlResult::blocked("não achei o botão de próxima nesta página")},
        {"err", MediaControlResult::blocked(refused)},
        {"", MediaControlResult::blocked(refused)},
        {"OK", MediaControlResult::blocked(refused)},
        {"ok ok", MediaControlResult::blocked(refused)},
        {"missing value", MediaControlResult::blocked(refused)},
        {"\xff", MediaControlResult::blocked(refused)},
    };
    // The reply is streamed so that a failure names its input.
    for (const auto& c : cases) EXPECT_EQ(SafariControlParser::result(c.reply), c.expected) << c.reply;
}

}  // namespace
}  // namespace kelo
