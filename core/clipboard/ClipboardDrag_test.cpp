/*
 * Table-driven checks of the drag rules: format sniffing and the format names, naming text files
 * and the sanitize limits, planning for each content kind, path containment, expiry of temp
 * entries, the temp folder and cache keys, and the types and offers a plan yields. Two helpers
 * build byte buffers, one from integer values and one by laying ASCII tags at offsets over zero
 * padding.
 */
#include "core/clipboard/ClipboardDrag.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using F = ClipboardDragImageFormat;

// Narrows each int to one byte, so signatures can be written as plain integer lists.
Bytes dragBytes(std::initializer_list<int> values) {
    Bytes out;
    for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Writes text at offset `at` into base, first growing it with zero bytes when it is too short;
// nesting calls lays several tags in one buffer, e.g. ascii("WEBP", 8, ascii("RIFF")) gives
// "RIFF", four zero bytes, then "WEBP".
Bytes ascii(std::string_view text, std::size_t at = 0, Bytes base = {}) {
    if (base.size() < at + text.size()) base.resize(at + text.size(), 0);
    std::copy(text.begin(), text.end(), base.begin() + static_cast<std::ptrdiff_t>(at));
    return base;
}

TEST(ClipboardDragTest, Sniff) {
    const struct {
        const char* name;
        Bytes data;
        std::optional<F> format;
    } cases[] = {
        {"png", dragBytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}), F::png},
        {"png, 7 bytes", dragBytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A}), std::nullopt},
        {"jpeg", dragBytes({0xFF, 0xD8, 0xFF, 0xE0}), F::jpeg},
        {"jpeg, 3 bytes", dragBytes({0xFF, 0xD8, 0xFF}), F::jpeg},
        {"gif", ascii("GIF89a"), F::gif},
        {"tiff II", dragBytes({0x49, 0x49, 0x2A, 0x00}), F::tiff},
        {"tiff MM", dragBytes({0x4D, 0x4D, 0x00, 0x2A, 1}), F::tiff},
        {"webp", ascii("WEBP", 8, ascii("RIFF")), F::webp},
        {"riff without webp", ascii("WAVE", 8, ascii("RIFF")), std::nullopt},
        {"heic", ascii("heic", 8, ascii("ftyp", 4)), F::heic},
        {"mif1", ascii("mif1", 8, ascii("ftyp", 4)), F::heic},
        {"heic, 11 bytes", ascii("hei", 8, ascii("ftyp", 4)), std::nullopt},
        {"mp4 brand", ascii("isom", 8, ascii("ftyp", 4)), std::nullopt},
        {"empty", {}, std::nullopt},
        {"text", ascii("hello world!"), std::nullopt},
    };
    // Each case names itself on failure. Buffers too short for their signature (7 PNG bytes, an
    // 11-byte HEIC header) must not match, and an ftyp header with a brand outside the HEIC list
    // stays unknown.
    for (const auto& c : cases) EXPECT_EQ(ClipboardDrag::sniff(c.data), c.format) << c.name;
    // Round trip: each format's raw value parses back to the same format.
    for (const auto format : allClipboardDragImageFormats) {
        EXPECT_EQ(clipboardDragImageFormatFromString(toString(format)), format);
    }
    EXPECT_EQ(fileExtension(F::jpeg), "jpg");
    EXPECT_EQ(mimeType(F::webp), "image/webp");
}

// The first case traces the whole path: two empty lines are skipped, the third is trimmed, and
// ':', '/' and '?' are separators, giving "Relatório 2024 05 (final)". Vertical tab, U+0085 and
// U+2029 end a line like a newline, leaving "a". "../../etc/passwd" loses its slashes and its
// leading stops, while an inner dot as in "nota.md" survives.
TEST(ClipboardDragTest, TextFileNames) {
    const struct {
        std::string text;
        std::string name;
    } cases[] = {
        {"\n\nRelatório: 2024/05 (final)?   \nresto", "Relatório 2024 05 (final).txt"},
        {"\r\n  \t\r\n  Lista de compras\u2028leite", "Lista de compras.txt"},
        {"a\u000bb", "a.txt"},
        {"a\u0085b", "a.txt"},
        {"a\u2029b", "a.txt"},
        {"...:::///...", "Texto do Kelo.txt"},
        {"   ", "Texto do Kelo.txt"},
        {"", "Texto do Kelo.txt"},
        {"um\ttab  e\u00a0espaços", "um tab e espaços.txt"},
        {"<script>alert(1)</script>", "script alert(1) script.txt"},
        {"../../etc/passwd", "etc passwd.txt"},
        {".bashrc", "bashrc.txt"},
        {"nota.md", "nota.md.txt"},
        {"x\x01y\x7fz", "x y z.txt"},
        // The first line is cut to 40 characters before it is cleaned.
        {std::string(45, 'a'), std::string(40, 'a') + ".txt"},
        {std::string(39, 'a') + "::b", std::string(39, 'a') + ".txt"},
        {"é\u0301" + std::string(45, 'b'), "é\u0301" + std::string(39, 'b') + ".txt"},
    };
    // In "39 a then ::b" the 40-character cut keeps one colon, and as a trailing separator it is
    // dropped, so 'b' never appears. In the last case, é plus the combining accent is one
    // character, so 39 'b' follow it within the 40.
    for (const auto& c : cases) EXPECT_EQ(ClipboardDrag::textFileName(c.text), c.name) << c.text;
}

TEST(ClipboardDragTest, SanitizeCuts) {
    // 70 characters are cut to the 60-character cap.
    EXPECT_EQ(ClipboardDrag::sanitize(std::string(70, 'x'), "f"), std::string(60, 'x'));
    // A cut that ends in spaces or full stops is trimmed again.
    EXPECT_EQ(ClipboardDrag::sanitize(std::string(58, 'x') + " .yy", "f"), std::string(58, 'x'));
    // " . " trims to nothing, so the fallback is returned.
    EXPECT_EQ(ClipboardDrag::sanitize(" . ", "Kelo"), "Kelo");
    // A name that is already acceptable passes unchanged, inner spaces and full stops included.
    EXPECT_EQ(ClipboardDrag::sanitize("Imagem do Kelo 2024-05-01 14.05.09.jpg", "Kelo"),
              "Imagem do Kelo 2024-05-01 14.05.09.jpg");
    // Many-byte characters: never more than a Linux file name holds, never half a character.
    std::string family;
    // Each family emoji is one 25-byte cluster; 60 of them pass the character cap but total 1500
    // bytes, so the byte cap keeps 10 whole clusters, 250 bytes.
    for (int i = 0; i < 60; ++i) family += "👨‍👩‍👧‍👦";
    const auto name = ClipboardDrag::sanitize(family, "Kelo");
    EXPECT_LE(name.size(), ClipboardDrag::maxNameBytes);
    EXPECT_TRUE(text::isValidUTF8(name));
    EXPECT_EQ(name.size() % std::string("👨‍👩‍👧‍👦").size(), 0u);
    // textFileName has 4 fewer bytes for the name, so ".txt" still fits within the limit.
    const auto textName = ClipboardDrag::textFileName(family);
    EXPECT_LE(textName.size(), ClipboardDrag::maxNameBytes);
    EXPECT_TRUE(textName.ends_with(".txt"));
    // One character bigger than a whole file name leaves the fallback.
    std::string zalgo = "a";
    // One 'a' with 200 combining accents is a single 401-byte character, too big for 255 bytes, so
    // nothing is left but the fallback.
    for (int i = 0; i < 200; ++i) zalgo += "\u0301";
    EXPECT_EQ(ClipboardDrag::sanitize(zalgo, "Kelo"), "Kelo");
    // Ill-formed bytes become U+FFFD, so the name is always valid UTF-8.
    EXPECT_EQ(ClipboardDrag::sanitize("caf\xe9", "Kelo"), "caf\xef\xbf\xbd");
}

TEST(ClipboardDragTest, Plans) {
    const Date date = Date{} + std::chrono::seconds(1714572309);  // 2024-05-01 14:05:09 UTC
    EXPECT_EQ(ClipboardDrag::plan(ClipboardContent::text(" \n "), {}, std::nullopt, date, "UTC"), std::nullopt);
    // The plan keeps the text untrimmed; only the file name is trimmed.
    EXPECT_EQ(ClipboardDrag::plan(ClipboardContent::text(" oi "), {}, std::nullopt, date, "UTC"),
              ClipboardDragPlan::makeText(" oi ", "oi.txt"));
    const auto image = ClipboardContent::image(ImageDescriptor{"00", 1, 1, 1, "00.img", {}});
    // An image with no bytes, or with an empty buffer, has no plan.
    EXPECT_EQ(ClipboardDrag::plan(image, {}, std::nullopt, date, "UTC"), std::nullopt);
    EXPECT_EQ(ClipboardDrag::plan(image, {}, Bytes{}, date, "UTC"), std::nullopt);
    EXPECT_EQ(ClipboardDrag::plan(image, {}, dragBytes({0xFF, 0xD8, 0xFF}), date, "UTC"),
              ClipboardDragPlan::makeImage(F::jpeg, "Imagem do Kelo 2024-05-01 14.05.09.jpg"));
    // Unknown bytes fall back to PNG; the same instant in America/Sao_Paulo reads three hours
    // earlier than in UTC, hence 11.05.09.
    EXPECT_EQ(ClipboardDrag::plan(image, {}, ascii("????"), date, "America/Sao_Paulo"),
              ClipboardDragPlan::makeImage(F::png, "Imagem do Kelo 2024-05-01 11.05.09.png"));
    const auto files = ClipboardContent::files({"/a", "/b", "/c"});
    // The content names three files, but only existingPaths decide: none existing gives no plan,
    // and the two that exist are planned in order.
    EXPECT_EQ(ClipboardDrag::plan(files, {}, std::nullopt, date, "UTC"), std::nullopt);
    EXPECT_EQ(ClipboardDrag::plan(files, {"/b", "/c"}, std::nullopt, date, "UTC"),
              ClipboardDragPlan::makeFiles({"/b", "/c"}));
}

TEST(ClipboardDragTest, IsInside) {
    // The cases cover doubled slashes and ".", a path equal to the root, "..", a sibling folder
    // whose name merely begins with the root's last part, and empty or "/" roots.
    const std::string root = "/run/user/1000/app.kelo.drag";
    const struct {
        std::string path;
        std::string root;
        bool inside;
    } cases[] = {
        {root + "/UUID/a.txt", root, true},
        {root + "//UUID/./a.txt", root + "/", true},
        {root, root, false},
        {root + "/", root, false},
        {root + "/UUID/../../x", root, false},
        {root + "/../app.kelo.drag/x", root, false},
        {"/run/user/1000/app.kelo.drag2/x", root, false},
        {"/x", "", false},
        {"/x", "/", false},
        {"relativo/a", "relativo", true},
        {root + "/UUID/..", root, false},
    };
    // "relativo/a" counts as inside "relativo" because only components are compared.
    for (const auto& c : cases)
        EXPECT_EQ(ClipboardDrag::isInside(c.path, c.root), c.inside) << c.path << " in " << c.root;
}

TEST(ClipboardDragTest, StaleEntries) {
    const Date now = Date{} + std::chrono::seconds(100000);
    // "exato" is exactly 900 s old and stays, "velho" is 900.001 s old and goes, "futuro" lies
    // ahead, and "antigo" at the zero date is long past.
    const std::vector<std::pair<std::string, Date>> entries = {
        {"exato", now - std::chrono::seconds(900)},
        {"velho", now - std::chrono::microseconds(900001000)},
        {"novo", now - std::chrono::seconds(1)},
        {"futuro", now + std::chrono::seconds(10)},
        {"antigo", Date{}},
    };
    EXPECT_EQ(ClipboardDrag::staleEntries(entries, now), (std::vector<std::string>{"velho", "antigo"}));
}

TEST(ClipboardDragTest, TempRootAndKeys) {
    // Trailing slashes on either folder are dropped; an empty or relative runtime folder falls
    // back to "drag" in the cache folder.
    EXPECT_EQ(ClipboardDrag::tempRoot(std::string("/run/user/1000"), "/home/ana/.cache/Kelo"),
              "/run/user/1000/app.kelo.drag");
    EXPECT_EQ(ClipboardDrag::tempRoot(std::string("/run/user/1000/"), "/c"), "/run/user/1000/app.kelo.drag");
    EXPECT_EQ(ClipboardDrag::tempRoot(std::nullopt, "/home/ana/.cache/Kelo"), "/home/ana/.cache/Kelo/drag");
    EXPECT_EQ(ClipboardDrag::tempRoot(std::string(""), "/home/ana/.cache/Kelo/"), "/home/ana/.cache/Kelo/drag");
    EXPECT_EQ(ClipboardDrag::tempRoot(std::string("relativo"), "/c"), "/c/drag");
    const auto id = *UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    // The UUID appears in upper case, and the fingerprint follows the '|' unchanged.
    EXPECT_EQ(ClipboardDrag::cacheKey(id, "t:0011"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F|t:0011");
}

TEST(ClipboardDragTest, WhatADragCarries) {
    const auto text = ClipboardDragPlan::makeText("abc", "abc.txt");
    const auto jpeg = ClipboardDragPlan::makeImage(F::jpeg, "x.jpg");
    const auto png = ClipboardDragPlan::makeImage(F::png, "x.png");
    const auto files = ClipboardDragPlan::makeFiles({"/b"});
    // Text offers itself first and an image its file first; a JPEG gains a PNG rendition, while a
    // PNG does not repeat it.
    EXPECT_EQ(ClipboardDrag::typeIdentifiers(text),
              (std::vector<std::string>{"text/plain;charset=utf-8", "text/uri-list"}));
    EXPECT_EQ(ClipboardDrag::typeIdentifiers(jpeg),
              (std::vector<std::string>{"text/uri-list", "image/jpeg", "image/png"}));
    EXPECT_EQ(ClipboardDrag::typeIdentifiers(png), (std::vector<std::string>{"text/uri-list", "image/png"}));
    EXPECT_FALSE(ClipboardDrag::needsTempFile(files));
    EXPECT_TRUE(ClipboardDrag::needsTempFile(png));
    EXPECT_TRUE(ClipboardDrag::tempFileTakesRawBytes(jpeg, dragBytes({0xFF, 0xD8, 0xFF})));
    // A PNG plan over unknown bytes writes the PNG rendition, because sniff recognises nothing in
    // them.
    EXPECT_FALSE(ClipboardDrag::tempFileTakesRawBytes(png, ascii("????")));  // unknown bytes: the PNG rendition

    const auto textOffer = ClipboardDrag::offer(text, true, false, false);
    EXPECT_EQ(textOffer.mimeTypes, (std::vector<std::string>{"text/uri-list", "text/plain;charset=utf-8"}));
    EXPECT_EQ(ClipboardDrag::logLine(textOffer),
              "drag início tipo=texto representações=text/uri-list(.txt),text/plain;charset=utf-8 "
              "providerTypes=text/uri-list,text/plain;charset=utf-8");
    // No file could be written (a refused folder): the text itself still goes.
    EXPECT_EQ(ClipboardDrag::offer(text, false, false, false).mimeTypes,
              (std::vector<std::string>{"text/plain;charset=utf-8"}));
    // A JPEG with every kind of data carries its file, its own type and PNG, and the file's label
    // names ".jpg".
    const auto jpegOffer = ClipboardDrag::offer(jpeg, true, true, true);
    EXPECT_EQ(jpegOffer.representations, (std::vector<std::string>{"text/uri-list(.jpg)", "image/jpeg", "image/png"}));
    // A PNG image's own data and its PNG rendition collapse into one image/png entry.
    EXPECT_EQ(ClipboardDrag::offer(png, true, true, true).mimeTypes,
              (std::vector<std::string>{"text/uri-list", "image/png"}));
    // An image with no file and no data offers nothing.
    EXPECT_TRUE(ClipboardDrag::offer(jpeg, false, false, false).isEmpty());
    EXPECT_EQ(ClipboardDrag::offer(files, false, false, false).kind, "arquivo");
    // A files plan with no paths is empty, although its kind is still set.
    EXPECT_TRUE(ClipboardDrag::offer(ClipboardDragPlan::makeFiles({}), false, false, false).isEmpty());
}

}  // namespace
}  // namespace kelo
