/*
 * Builds the diagnostic report lines for the system now-playing reader, along with the text
 * helpers they use. Captured adapter output is trimmed, then passes through UTF-8 repair, key
 * redaction, joining onto one line and a grapheme limit, in that order. Because redaction runs
 * first, each omitted count measures the original value. shortPath replaces a home folder prefix
 * with "~". lines reads one Input snapshot and emits a fixed sequence of labelled lines.
 */
#include "core/nowplaying/SystemNowPlayingReport.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo::SystemNowPlayingReport {

namespace {

constexpr std::string_view kLineMark = " \u23CE ";

// What "." refuses in the redaction pattern: the line terminators.
bool isLineTerminator(char32_t c) {
    // LF, VT, FF, CR, NEL and the Unicode line and paragraph separators.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Lengths are counted in UTF-16 code units, as the pattern would count them, so a code point above
// 0xFFFF counts 2.
std::size_t utf16Units(char32_t c) {
    return c > 0xFFFF ? 2 : 1;
}

// Steps one code point at a time and returns the index of the first non-white-space code point, or
// the end of the text.
std::size_t skipWhiteSpace(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        std::size_t next = i;
        const char32_t c = text::decodeCodePoint(text, next);
        if (!text::isInSet(c, text::WhitespaceSet::unicodeWhiteSpace)) break;
        i = next;
    }
    return i;
}

// A hand-written form of the pattern "KEY"\s*:\s*"((?:[^"\\]|\\.)*)": the same
// matches, found left to right, each group's content replaced. Scanning bytes
// keeps it linear and spares a UTF-16 copy of megabytes of output.
std::string redactKey(std::string_view text, std::string_view key) {
    // The quotes in needle keep a key from matching inside a longer key's name.
    const std::string needle = "\"" + std::string(key) + "\"";
    std::string out;
    std::size_t copied = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t at = text.find(needle, pos);
        if (at == std::string_view::npos) break;
        // The next search starts one byte past this hit, so a candidate without a colon or an
        // opening quote is skipped without missing later hits.
        pos = at + 1;
        std::size_t i = skipWhiteSpace(text, at + needle.size());
        if (i >= text.size() || text[i] != ':') continue;
        i = skipWhiteSpace(text, i + 1);
        if (i >= text.size() || text[i] != '"') continue;
        const std::size_t start = ++i;
        // units counts the content, escapes included. In "title":"a\nb" the content a\nb counts 1
        // + 2 + 1 = 4, which gives "<omitido 4 car.>".
        std::size_t units = 0;
        bool closed = false;
        while (i < text.size()) {
            if (text[i] == '"') {
                closed = true;
                break;
            }
            if (text[i] == '\\') {
                std::size_t next = i + 1;
                // A trailing backslash, or one before a line terminator, stops the scan unclosed,
                // so the match is dropped.
                if (next >= text.size()) break;
                const char32_t escaped = text::decodeCodePoint(text, next);
                if (isLineTerminator(escaped)) break;
                units += 1 + utf16Units(escaped);
                i = next;
                continue;
            }
            std::size_t next = i;
            units += utf16Units(text::decodeCodePoint(text, next));
            i = next;
        }
        // An unterminated value is kept as it is, and the search resumes one byte after the key.
        if (!closed) continue;
        // This copies up to and including the opening quote. copied then points at the closing
        // quote, which stays in the untouched remainder.
        out.append(text.substr(copied, start - copied));
        out += "<omitido " + text::formatUnsigned(units) + " car.>";
        copied = i;
        pos = i + 1;
    }
    // copied stays 0 only if nothing was replaced, since after any replacement it is at least 1.
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

// Every line break (CR LF as one) becomes " ⏎ ", so the text stays on one line.
std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // ASCII bytes are handled directly, and only multi-byte sequences are decoded, to catch
        // NEL and the two separators.
        if (byte < 0x80) {
            if (byte >= 0x0A && byte <= 0x0D) {
                // CR LF becomes one mark, so "a\r\nb" gives one mark between a and b, not two.
                if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += kLineMark;
            } else {
                out.push_back(static_cast<char>(byte));
            }
            ++i;
            continue;
        }
        std::size_t next = i;
        const char32_t c = text::decodeCodePoint(text, next);
        if (isLineTerminator(c)) {
            out += kLineMark;
        } else {
            out.append(text.substr(i, next - i));
        }
        i = next;
    }
    return out;
}

std::string cutToLimit(std::string text, std::size_t limit) {
    // Text within the limit, counted in grapheme clusters, is returned unchanged. Longer text
    // keeps limit graphemes plus the dropped count: 12 graphemes with a limit of 10 gives the
    // first 10 and "… (+2 car.)".
    if (!text::hasMoreGraphemesThan(text, limit)) return text;
    const std::size_t total = text::graphemeCount(text);
    return text::graphemePrefix(text, limit) + "\u2026 (+" + text::formatUnsigned(total - limit) + " car.)";
}

std::string validUTF8(std::string_view text) {
    // Invalid bytes are repaired so that later decoding sees well-formed UTF-8.
    return text::isValidUTF8(text) ? std::string(text) : text::repairedUTF8(text);
}

}  // namespace

std::string redact(std::string_view text) {
    std::string result = validUTF8(text);
    // Each key is applied in turn to the previous result.
    for (const std::string_view key : redactedKeys) result = redactKey(result, key);
    return result;
}

std::string captured(std::string_view output) {
    const std::string trimmed = text::trimmed(validUTF8(output), text::WhitespaceSet::whitespacesAndNewlines);
    // Empty or white-space-only output gets a fixed placeholder instead of an empty field.
    if (trimmed.empty()) return "(vazio)";
    return cutToLimit(oneLine(redact(trimmed)), maxCaptured);
}

std::string truncate(std::string_view text, std::size_t limit) {
    // Like captured, but without trimming, redaction or the placeholder.
    return cutToLimit(oneLine(validUTF8(text)), limit);
}

std::string shortPath(std::string_view path, std::string_view home) {
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.empty() || home == "/" || !path.starts_with(home)) return std::string(path);
    // Only a whole folder name: "/home/ana2" is not inside "/home/ana".
    const std::string_view rest = path.substr(home.size());
    if (!rest.empty() && rest.front() != '/') return std::string(path);
    return "~" + std::string(rest);
}

std::vector<std::string> lines(const Input& input) {
    using text::formatInteger;
    std::vector<std::string> out;
    out.push_back(std::string("Ligado: ") + (input.enabled ? "sim (padrão; não pede permissão)" : "não"));
    out.push_back("Linux: " + input.macOS);
    out.push_back("Adaptador: " + input.adapterVersion + " em " + input.adapterPath +
                  (input.adapterPlace.empty() ? std::string() : " (" + input.adapterPlace + ")"));
    out.push_back("Estado do stream: " + input.status.label());
    out.push_back("Comando do stream: " + input.streamCommand);
    out.push_back("Linhas recebidas: " + formatInteger(input.streamLines) + " (inválidas: " +
                  formatInteger(input.invalidLines) + "); reinícios: " + formatInteger(input.restartCount));
    if (input.lastEventAt) {
        const double seconds = secondsBetween(*input.lastEventAt, input.now);
        // A gap of zero or less, or one checkedInt64 cannot hold, prints 0.
        const std::int64_t whole = seconds > 0 ? checkedInt64(seconds).value_or(0) : 0;
        out.push_back("Último evento: há " + formatInteger(whole) + " s");
    } else {
        out.emplace_back("Último evento: nenhum");
    }
    if (input.electedApp) {
        // A missing electedIsPlaying reads as paused.
        out.push_back("App eleito pelo sistema: " + *input.electedApp + " (" +
                      (input.electedIsPlaying.value_or(false) ? "tocando" : "pausado") + ")");
    } else {
        out.emplace_back("App eleito pelo sistema: nenhum");
    }
    out.push_back("Falhas de controle (send): " + formatInteger(input.sendFailures));
    out.push_back("stderr do stream (truncado): " + captured(input.streamStderr));
    if (const auto& run = input.lastRun) {
        out.push_back("Último teste, comando: " + run->command);
        std::string exit = "Último teste, saída: ";
        // A run that never launched prints no exit code, and the duration always prints with two
        // decimals.
        exit += run->launchError ? std::string("não iniciou") : formatInteger(run->exitCode);
        if (run->timedOut) exit += " (estourou o tempo)";
        exit += "; " + text::formatFixed(run->seconds, 2) + " s";
        out.push_back(std::move(exit));
        // stdout goes through captured, so the values of redactedKeys are masked.
        out.push_back("Último teste, stdout (truncado, sem título/artista/capa): " + captured(run->standardOutput));
        out.push_back("Último teste, stderr (truncado): " + captured(run->standardError));
    } else {
        out.emplace_back(R"(Último teste: ainda não rodou (use "Testar Now Playing"))");
    }
    // The verdict line appears only once a verdict exists.
    if (input.lastVerdict) out.push_back("Health-check (get real): " + input.lastVerdict->text());
    // The adapter here is Kelo's own MPRIS reader; it has no self-test of its own.
    out.emplace_back("Obs.: o veredito vem do `get` do adaptador (leitura MPRIS no barramento de sessão). Causa de "
                     "falhas no Linux: NÃO confirmada.");
    return out;
}

}  // namespace kelo::SystemNowPlayingReport
