#pragma once

#include "core/support/Date.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// How a note's title becomes its file name, and which names the notes folder
// accepts. A note is known by the exact bytes of its file name; whether a name
// is taken is asked in NFC and lower case, because Linux keeps "Café.md" in
// its composed and decomposed spellings as two files.
namespace NoteFileName {

inline constexpr std::string_view fileExtension = "md";
inline constexpr std::string_view fallbackStem = "Sem título";
inline constexpr std::size_t maxStemCharacters = 80;
inline constexpr std::size_t maxStemBytes = 200;
inline constexpr std::size_t maxFileNameBytes = 255;
// Characters a file name never carries: each becomes "-".
inline constexpr std::string_view forbidden = "/\\:*?\"<>|";

// A non-empty stem (without extension) for a title. Its file name always
// passes isSafe: forbidden characters become "-", blanks and control
// characters collapse to one space, runs of dots to one dot, and the stem
// never starts or ends with a space or a dot.
std::string safeStem(std::string_view title);

// Whether a name may be a note's file inside the folder: not empty, at most
// 255 bytes, no leading dot, no slash, backslash, NUL, colon or "..", and
// ".md" in any letter case after at least one byte.
bool isSafe(std::string_view fileName);

// The key "taken" checks compare: the name in NFC, lower-cased.
std::string takenKey(std::string_view fileName);

// The stem itself when its file name is free, else "stem 2", "stem 3", …
// (never "stem 1"), comparing with `existing` by takenKey.
std::string unique(std::string_view stem, const std::vector<std::string>& existing);

// The name without a final ".md" in any letter case; other names unchanged.
std::string stem(std::string_view fileName);

// stem + ".md".
std::string fileName(std::string_view stem);

// The stem a save goes to when the note changed on disk behind Kelo's back:
// "<stem> (conflito)", the stem cut to maxStemBytes first.
std::string conflictStem(std::string_view stem);
inline constexpr std::string_view conflictSuffix = " (conflito)";

// The name of the copy of unsaved text written at quit after a failed save:
// "<stem> (recuperada 2026-05-04 13-04-05).md" in the given time zone (the
// machine's when empty). The stem is cut so the name stays a safe one.
std::string recoveryFileName(std::string_view fileName, Date when, std::string_view timeZoneID = "");

}  // namespace NoteFileName

}  // namespace kelo
