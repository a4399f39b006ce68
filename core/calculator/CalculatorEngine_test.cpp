/*
 * Checks CalculatorEngine::evaluate end to end against a table of inputs. Each input is paired
 * with the expected outcome kind and either its result text and detail line or the exact failure
 * sentence. cases() groups the table by topic and builds the long inputs for the nesting and
 * length limits from small string helpers. Further tests cover blank inputs, the value and unit
 * symbol carried beside the text, and that each entry of the examples array gives a fixed text.
 */
#include "core/calculator/CalculatorEngine.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kelo {
namespace {

using Kind = CalcOutcome::Kind;

// One input and what the tab shows for it: the result text (and detail line),
// or the failure sentence.
struct Case {
    // This is the raw text handed to evaluate; the test does no trimming of its own.
    std::string input;
    Kind kind;
    // For a value case this is the result text, and for a failure the whole message. It is
    // compared with EXPECT_EQ, so every character counts.
    std::string shown;
    // This is checked only for value cases, and nullopt requires that no second line appears.
    std::optional<std::string> detail = std::nullopt;
};

// Leaving detail at its default means the case also asserts that no detail line is produced.
Case ok(std::string input, std::string text, std::optional<std::string> detail = std::nullopt) {
    return {std::move(input), Kind::value, std::move(text), std::move(detail)};
}
// A failure carries no detail, so the field keeps its nullopt default.
Case fails(std::string input, std::string message) {
    return {std::move(input), Kind::failure, std::move(message)};
}

// These sentences must match the engine's messages exactly, so any change to a message's wording
// must be made here too.
const std::string kOverflow = "O resultado não é um número válido ou ficou grande demais.";
const std::string kPercentMisuse = "Use porcentagem assim: 15% de 340, 340 + 15% ou 15%.";
const std::string kTemperatureOp = "Temperatura não entra em contas: só converta (ex.: 72 F em C).";
const std::string kCurrency = "Moedas não são suportadas: o Kelo não consulta cotações (nada sai do Mac).";
const std::string kBits = "Bits (Mb, Kb, Gb) não são suportados: use bytes (MB, KB, GB).";
const std::string kMissingParen = "Faltou fechar um parêntese.";
const std::string kUnexpectedEnd = "A conta terminou antes da hora: falta um número ou parêntese.";
const std::string kTooComplex = "Conta complicada demais: reduza os parênteses aninhados.";
// The limit counts characters, not bytes, as the last length cases check with a multi-byte
// character.
const std::string kTooLong = "Conta longa demais (limite de 300 caracteres).";
const std::string kNoUnit = "Só dá para converter valores com unidade (ex.: 5 km em milhas).";
const std::string kNegativeSqrt = "Raiz quadrada de número negativo não existe.";
const std::string kPowerNeedsNumbers = "Potência e raiz só funcionam com números sem unidade.";
const std::string kDivisionByZero = "Divisão por zero.";
const std::string kUnsupportedMultiplication = "Multiplicar duas medidas não é suportado (exceto velocidade × tempo).";
const std::string kUnsupportedDivision =
    "Essa divisão de medidas não é suportada (só medida ÷ número, medida ÷ mesma medida, comprimento ÷ tempo).";
const std::string kNeedsInteger = "round pede um número inteiro nas casas decimais.";

// Positions are 1-based and counted in characters: "*5" reports position 1, and "1 2" reports the
// "2" at position 3.
std::string unexpected(const std::string& text, int position) {
    return "Não entendi “" + text + "” (posição " + std::to_string(position) + ").";
}
// This is used for characters the lexer rejects; the "#" in "2 # 3" sits at position 3.
std::string unexpectedChar(const std::string& text, int position) {
    return "Não entendi o caractere “" + text + "” (posição " + std::to_string(position) + ").";
}
// It quotes only the word and gives no position, unlike unexpected.
std::string unknown(const std::string& word) {
    return "Não conheço “" + word + "”.";
}
// The name appears folded: "Raiz(1; 2)" is reported as "raiz". "pow(2,3)" lands here because "2,3"
// is read as one decimal number, which leaves a single argument.
std::string badArguments(const std::string& name, int count) {
    return name + " espera " + std::to_string(count) +
           " argumento(s). Separe com ponto e vírgula (;) ou vírgula seguida de espaço.";
}

// Returns piece repeated times times; zero or fewer gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}
// For 2 this gives "((1))". Each pair costs the parser two depth levels, so 23 pairs are the
// deepest allowed.
std::string nestedParens(int pairs) {
    return repeated("(", pairs) + "1" + repeated(")", pairs);
}
// The same nesting goes through calls: each "abs(" argument re-enters the conversion and unary
// levels, so the limit is again 23.
std::string nestedCalls(int calls) {
    return repeated("abs(", calls) + "1" + repeated(")", calls);
}
// "1+1+…+1" of exactly `length` characters, the first term written "01" when needed.
std::string sumOfLength(int length) {
    std::string out = "1";
    while (static_cast<int>(out.size()) + 2 <= length) out += "+1";
    // Worked for 300: the loop stops at 299 characters holding 150 ones, and the leading "0" makes
    // 300 characters, still worth 150. For 301 the loop reaches 301 characters with 151 ones, and
    // no zero is needed.
    if (static_cast<int>(out.size()) < length) out.insert(0, "0");
    return out;
}

// The table is built fresh on each call. evaluate makes a new parser every time, so each case runs
// independently of the others.
std::vector<Case> cases() {
    // Numbers use a comma for decimals and dots for thousands, though "1,234.5" is also read as
    // 1234,5. Results print with a comma, up to ten significant digits, or in e-notation for large
    // and tiny values.
    return {
        // Numbers and formatting
        ok("  2+2  ", "4"),
        ok("0,1 + 0,2", "0,3"),
        ok("1/3", "0,3333333333"),
        ok("2/3", "0,6666666667"),
        ok("10/4", "2,5"),
        ok("1234567 * 10", "12345670"),
        ok("10^15", "1e15"),
        ok("999999999999999", "999999999999999"),
        ok("2^60", "1,152921505e18"),
        ok("1/10^10", "1e-10"),
        ok("0,000000001", "0,000000001"),
        ok("-0,5", "-0,5"),
        ok("0 * -1", "0"),
        ok("1.234 * 1000", "1234"),
        ok("1.234.567", "1234567"),
        ok("1.234,5", "1234,5"),
        ok("1,234.5", "1234,5"),
        ok(".5 + 1", "1,5"),
        fails("1e5", unexpected("e", 2)),
        fails("1,234,567", "Número inválido: “1,234,567”."),
        fails("1.5.3", "Número inválido: “1.5.3”."),
        fails("2.", unexpectedChar(".", 2)),
        fails("10^400", kOverflow),
        fails("10^308 * 10", kOverflow),

        // Operators, precedence and glyphs
        ok("3 * (4 + 5)", "27"),
        ok("2^3^2", "512"),
        ok("-2^2", "-4"),
        ok("2^-1", "0,5"),
        ok("--3", "3"),
        ok("+3", "3"),
        ok("7 − 2 – 1", "4"),
        ok("6 × 7 ÷ 2", "21"),
        ok("2 + 3 * 4 - 6 / 2", "11"),
        fails("(-8)^(1/3)", kNegativeSqrt),
        fails("5 / 0", kDivisionByZero),
        fails("*5", unexpected("*", 1)),
        fails("2 +", kUnexpectedEnd),
        fails("(", kUnexpectedEnd),
        fails("()", unexpected(")", 2)),
        fails("(1 2)", kMissingParen),
        fails("(1", kMissingParen),
        fails("1)", kMissingParen),
        fails("1 2", unexpected("2", 3)),
        fails("1, 5", unexpected(",", 2)),
        fails("2 ; 3", unexpected(";", 3)),
        fails("em 5", unexpected("em", 1)),
        fails("2 # 3", unexpectedChar("#", 3)),
        fails("x²", unexpectedChar("²", 2)),

        // Percent
        ok("15%", "15%", "= 0,15"),
        ok("15% de 340", "51"),
        ok("15% DE 340", "51"),
        ok("340 + 15%", "391"),
        ok("340 - 15%", "289"),
        ok("10% + 5%", "15%", "= 0,15"),
        ok("-5%", "-5%", "= -0,05"),
        ok("15% + 1", "1,15"),
        ok("2 km + 10%", "2,2 km"),
        ok("15% de 2 km", "0,3 km"),
        ok("100 / 50%", "200"),
        ok("0,1 em %", "10%", "= 0,1"),
        ok("0,25 em %", "25%", "= 0,25"),
        fails("(50%)%", kPercentMisuse),
        fails("340 de 15", kPercentMisuse),
        fails("5 km %", kPercentMisuse),
        fails("2 * 15% de 340", kPercentMisuse),
        fails("15% de 340 de 2", kPercentMisuse),
        fails("50%%", unexpected("%", 4)),
        fails("15% de 20 °C", kTemperatureOp),
        fails("5 km em %", "Não dá para converter comprimento em número puro."),

        // Conversions
        ok("5 km em m", "5000 m"),
        ok("1 km em m em cm", "100000 cm"),
        ok("5km em milhas", "3,106855961 milhas"),
        ok("5 km para milhas", "3,106855961 milhas"),
        ok("5 km -> milhas", "3,106855961 milhas"),
        ok("5 km → milhas", "3,106855961 milhas"),
        ok("km em m", "1000 m"),
        fails("5 em km", kNoUnit),
        fails("5 km em kg", "Não dá para converter comprimento em massa."),
        fails("5 km em", kUnexpectedEnd),
        fails("5 km em 3", unexpected("3", 9)),
        fails("5 km em xyz", unknown("xyz")),
        fails("5 km em e", unknown("e")),
        fails("5 km em m + 1", unexpected("+", 11)),
        fails("5 km −> m", unexpectedChar(">", 7)),

        // Length, mass, volume
        ok("5 KM", "5 km"),
        ok("5 Km", "5 km"),
        ok("3 Quilômetros", "3 km"),
        ok("2 pés", "2 ft"),
        ok("1 yd em ft", "3 ft"),
        ok("1 mm em cm", "0,1 cm"),
        ok("1 in em cm", "2,54 cm"),
        ok("2,54 cm em in", "1 pol"),
        ok("1 km + 500 m", "1,5 km"),
        ok("500 m + 1 km", "1500 m"),
        ok("6 km / 2", "3 km"),
        ok("2 * 3 km", "6 km"),
        ok("6 km / 2 km", "3"),
        ok("1 t em kg", "1000 kg"),
        ok("1 lb em g", "453,59237 g"),
        ok("1 kg em lb", "2,204622622 lb"),
        ok("1000 mg em g", "1 g"),
        ok("1 oz em g", "28,34952313 g"),
        ok("1 gal em l", "3,785411784 l"),
        ok("100 cl em ml", "1000 ml"),
        ok("3 quilos + 500 gramas", "3,5 kg"),
        fails("5 km + 3 kg", "Não dá para combinar comprimento com massa."),
        fails("5 km + 3", "Não dá para combinar comprimento com número puro."),
        fails("3 m * 2 m", kUnsupportedMultiplication),
        fails("10 / 2 s", kUnsupportedDivision),
        fails("5 kg / 2 l", kUnsupportedDivision),
        fails("(5 km) m", unexpected("m", 8)),
        fails("5 xyz", unknown("xyz")),
        fails("°", unknown("°")),
        fails("2 x", unknown("x")),
        fails("2 e", unexpected("e", 3)),
        fails("2 pi", unexpected("pi", 3)),
        fails("(5 km)^2", kPowerNeedsNumbers),

        // Time and compound time
        ok("2h30", "2,5 h", "= 2 h 30 min"),
        ok("2h30 + 45min", "3,25 h", "= 3 h 15 min"),
        ok("1h30min", "1,5 h", "= 1 h 30 min"),
        ok("5min20s", "5,333333333 min", "= 5 min 20 s"),
        ok("1 h", "1 h"),
        ok("59 s", "59 s"),
        ok("90 s", "90 s", "= 1 min 30 s"),
        ok("61,5 s", "61,5 s"),
        ok("1000000000 s", "1000000000 s"),
        ok("1 d", "1 dias", "= 1 d"),
        ok("1 d em h", "24 h", "= 1 d"),
        ok("1 sem em dias", "7 dias", "= 7 d"),
        ok("90 min em h", "1,5 h", "= 1 h 30 min"),
        ok("1500 ms", "1500 ms"),
        fails("2h 30", unexpected("30", 4)),
        fails("1h30min20s", unexpected("20", 8)),
        fails("1h30m", unexpected("m", 5)),

        // Temperature
        ok("72 F em C", "22,22222222 °C"),
        ok("0 °C em F", "32 °F"),
        ok("100 C em K", "373,15 K"),
        ok("0 K em C", "-273,15 °C"),
        ok("-40 °C em °F", "-40 °F"),
        ok("-5 °C", "-5 °C"),
        ok("20°C", "20 °C"),
        ok("20 ºC em kelvin", "293,15 K"),
        ok("abs(-5 °C)", "5 °C"),
        fails("20 °C + 5", kTemperatureOp),
        fails("20 °C * 2", kTemperatureOp),
        fails("20 °C / 2", kTemperatureOp),
        fails("20 °C em km", "Não dá para converter temperatura em comprimento."),

        // Data
        ok("1,5 GB em MB", "1500 MB"),
        ok("1 GiB em MB", "1073,741824 MB"),
        ok("1 MiB em KiB", "1024 KiB"),
        ok("1 TiB em GiB", "1024 GiB"),
        ok("1 PiB em TiB", "1024 TiB"),
        ok("1 PB em TB", "1000 TB"),
        ok("1 kB em B", "1000 B"),
        ok("5 mb", "5 MB"),
        ok("5 b", "5 B"),
        fails("5 Mb", kBits),
        fails("5 bits", kBits),
        fails("5 Bit", kBits),
        fails("1 GB em Kb", kBits),

        // Speed
        ok("100 km / 2 h", "50 km/h"),
        ok("1 km / h", "1 km/h"),
        ok("100 m / 10 s", "10 m/s"),
        ok("10 mi / 1 h", "10 mph"),
        ok("100 km / 50 km/h", "2 h"),
        ok("100 m / 5 m/s", "20 s"),
        ok("1852 m / 1 nós", "1 h"),
        ok("60 km/h * 2 h", "120 km"),
        ok("2 h * 60 km/h", "120 km"),
        ok("10 mph * 2 h", "20 milhas"),
        ok("10 nós em km/h", "18,52 km/h"),
        ok("5 m/s em km/h", "18 km/h"),
        ok("36 km/h em m/s", "10 m/s"),
        ok("1 kmh em m/s", "0,2777777778 m/s"),
        fails("100 km / 50 km / h", kUnsupportedDivision),
        fails("5 km / 0 h", kDivisionByZero),
        fails("5 km em km/h", "Não dá para converter comprimento em velocidade."),

        // Functions and constants
        ok("sqrt(144) + pi", "15,14159265"),
        ok("SQRT(4)", "2"),
        ok("Raiz(4)", "2"),
        ok("pow(2; 10)", "1024"),
        ok("pow(2, 3)", "8"),
        ok("abs(-3)", "3"),
        ok("floor(2,7)", "2"),
        ok("piso(-2,5)", "-3"),
        ok("ceil(2,1)", "3"),
        ok("teto(-2,5)", "-2"),
        ok("round(2,5)", "3"),
        ok("round(-2,5)", "-3"),
        ok("round(3,14159; 2)", "3,14"),
        ok("round(12,7%)", "13%", "= 0,13"),
        ok("round(2,6 km)", "3 km"),
        ok("floor(90 min em h)", "1 h"),
        ok("round(10^300; 12)", "1e300"),
        ok("π", "3,141592654"),
        ok("PI * 2", "6,283185307"),
        ok("e", "2,718281828"),
        fails("sqrt(-4)", kNegativeSqrt),
        fails("sqrt(4 km)", kPowerNeedsNumbers),
        fails("sqrt(25%)", kPowerNeedsNumbers),
        fails("pow(-8; 1/3)", kNegativeSqrt),
        fails("sqrt()", badArguments("sqrt", 1)),
        fails("Raiz(1; 2)", badArguments("raiz", 1)),
        fails("abs()", badArguments("abs", 1)),
        fails("floor(1; 2)", badArguments("floor", 1)),
        fails("ceil(1; 2)", badArguments("ceil", 1)),
        fails("pow(2,3)", badArguments("pow", 2)),
        fails("round()", badArguments("round", 2)),
        fails("round(1; 2; 3)", badArguments("round", 2)),
        fails("round(1,5; 13)", kNeedsInteger),
        fails("round(1,5; -1)", kNeedsInteger),
        fails("round(1,5; 1,5)", kNeedsInteger),
        fails("round(1,5; 2 km)", kNeedsInteger),
        fails("round(1; 10^30)", kNeedsInteger),
        fails("max(1)", unknown("max")),
        fails("sqrt 4", unknown("sqrt")),
        fails("sqrt(", kUnexpectedEnd),
        fails("sqrt(4", kMissingParen),
        fails("sqrt(4 5)", unexpected("5", 8)),
        fails("pow(2; )", unexpected(")", 8)),

        // Currencies
        fails("10 reais", kCurrency),
        fails("10 Dólares", kCurrency),
        fails("10 USD", kCurrency),
        fails("$10", kCurrency),
        fails("€", kCurrency),

        // Results too large to show in their unit
        fails("(10^307) m em mm", kOverflow),
        fails("10^307 em %", kOverflow),

        // Nesting limits
        ok(nestedParens(23), "1"),
        fails(nestedParens(24), kTooComplex),
        ok(nestedCalls(23), "1"),
        fails(nestedCalls(24), kTooComplex),
        ok(repeated("-", 46) + "1", "1"),
        fails(repeated("-", 47) + "1", kTooComplex),
        ok(repeated("1^", 46) + "1", "1"),
        fails(repeated("1^", 47) + "1", kTooComplex),

        // Length limit, counted in characters
        ok(sumOfLength(300), "150"),
        fails(sumOfLength(301), kTooLong),
        fails("1" + repeated(" ", 298) + "\U0001F600", unexpectedChar("\U0001F600", 300)),
        fails("1" + repeated(" ", 299) + "\U0001F600", kTooLong),
    };
}

// ASSERT_EQ on the kind guards the dereferences below, because result() and failureMessage()
// return null for other kinds. A mismatch ends the whole test and skips the remaining cases.
TEST(CalculatorEngineTest, ExpressionsGiveTheirTextsAndMessages) {
    for (const Case& c : cases()) {
        // This tags every failure below with its input, since one test body covers the whole
        // table.
        SCOPED_TRACE("input: " + c.input);
        const CalcOutcome outcome = CalculatorEngine::evaluate(c.input);
        ASSERT_EQ(outcome.kind(), c.kind);
        if (c.kind == Kind::value) {
            EXPECT_EQ(outcome.result()->text, c.shown);
            // A nullopt expectation fails here if the engine adds a detail line the case did not
            // list.
            EXPECT_EQ(outcome.result()->detail, c.detail);
        } else {
            // The table holds only value and failure cases, so in this branch the message pointer
            // is not null.
            EXPECT_EQ(*outcome.failureMessage(), c.shown);
        }
    }
}

TEST(CalculatorEngineTest, BlankInputIsEmpty) {
    // The list includes a no-break space, which must count as blank like ASCII whitespace; each
    // input must equal the single empty outcome.
    for (const char* input : {"", "   ", "\n\t ", "\u00A0"}) {
        EXPECT_EQ(CalculatorEngine::evaluate(input), CalcOutcome::empty()) << input;
    }
}

TEST(CalculatorEngineTest, ResultCarriesShownValueAndUnit) {
    const CalcOutcome miles = CalculatorEngine::evaluate("5km em milhas");
    ASSERT_NE(miles.result(), nullptr);
    // value is in the display unit, so it is about 3,1 miles and not 5000 base metres. The
    // tolerance covers the text being rounded while value keeps the full double.
    EXPECT_NEAR(miles.result()->value, 3.106855961, 1e-9);
    EXPECT_EQ(miles.result()->unitSymbol, "milhas");

    const CalcOutcome percent = CalculatorEngine::evaluate("15%");
    ASSERT_NE(percent.result(), nullptr);
    // For a percent, value holds the fraction 0.15, not the 15 shown in the text.
    EXPECT_DOUBLE_EQ(percent.result()->value, 0.15);
    EXPECT_EQ(percent.result()->unitSymbol, "%");

    const CalcOutcome celsius = CalculatorEngine::evaluate("72 F em C");
    ASSERT_NE(celsius.result(), nullptr);
    EXPECT_NEAR(celsius.result()->value, 22.2222222222, 1e-9);
    // The symbol is the catalogue's "°C", though the input wrote only "C".
    EXPECT_EQ(celsius.result()->unitSymbol, "\u00B0C");

    const CalcOutcome plain = CalculatorEngine::evaluate("15% de 340");
    ASSERT_NE(plain.result(), nullptr);
    EXPECT_DOUBLE_EQ(plain.result()->value, 51);
    // A plain number has no symbol, even when it was computed from a percent.
    EXPECT_EQ(plain.result()->unitSymbol, std::nullopt);
}

TEST(CalculatorEngineTest, EveryExampleEvaluates) {
    // This list runs parallel to examples, in the same order; the size check catches an example
    // added without an expected text.
    const std::vector<std::string> shown = {"3,25 h",  "51", "3,106855961 milhas", "22,22222222 °C",
                                            "1500 MB", "27", "15,14159265"};
    ASSERT_EQ(CalculatorEngine::examples.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const CalcOutcome outcome = CalculatorEngine::evaluate(CalculatorEngine::examples[i]);
        ASSERT_NE(outcome.result(), nullptr) << CalculatorEngine::examples[i];
        EXPECT_EQ(outcome.result()->text, shown[i]);
    }
}

}  // namespace
}  // namespace kelo
