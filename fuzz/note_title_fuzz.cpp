#include "core/notes/NoteFileName.hpp"
#include "core/notes/NoteSearch.hpp"
#include "core/notes/NotesRepository.hpp"
#include "core/notes/NoteTitle.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A note file's bytes, taken the way the notes list takes them: text that is
// UTF-8 gets its title, preview and search haystack; anything else must not
// crash the rules either.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() > NotesRepository::maxEditableBytes) return 0;
    const bool valid = text::isValidUTF8(bytes);

    const std::string title = NoteTitle::derive(bytes);
    const std::string preview = NoteTitle::preview(bytes, NoteTitle::previewLength);
    if (title.empty()) std::abort();
    if (text::hasMoreGraphemesThan(title, NoteTitle::maxLength)) std::abort();
    if (text::hasMoreGraphemesThan(preview, NoteTitle::previewLength)) std::abort();
    if (valid && (!text::isValidUTF8(title) || !text::isValidUTF8(preview))) std::abort();
    for (std::string_view line : NoteTitle::lines(bytes)) {
        if (line.empty() || line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    }
    // The title names the file: whatever it is, the name must be a safe one.
    if (!NoteFileName::isSafe(NoteFileName::fileName(NoteFileName::safeStem(title)))) std::abort();

    if (valid) {
        NoteSummary note{"nota.md", title, preview, {}, std::string(bytes), false};
        NoteSearch::FoldCache cache;
        const std::vector<NoteSummary> notes = {note};
        // Folding and matching arbitrary text.
        const auto hits = NoteSearch::filter(notes, title.substr(0, 16), cache);
        (void)hits;
    }
    return 0;
}
