/*
 * Checks the label of each outcome kind and the summary line with and without a record. Also
 * checks the user sentence for each group of error numbers.
 */
#include "core/music/SeekMessages.hpp"
#include "core/music/SeekRecord.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SeekRecordTest, OutcomesAndTheSummaryLine) {
    EXPECT_EQ(SeekOutcome::ok().label(), "ok");
    EXPECT_EQ(SeekOutcome::blocked("sem Automação").label(), "não enviado (sem Automação)");
    EXPECT_EQ(SeekOutcome::failed(-1728).label(), "erro -1728");

    // A fixed time string keeps the expected lines independent of the machine's clock and time
    // zone.
    const auto clock = [](Date) { return std::string("21:04:11"); };
    EXPECT_EQ(SeekDiagnostics::describe(std::nullopt, clock), "último seek: nenhum");
    EXPECT_EQ(SeekDiagnostics::describe(SeekRecord{"Spotify", 83.5, SeekOutcome::ok(), Date{}}, clock),
              "último seek: Spotify, alvo 1:23 (83.500 s), resultado ok, às 21:04:11");
    // 3725 s takes the form with hours, 1:02:05, beside 3725.000 s.
    EXPECT_EQ(SeekDiagnostics::describe(
                  SeekRecord{"Música", 3725, SeekOutcome::blocked(SeekBlockReason::playerClosed), Date{}}, clock),
              "último seek: Música, alvo 1:02:05 (3725.000 s), resultado não enviado (player fechado), às 21:04:11");
}

TEST(SeekMessagesTest, EachErrorNumberHasItsSentence) {
    struct Case {
        int code;
        const char* expected;
    };
    // -1728, -10006 and -1708 come from the unsupported list. 0 and -1712 are in no group and get
    // the generic sentence.
    const Case cases[] = {
        {-1743, "Falta a permissão de Automação para Spotify. Libere em Ajustes do Sistema > Privacidade e Segurança > "
                "Automação."},
        {-600, "Spotify não está aberto."},
        {-609, "Spotify não está aberto."},
        {-1728,
         "Spotify não aceitou pular para essa posição (código -1728). Esta faixa ou este player pode não permitir."},
        {-10006,
         "Spotify não aceitou pular para essa posição (código -10006). Esta faixa ou este player pode não permitir."},
        {-1708,
         "Spotify não aceitou pular para essa posição (código -1708). Esta faixa ou este player pode não permitir."},
        {0, "Não consegui pular a faixa no Spotify (código 0)."},
        {-1712, "Não consegui pular a faixa no Spotify (código -1712)."},
    };
    for (const Case& c : cases) EXPECT_EQ(SeekMessages::userMessage(c.code, "Spotify"), c.expected) << c.code;
    EXPECT_STREQ(MusicSeekCopy::unavailable, "Avançar indisponível neste player");
}

}  // namespace
}  // namespace kelo
