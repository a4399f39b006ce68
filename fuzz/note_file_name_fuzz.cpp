#include "core/notes/NoteFileName.hpp"
#include "core/notes/NotesRepository.hpp"
#include "core/text/Graphemes.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Titles and folder entry names from anywhere: a stem made from any title
// gives a safe file name, and a name called safe carries nothing a path could
// be steered with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string stem = NoteFileName::safeStem(input);
    const std::string name = NoteFileName::fileName(stem);
    if (!NoteFileName::isSafe(name)) std::abort();
    if (stem.size() > NoteFileName::maxStemBytes) std::abort();
    if (text::hasMoreGraphemesThan(stem, NoteFileName::maxStemCharacters)) std::abort();
    if (NoteFileName::stem(name) != stem) std::abort();
    if (!NoteFileName::isSafe(NoteFileName::fileName(NoteFileName::unique(stem, {name, "x.md"})))) std::abort();

    if (NoteFileName::isSafe(input)) {
        if (input.find('/') != std::string_view::npos || input.find('\0') != std::string_view::npos ||
            input.find("..") != std::string_view::npos || input.front() == '.' || input.size() > 255) {
            std::abort();
        }
        // Names another program made: the copies Kelo derives from them stay safe.
        if (!NoteFileName::isSafe(NoteFileName::fileName(NoteFileName::conflictStem(NoteFileName::stem(input))))) {
            std::abort();
        }
        if (!NoteFileName::isSafe(NoteFileName::recoveryFileName(input, Date{}, "UTC"))) std::abort();
    }
    const std::size_t half = input.size() / 2;
    (void)NotesRepository::sameStemFamily(input.substr(0, half), input.substr(half));
    return 0;
}
