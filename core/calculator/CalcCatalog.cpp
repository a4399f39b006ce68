/*
 * Holds the calculator's fixed unit catalogue and the lookups built from it. One static list pairs
 * each unit with its spellings. units() and table() derive a list and a spelling map from it once,
 * on first use, and never change them, so the references and pointers they return stay valid.
 * isBitsSpelling() must see the word as typed, because normalize() would fold "Mb" into the
 * megabyte key "mb".
 */
#include "core/calculator/CalcCatalog.hpp"

#include "core/text/Folding.hpp"

#include <stdexcept>

namespace kelo::CalcCatalog {

namespace {

// Spellings are stored as written, so each must already be in normalised form.
struct Entry {
    CalcUnit unit;
    std::vector<std::string> spellings;
};

const std::vector<Entry>& entries() {
    using D = CalcDimension;
    // Factors are relative to the factor-1 row of each dimension (m, g, l, s, K, B, m/s), and only
    // Celsius and Fahrenheit carry an offset. Data has both decimal rows (KB = 1e3) and binary
    // rows (KiB = 1024).
    static const std::vector<Entry> list = {
        {{"mm", D::length, 0.001, 0}, {"mm", "milimetro", "milimetros"}},
        {{"cm", D::length, 0.01, 0}, {"cm", "centimetro", "centimetros"}},
        {{"m", D::length, 1, 0}, {"m", "metro", "metros"}},
        {{"km", D::length, 1000, 0}, {"km", "quilometro", "quilometros"}},
        {{"pol", D::length, 0.0254, 0}, {"in", "pol", "polegada", "polegadas"}},
        {{"ft", D::length, 0.3048, 0}, {"ft", "pe", "pes"}},
        {{"yd", D::length, 0.9144, 0}, {"yd", "jarda", "jardas"}},
        {{"milhas", D::length, 1609.344, 0}, {"mi", "milha", "milhas"}},
        {{"mg", D::mass, 0.001, 0}, {"mg", "miligrama", "miligramas"}},
        {{"g", D::mass, 1, 0}, {"g", "grama", "gramas"}},
        {{"kg", D::mass, 1000, 0}, {"kg", "quilo", "quilos", "quilograma", "quilogramas"}},
        {{"t", D::mass, 1000000, 0}, {"t", "ton", "tonelada", "toneladas"}},
        {{"lb", D::mass, 453.59237, 0}, {"lb", "lbs", "libra", "libras"}},
        {{"oz", D::mass, 28.349523125, 0}, {"oz", "onca", "oncas"}},
        {{"ml", D::volume, 0.001, 0}, {"ml", "mililitro", "mililitros"}},
        {{"cl", D::volume, 0.01, 0}, {"cl", "centilitro", "centilitros"}},
        {{"l", D::volume, 1, 0}, {"l", "litro", "litros"}},
        {{"gal", D::volume, 3.785411784, 0}, {"gal", "galao", "galoes"}},
        {{"ms", D::time, 0.001, 0}, {"ms", "milissegundo", "milissegundos"}},
        {{"s", D::time, 1, 0}, {"s", "seg", "segundo", "segundos"}},
        {{"min", D::time, 60, 0}, {"min", "minuto", "minutos"}},
        {{"h", D::time, 3600, 0}, {"h", "hr", "hora", "horas"}},
        {{"dias", D::time, 86400, 0}, {"d", "dia", "dias"}},
        {{"semanas", D::time, 604800, 0}, {"sem", "semana", "semanas"}},
        {{"\u00B0C", D::temperature, 1, 273.15}, {"c", "celsius"}},
        {{"\u00B0F", D::temperature, 5.0 / 9.0, 273.15 - 32.0 * 5.0 / 9.0}, {"f", "fahrenheit"}},
        {{"K", D::temperature, 1, 0}, {"k", "kelvin"}},
        {{"B", D::data, 1, 0}, {"b", "byte", "bytes"}},
        {{"KB", D::data, 1e3, 0}, {"kb"}},
        {{"MB", D::data, 1e6, 0}, {"mb"}},
        {{"GB", D::data, 1e9, 0}, {"gb"}},
        {{"TB", D::data, 1e12, 0}, {"tb"}},
        {{"PB", D::data, 1e15, 0}, {"pb"}},
        {{"KiB", D::data, 1024.0, 0}, {"kib"}},
        {{"MiB", D::data, 1048576.0, 0}, {"mib"}},
        {{"GiB", D::data, 1073741824.0, 0}, {"gib"}},
        {{"TiB", D::data, 1099511627776.0, 0}, {"tib"}},
        {{"PiB", D::data, 1125899906842624.0, 0}, {"pib"}},
        {{"m/s", D::speed, 1, 0}, {"m/s"}},
        {{"km/h", D::speed, 1 / 3.6, 0}, {"km/h", "kmh"}},
        {{"mph", D::speed, 0.44704, 0}, {"mph"}},
        {{"n\u00F3s", D::speed, 1852.0 / 3600.0, 0}, {"kn", "nos"}},
    };
    return list;
}

// A byte at or above 0x80 is part of a multi-byte UTF-8 sequence, so the word needs full folding.
bool isASCII(std::string_view word) {
    for (char c : word) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string normalize(std::string_view word) {
    // Only leading degree marks go: "°C" and "ºC" are "c", a mark inside stays.
    constexpr std::string_view degree = "\u00B0";
    constexpr std::string_view ordinal = "\u00BA";
    // Loops so that stacked marks, as in "°°c", all go; a lone "°" ends as the empty key.
    while (word.substr(0, degree.size()) == degree || word.substr(0, ordinal.size()) == ordinal) {
        word.remove_prefix(2);  // both marks take two bytes in UTF-8
    }
    if (isASCII(word)) {
        // Most words are plain ASCII; folding them is lower-casing.
        std::string out(word);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    // The tests expect this to turn "Milímetros" into "milimetros" and to drop a combining accent.
    return text::folded(word);
}

const std::vector<CalcUnit>& units() {
    static const std::vector<CalcUnit> list = [] {
        std::vector<CalcUnit> out;
        for (const Entry& entry : entries()) out.push_back(entry.unit);
        return out;
    }();
    return list;
}

const std::unordered_map<std::string, CalcUnit>& table() {
    static const std::unordered_map<std::string, CalcUnit> map = [] {
        std::unordered_map<std::string, CalcUnit> out;
        for (const Entry& entry : entries()) {
            // emplace leaves an existing key alone, so a spelling shared by two rows would keep
            // the earlier row.
            for (const std::string& spelling : entry.spellings) out.emplace(spelling, entry.unit);
        }
        return out;
    }();
    return map;
}

const CalcUnit* unit(const std::string& key) {
    const auto& map = table();
    const auto it = map.find(key);
    // A miss gives nullptr; a hit points into the static map, which is never modified.
    return it == map.end() ? nullptr : &it->second;
}

bool isBitsSpelling(std::string_view typedWord) {
    // Exact case: a capital K, M, G, T or P followed by a small b. "kb", "KB" and "kB" fall
    // through to the byte units.
    if (typedWord.size() == 2 && typedWord[1] == 'b') {
        const char first = typedWord[0];
        if (first == 'K' || first == 'M' || first == 'G' || first == 'T' || first == 'P') return true;
    }
    // Only "bit" and "bits" remain, in any case; other lengths, such as the five-byte "°bit", stop
    // here.
    if (typedWord.size() != 3 && typedWord.size() != 4) return false;
    std::string lower(typedWord);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower == "bit" || lower == "bits";
}

const CalcUnit& unitWithSymbol(std::string_view symbol) {
    for (const CalcUnit& u : units()) {
        if (u.symbol == symbol) return u;
    }
    // Reached only for a symbol that no row carries; the callers here pass fixed literals.
    throw std::logic_error("no calculator unit with that symbol");
}

CalcUnit lengthUnit(const std::optional<CalcUnit>& forSpeed) {
    // Looked up once, on the first call. Knots, any other speed and no speed at all give metres.
    static const CalcUnit& kmh = unitWithSymbol("km/h");
    static const CalcUnit& mph = unitWithSymbol("mph");
    static const CalcUnit& km = unitWithSymbol("km");
    static const CalcUnit& miles = unitWithSymbol("milhas");
    static const CalcUnit& metre = unitWithSymbol("m");
    if (forSpeed && *forSpeed == kmh) return km;
    if (forSpeed && *forSpeed == mph) return miles;
    return metre;
}

// Returns a copy of the catalogue row, so it compares equal to the table's entry.
CalcUnit speedUnit(const std::optional<CalcUnit>& forLength) {
    static const CalcUnit& km = unitWithSymbol("km");
    static const CalcUnit& miles = unitWithSymbol("milhas");
    static const CalcUnit& kmh = unitWithSymbol("km/h");
    static const CalcUnit& mph = unitWithSymbol("mph");
    static const CalcUnit& metresPerSecond = unitWithSymbol("m/s");
    if (forLength && *forLength == km) return kmh;
    if (forLength && *forLength == miles) return mph;
    return metresPerSecond;
}

}  // namespace kelo::CalcCatalog
