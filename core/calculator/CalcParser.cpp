/*
 * Evaluates a token list by recursive descent, computing each value as its rule matches instead of
 * building a tree. The constructor folds each ident token's text once into keys_, so the
 * look-ahead helpers compare normalised words by index. The cursor index_ moves only when a token
 * is consumed. parseAll starts at parseConversion and descends through term, unary, power, postfix
 * and primary; parentheses and call arguments re-enter parseConversion. Value arithmetic goes to
 * CalcOps and function calls to CalcFunctions, and the static makeResult turns the final value
 * into display texts.
 */
#include "core/calculator/CalcParser.hpp"

#include "core/calculator/CalcCatalog.hpp"
#include "core/calculator/CalcFormat.hpp"
#include "core/calculator/CalcFunctions.hpp"
#include "core/calculator/CalcOps.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace kelo {

namespace {

// Counts one nesting level for as long as it lives, failures included.
class DepthLevel {
public:
    // The increment comes before any check, and the destructor undoes it on every return, so a
    // failure deep in the recursion still leaves depth_ balanced for the caller.
    explicit DepthLevel(int& depth) : depth_(depth) { ++depth_; }
    ~DepthLevel() { --depth_; }
    DepthLevel(const DepthLevel&) = delete;
    DepthLevel& operator=(const DepthLevel&) = delete;
    // This is checked after the increment, so the level that lifts depth_ to 49 fails.
    // parseConversion and parseUnary each hold one level, so a parenthesis costs two: 23 nested
    // pairs reach exactly 48.
    bool tooDeep() const { return depth_ > CalcParser::maxDepth; }

private:
    int& depth_;
};

// keyAt returns this by reference when it looks past the end, so the reference it hands out never
// dangles.
const std::string kNoKey;

// These operator words are never read as units or names, and they are refused where a value must
// start.
bool isKeyword(const std::string& key) {
    return key == "em" || key == "para" || key == "de";
}
// Constants are not units. readUnit leaves them unconsumed, so "2 pi" stops with "pi" unexpected
// and "5 km em e" reports an unknown name.
bool isConstant(const std::string& key) {
    return key == "e" || key == "pi" || key == "\u03C0";
}

}  // namespace

// keys_ runs parallel to tokens_, one entry per token and empty for every kind except ident, so
// keyAt indexes both with the same cursor.
CalcParser::CalcParser(std::vector<CalcToken> tokens) : tokens_(std::move(tokens)) {
    keys_.reserve(tokens_.size());
    for (const CalcToken& token : tokens_) {
        keys_.push_back(token.kind == CalcTokenKind::ident ? CalcCatalog::normalize(token.text) : std::string());
    }
}

// Returns null past the end, which lets nextIs and the two-token look-aheads run at the last token
// without their own bounds test.
const CalcToken* CalcParser::peek(std::size_t ahead) const {
    const std::size_t at = index_ + ahead;
    return at < tokens_.size() ? &tokens_[at] : nullptr;
}

bool CalcParser::nextIs(CalcTokenKind kind) const {
    const CalcToken* token = peek();
    return token && token->kind == kind;
}

// Past the end, or on a token that is not a word, this is an empty string, so comparing it with
// any word is false.
const std::string& CalcParser::keyAt(std::size_t ahead) const {
    const std::size_t at = index_ + ahead;
    return at < keys_.size() ? keys_[at] : kNoKey;
}

// "de" is absent here because it binds tighter and is handled inside parseTerm.
bool CalcParser::isConversionKeyword() const {
    if (nextIs(CalcTokenKind::arrow)) return true;
    if (!nextIs(CalcTokenKind::ident)) return false;
    const std::string& key = keyAt();
    return key == "em" || key == "para";
}

// Reads the token at the cursor without a bounds check; every caller has already ruled out the end
// of input.
CalcError CalcParser::unexpectedHere() const {
    const CalcToken& token = tokens_[index_];
    return CalcError::unexpected(token.text, token.position);
}

// A stray ")" after a complete expression, as in "1)", is reported as a missing parenthesis rather
// than as an unexpected token.
CalcExpected<CalcValue> CalcParser::parseAll() {
    CalcExpected<CalcValue> value = parseConversion();
    if (!value) return value;
    if (!atEnd()) {
        if (nextIs(CalcTokenKind::rparen)) return calcFailure(CalcError::Kind::missingParen);
        return calcFailure(unexpectedHere());
    }
    return value;
}

CalcExpected<CalcValue> CalcParser::parseConversion() {
    // Parentheses and call arguments re-enter here, so this level counts toward the nesting limit.
    DepthLevel level(depth_);
    if (level.tooDeep()) return calcFailure(CalcError::Kind::tooComplex);

    CalcExpected<CalcValue> first = parseTerm();
    if (!first) return first;
    CalcValue value = std::move(*first);

    while (nextIs(CalcTokenKind::plus) || nextIs(CalcTokenKind::minus)) {
        // This is read before ++index_ moves past the sign.
        const bool subtract = nextIs(CalcTokenKind::minus);
        ++index_;
        CalcExpected<CalcValue> right = parseTerm();
        if (!right) return right;
        // The sum folds left to right: "7 - 2 - 1" is (7 - 2) - 1 = 4.
        CalcExpected<CalcValue> sum = CalcOps::add(value, *right, subtract);
        if (!sum) return sum;
        value = std::move(*sum);
    }

    // Conversions run only after all sums and end this level, so "5 km em m + 1" leaves "+" for
    // parseAll to reject. Conversions do chain: "1 km em m em cm".
    while (isConversionKeyword()) {
        ++index_;
        CalcExpected<CalcValue> converted = convert(value);
        if (!converted) return converted;
        value = std::move(*converted);
    }
    return value;
}

CalcExpected<CalcValue> CalcParser::convert(const CalcValue& value) {
    if (atEnd()) return calcFailure(CalcError::Kind::unexpectedEnd);

    // "em %" turns a plain number into a percent without scaling it: 0.25 stays 0.25 and shows as
    // 25%. A value with a dimension fails, as in "5 km em %".
    if (nextIs(CalcTokenKind::percent)) {
        ++index_;
        if (value.hasDimension()) return calcFailure(CalcError::cannotConvert(value.dim, CalcDimension::none));
        CalcValue out = value;
        out.percentLiteral = true;
        return out;
    }

    CalcExpected<std::optional<CalcUnit>> unit = readUnit();
    if (!unit) return calcFailure(unit.error());
    // The base number is kept and only the display unit changes: "5 km em m" keeps 5000 base
    // metres and shows them in m.
    if (*unit) {
        const CalcUnit& target = **unit;
        if (!value.hasDimension()) return calcFailure(CalcError::Kind::noUnitToConvert);
        if (value.dim != target.dim) return calcFailure(CalcError::cannotConvert(value.dim, target.dim));
        CalcValue out = value;
        out.unit = target;
        out.percentLiteral = false;
        return out;
    }

    // readUnit gave no unit and did not fail: a keyword, a constant, a function name before "(",
    // or no word at all. Words are reported as unknown names; anything else, like "3" in "5 km em
    // 3", is unexpected.
    const CalcToken& token = tokens_[index_];
    if (token.kind == CalcTokenKind::ident) return calcFailure(CalcError::unknownName(token.text));
    return calcFailure(unexpectedHere());
}

CalcExpected<CalcValue> CalcParser::parseTerm() {
    CalcExpected<CalcValue> first = parseUnary();
    if (!first) return first;
    CalcValue value = std::move(*first);
    // Only a percent straight from the unary level may take "de": "2 * 15% de 340" is refused.
    bool leftIsPercent = value.percentLiteral;

    while (true) {
        // "de" multiplies the percent's fraction into the right operand and keeps the right side's
        // dimension and unit. For example, "15% de 2 km" is 0.15 × 2000 = 300 base metres, shown
        // as 0,3 km.
        if (nextIs(CalcTokenKind::ident) && keyAt() == "de") {
            ++index_;
            // A left side that is not a literal percent, as in "340 de 15", fails here.
            if (!leftIsPercent) return calcFailure(CalcError::Kind::percentMisuse);
            CalcExpected<CalcValue> right = parseUnary();
            if (!right) return right;
            // A share of a temperature is refused, as in "15% de 20 °C".
            if (right->isTemperature()) return calcFailure(CalcError::Kind::temperatureOp);
            CalcValue share = std::move(*right);
            share.number = value.number * share.number;
            share.percentLiteral = false;
            // This product does not go through CalcOps, so the finiteness check that CalcOps
            // applies is repeated here.
            if (!std::isfinite(share.number)) return calcFailure(CalcError::Kind::overflow);
            value = std::move(share);
        } else if (nextIs(CalcTokenKind::star) || nextIs(CalcTokenKind::slash)) {
            const bool divides = nextIs(CalcTokenKind::slash);
            ++index_;
            CalcExpected<CalcValue> right = parseUnary();
            if (!right) return right;
            CalcExpected<CalcValue> result =
                divides ? CalcOps::divide(value, *right) : CalcOps::multiply(value, *right);
            if (!result) return result;
            value = std::move(*result);
        } else {
            break;
        }
        // Once any operator is consumed, the left side is a computed value, so a second "de" in
        // "15% de 340 de 2" fails.
        leftIsPercent = false;
    }
    return value;
}

CalcExpected<CalcValue> CalcParser::parseUnary() {
    DepthLevel level(depth_);
    if (level.tooDeep()) return calcFailure(CalcError::Kind::tooComplex);

    // The operand goes through parsePower before it is negated, so "-2^2" is -(2^2) = -4. Each
    // sign adds a depth level: 46 leading signs reach 48, and 47 fail.
    if (nextIs(CalcTokenKind::minus)) {
        ++index_;
        CalcExpected<CalcValue> operand = parseUnary();
        if (!operand) return operand;
        return CalcOps::negate(*operand);
    }
    if (nextIs(CalcTokenKind::plus)) {
        ++index_;
        return parseUnary();
    }
    return parsePower();
}

CalcExpected<CalcValue> CalcParser::parsePower() {
    CalcExpected<CalcValue> base = parsePostfix();
    // Only one caret is taken here; a chain continues inside the exponent's parseUnary, so each
    // "1^" adds a level.
    if (!base || !nextIs(CalcTokenKind::caret)) return base;
    ++index_;
    // The exponent is a unary, so "2^-1" works and "2^3^2" is 2^(3^2).
    CalcExpected<CalcValue> exponent = parseUnary();
    if (!exponent) return exponent;
    return CalcOps::power(*base, *exponent);
}

CalcExpected<CalcValue> CalcParser::parsePostfix() {
    CalcExpected<CalcValue> primary = parsePrimary();
    if (!primary) return primary;
    const CalcValue& value = *primary;

    // Only a bare number takes "%"; a unit or an existing percent, as in "(50%)%", is refused. For
    // example, 15 becomes the fraction 0.15.
    if (nextIs(CalcTokenKind::percent)) {
        if (value.hasDimension() || value.percentLiteral) return calcFailure(CalcError::Kind::percentMisuse);
        ++index_;
        return CalcValue::percent(value.number / 100);
    }
    // A value that already carries a unit or a percent, as from parentheses, takes no unit word,
    // so "(5 km) m" leaves "m" for parseAll to reject.
    if (value.hasDimension() || value.percentLiteral) return primary;

    CalcExpected<std::optional<CalcUnit>> unit = readUnit();
    if (!unit) return calcFailure(unit.error());
    if (!*unit) return primary;

    const CalcUnit& u = **unit;
    // The quantity is stored in the base unit from the start; the unit that was read stays as the
    // display unit.
    const CalcValue quantity = CalcValue::measure(u.base(value.number), u);
    if (!std::isfinite(quantity.number)) return calcFailure(CalcError::Kind::overflow);
    CalcExpected<CalcValue> composed = composeTime(quantity, u);
    if (!composed) return composed;
    // A percent sign after a measure, as in "5 km %", is refused here instead of being left for
    // the caller.
    if (nextIs(CalcTokenKind::percent)) return calcFailure(CalcError::Kind::percentMisuse);
    return composed;
}

// The order matters. Keywords come first, then glued compound units, then bit spellings before the
// catalogue, then function names, units and constants; only after all of them does an unknown word
// fail.
CalcExpected<std::optional<CalcUnit>> CalcParser::readUnit() {
    if (!nextIs(CalcTokenKind::ident)) return std::optional<CalcUnit>();
    const CalcToken& token = tokens_[index_];
    const std::string& key = keyAt();
    if (isKeyword(key)) return std::optional<CalcUnit>();

    // "km/h" and "m/s" only when written without spaces.
    const CalcToken* slash = peek(1);
    const CalcToken* second = peek(2);
    // With any space, as in "50 km / h", the slash stays a division.
    if (slash && second && slash->kind == CalcTokenKind::slash && !slash->spaceBefore &&
        second->kind == CalcTokenKind::ident && !second->spaceBefore) {
        // If the glued pair is not a catalogue entry, reading falls through to the first word
        // alone.
        if (const CalcUnit* compound = CalcCatalog::unit(key + "/" + keyAt(2))) {
            index_ += 3;
            return std::optional<CalcUnit>(*compound);
        }
    }

    // This checks the raw text, not the folded key, so "5 Mb" fails as bits while "5 mb" reads as
    // MB.
    if (CalcCatalog::isBitsSpelling(token.text)) return calcFailure(CalcError::Kind::bits);

    const CalcToken* after = peek(1);
    // A function name followed by "(" is left for parsePrimary to call.
    if (after && after->kind == CalcTokenKind::lparen && CalcFunctions::names().count(key)) {
        return std::optional<CalcUnit>();
    }
    if (const CalcUnit* unit = CalcCatalog::unit(key)) {
        ++index_;
        return std::optional<CalcUnit>(*unit);
    }
    if (isConstant(key)) return std::optional<CalcUnit>();
    return calcFailure(CalcError::unknownName(token.text));
}

// Composition happens only after h or min, and only when a number follows with no space. For
// example, "2h30" adds 30 × 60 to 7200 s, giving 9000 s shown as 2,5 h; "2h 30" is left alone.
CalcExpected<CalcValue> CalcParser::composeTime(CalcValue value, const CalcUnit& unit) {
    // Both units are looked up once, on first use, and held by reference.
    static const CalcUnit& hours = CalcCatalog::unitWithSymbol("h");
    static const CalcUnit& minutes = CalcCatalog::unitWithSymbol("min");
    const bool afterHours = unit == hours;
    if (!afterHours && unit != minutes) return value;

    const CalcToken* amount = peek();
    if (!amount || amount->kind != CalcTokenKind::number || amount->spaceBefore) return value;
    ++index_;
    // "2h30" and "1h30min": the sub-unit word may follow, glued.
    const std::string subKey = afterHours ? "min" : "s";
    const CalcToken* word = peek();
    // The sub-unit word is taken only when it is the expected one, so "1h30m" leaves "m" behind.
    // No second composition follows, so "1h30min20s" stops at "20".
    if (word && word->kind == CalcTokenKind::ident && !word->spaceBefore && keyAt() == subKey) ++index_;

    value.number += amount->number * (afterHours ? 60.0 : 1.0);
    if (!std::isfinite(value.number)) return calcFailure(CalcError::Kind::overflow);
    return value;
}

CalcExpected<CalcValue> CalcParser::parsePrimary() {
    if (atEnd()) return calcFailure(CalcError::Kind::unexpectedEnd);
    const CalcToken& token = tokens_[index_];

    switch (token.kind) {
        case CalcTokenKind::number:
            ++index_;
            return CalcValue::plain(token.number);
        case CalcTokenKind::lparen: {
            ++index_;
            CalcExpected<CalcValue> inner = parseConversion();
            if (!inner) return inner;
            if (!nextIs(CalcTokenKind::rparen)) return calcFailure(CalcError::Kind::missingParen);
            ++index_;
            return inner;
        }
        case CalcTokenKind::ident:
            break;
        default:
            return calcFailure(unexpectedHere());
    }

    const std::string& key = keyAt();
    // A keyword cannot start a value, as in "em 5".
    if (isKeyword(key)) return calcFailure(unexpectedHere());
    const CalcToken* after = peek(1);
    // A function name becomes a call only when "(" follows; "sqrt 4" ends as an unknown name
    // through readUnit.
    if (after && after->kind == CalcTokenKind::lparen && CalcFunctions::names().count(key)) {
        const std::string name = key;
        ++index_;
        return parseCall(name);
    }
    // Constants are matched before units, so these words never reach the catalogue from here.
    if (key == "pi" || key == "\u03C0") {
        ++index_;
        return CalcValue::plain(std::numbers::pi);
    }
    if (key == "e") {
        ++index_;
        return CalcValue::plain(std::numbers::e);
    }
    CalcExpected<std::optional<CalcUnit>> unit = readUnit();
    if (!unit) return calcFailure(unit.error());
    if (!*unit) return calcFailure(CalcError::unknownName(token.text));
    // A unit alone is one of it: "km em m" is 1000 m.
    return CalcValue::measure((*unit)->base(1), **unit);
}

// Each argument is a full conversion, so "floor(90 min em h)" works. Separators are ";" and ","
// tokens, and CalcFunctions::apply judges the argument count, including for an empty list.
CalcExpected<CalcValue> CalcParser::parseCall(const std::string& name) {
    ++index_;  // the "("
    std::vector<CalcValue> arguments;
    if (nextIs(CalcTokenKind::rparen)) {
        ++index_;
        return CalcFunctions::apply(name, arguments);
    }
    while (true) {
        CalcExpected<CalcValue> argument = parseConversion();
        if (!argument) return argument;
        arguments.push_back(std::move(*argument));
        // Input that ends inside the list, as in "sqrt(4", is reported as a missing parenthesis.
        if (atEnd()) return calcFailure(CalcError::Kind::missingParen);
        switch (tokens_[index_].kind) {
            case CalcTokenKind::semicolon:
            case CalcTokenKind::comma:
                ++index_;
                break;
            case CalcTokenKind::rparen:
                ++index_;
                return CalcFunctions::apply(name, arguments);
            default:
                // Two values without a separator, as in "sqrt(4 5)", stop here.
                return calcFailure(unexpectedHere());
        }
    }
}

CalcExpected<CalcResult> CalcParser::makeResult(const CalcValue& value) {
    const double n = value.number;
    if (!std::isfinite(n)) return calcFailure(CalcError::Kind::overflow);

    CalcResult result;
    if (value.percentLiteral) {
        const double percentage = n * 100;
        // A finite fraction can still overflow once scaled to a percent, as "10^307 em %" shows.
        if (!std::isfinite(percentage)) return calcFailure(CalcError::Kind::overflow);
        result.text = CalcFormat::number(percentage) + "%";
        result.detail = "= " + CalcFormat::number(n);
        result.value = n;
        result.unitSymbol = "%";
        return result;
    }
    if (value.hasDimension() && value.unit) {
        const CalcUnit& unit = *value.unit;
        const double shown = unit.shown(n);
        // A small display unit can push a finite base value past the double range.
        if (!std::isfinite(shown)) return calcFailure(CalcError::Kind::overflow);
        result.text = CalcFormat::number(shown) + " " + unit.symbol;
        result.value = shown;
        result.unitSymbol = unit.symbol;
        // A time also gets its spelled-out duration when one exists and differs from the main
        // text: "90 s" adds "= 1 min 30 s".
        if (value.dim == CalcDimension::time) {
            const std::optional<std::string> spelled = CalcFormat::compositeTime(n);
            if (spelled && *spelled != result.text) result.detail = "= " + *spelled;
        }
        return result;
    }
    // A plain number gets no detail line and no unit symbol.
    result.text = CalcFormat::number(n);
    result.value = n;
    return result;
}

}  // namespace kelo
