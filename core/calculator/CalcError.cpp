/*
 * Gives calculator errors their data and their Portuguese wording. Dimension names go both ways
 * through one eight-row table, so toString and calcDimensionFromString stay inverse, while
 * nameWithArticle supplies the separate words shown in messages. Each factory starts from
 * of(kind), which leaves unused fields at their defaults so that defaulted equality compares
 * errors only by what they carry. It then fills in the text, number or dimension pair that its
 * message reads. message() switches on the kind and builds the sentence from those fields.
 */
#include "core/calculator/CalcError.hpp"

#include "core/calculator/CalcLexer.hpp"
#include "core/text/NumberText.hpp"

#include <array>
#include <utility>

namespace kelo {

namespace {

// Eight rows, one per enumerator; these are machine strings, distinct from the Portuguese names
// below.
constexpr std::array<std::pair<CalcDimension, std::string_view>, 8> kDimensionNames = {{
    {CalcDimension::none, "none"},
    {CalcDimension::length, "length"},
    {CalcDimension::mass, "mass"},
    {CalcDimension::volume, "volume"},
    {CalcDimension::time, "time"},
    {CalcDimension::temperature, "temperature"},
    {CalcDimension::data, "data"},
    {CalcDimension::speed, "speed"},
}};

// Positions, argument counts and the length limit are all printed through text::formatInteger.
std::string decimal(int value) {
    return text::formatInteger(value);
}

}  // namespace

std::string_view toString(CalcDimension dimension) {
    for (const auto& [dim, name] : kDimensionNames) {
        if (dim == dimension) return name;
    }
    // Reached only for a value outside the enumerators; it falls back to the plain-number name.
    return "none";
}

std::optional<CalcDimension> calcDimensionFromString(std::string_view raw) {
    for (const auto& [dim, name] : kDimensionNames) {
        // Exact, case-sensitive match: "Length" gives nothing.
        if (name == raw) return dim;
    }
    return std::nullopt;
}

std::string_view nameWithArticle(CalcDimension dimension) {
    switch (dimension) {
        case CalcDimension::none:
            return "número puro";
        case CalcDimension::length:
            return "comprimento";
        case CalcDimension::mass:
            return "massa";
        case CalcDimension::volume:
            return "volume";
        case CalcDimension::time:
            return "tempo";
        case CalcDimension::temperature:
            return "temperatura";
        case CalcDimension::data:
            return "dados";
        case CalcDimension::speed:
            return "velocidade";
    }
    // Serves only a value outside the enumerators.
    return "número puro";
}

CalcError CalcError::unexpectedChar(std::string character, int position) {
    CalcError e = of(Kind::unexpectedChar);
    e.text = std::move(character);
    // The position is stored as given and printed without adjustment, so callers must pass the
    // 1-based value.
    e.number = position;
    return e;
}

CalcError CalcError::invalidNumber(std::string text) {
    CalcError e = of(Kind::invalidNumber);
    e.text = std::move(text);
    return e;
}

CalcError CalcError::unknownName(std::string word) {
    CalcError e = of(Kind::unknownName);
    e.text = std::move(word);
    return e;
}

CalcError CalcError::unexpected(std::string tokenText, int position) {
    CalcError e = of(Kind::unexpected);
    e.text = std::move(tokenText);
    e.number = position;
    return e;
}

CalcError CalcError::incompatible(CalcDimension a, CalcDimension b) {
    CalcError e = of(Kind::incompatible);
    // The order is kept: the message names first, then second.
    e.first = a;
    e.second = b;
    return e;
}

CalcError CalcError::cannotConvert(CalcDimension from, CalcDimension to) {
    CalcError e = of(Kind::cannotConvert);
    e.first = from;
    e.second = to;
    return e;
}

CalcError CalcError::badArguments(std::string function, int expected) {
    CalcError e = of(Kind::badArguments);
    e.text = std::move(function);
    e.number = expected;
    return e;
}

CalcError CalcError::needsInteger(std::string function) {
    CalcError e = of(Kind::needsInteger);
    e.text = std::move(function);
    return e;
}

// Starts from a default CalcError, whose kind defaults to overflow, so every factory sets kind
// through here.
CalcError CalcError::of(Kind kind) {
    CalcError e;
    e.kind = kind;
    return e;
}

// Example: incompatible(length, mass) reads "Não dá para combinar comprimento com massa.";
// badArguments with 2 reads "… espera 2 argumento(s). …".
std::string CalcError::message() const {
    switch (kind) {
        case Kind::unexpectedChar:
            return "Não entendi o caractere “" + text + "” (posição " + decimal(number) + ").";
        case Kind::invalidNumber:
            return "Número inválido: “" + text + "”.";
        case Kind::unknownName:
            return "Não conheço “" + text + "”.";
        case Kind::unexpected:
            return "Não entendi “" + text + "” (posição " + decimal(number) + ").";
        case Kind::incompatible:
            return "Não dá para combinar " + std::string(nameWithArticle(first)) + " com " +
                   std::string(nameWithArticle(second)) + ".";
        case Kind::cannotConvert:
            return "Não dá para converter " + std::string(nameWithArticle(first)) + " em " +
                   std::string(nameWithArticle(second)) + ".";
        case Kind::badArguments:
            return text + " espera " + decimal(number) +
                   " argumento(s). Separe com ponto e vírgula (;) ou vírgula seguida de espaço.";
        case Kind::needsInteger:
            return text + " pede um número inteiro nas casas decimais.";
        case Kind::tooLong:
            // The limit comes from CalcLexer::maxCharacters, so changing the lexer's limit updates
            // this message too.
            return "Conta longa demais (limite de " + decimal(CalcLexer::maxCharacters) + " caracteres).";
        case Kind::tooComplex:
            return "Conta complicada demais: reduza os parênteses aninhados.";
        case Kind::currency:
            return "Moedas não são suportadas: o Kelo não consulta cotações (nada sai do Mac).";
        case Kind::bits:
            return "Bits (Mb, Kb, Gb) não são suportados: use bytes (MB, KB, GB).";
        case Kind::unexpectedEnd:
            return "A conta terminou antes da hora: falta um número ou parêntese.";
        case Kind::missingParen:
            return "Faltou fechar um parêntese.";
        case Kind::divisionByZero:
            return "Divisão por zero.";
        case Kind::noUnitToConvert:
            return "Só dá para converter valores com unidade (ex.: 5 km em milhas).";
        case Kind::negativeSqrt:
            return "Raiz quadrada de número negativo não existe.";
        case Kind::overflow:
            return "O resultado não é um número válido ou ficou grande demais.";
        case Kind::temperatureOp:
            return "Temperatura não entra em contas: só converta (ex.: 72 F em C).";
        case Kind::unsupportedMultiplication:
            return "Multiplicar duas medidas não é suportado (exceto velocidade × tempo).";
        case Kind::unsupportedDivision:
            return "Essa divisão de medidas não é suportada (só medida ÷ número, medida ÷ mesma medida, "
                   "comprimento ÷ tempo).";
        case Kind::percentMisuse:
            return "Use porcentagem assim: 15% de 340, 340 + 15% ou 15%.";
        case Kind::powerNeedsNumbers:
            return "Potência e raiz só funcionam com números sem unidade.";
    }
    // The same sentence as overflow, for a kind value outside the enumerators.
    return "O resultado não é um número válido ou ficou grande demais.";
}

}  // namespace kelo
