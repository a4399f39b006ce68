/*
 * Matches notes against a search query: the query is folded and cut into words, and a note matches
 * when its folded title-and-text haystack contains every word as a substring. The cached path
 * keeps each note's haystack in a FoldCache keyed by file name, stamps the entries a pass touches
 * with the current generation, and sweeps the rest once the cache outgrows the list. The uncached
 * filter folds every note on each call.
 */
#include "core/notes/NoteSearch.hpp"

#include "core/text/Folding.hpp"

namespace kelo {

namespace {

// Notes without text, the too large or unreadable ones, are searched in their preview instead.
const std::string& body(const NoteSummary& note) {
    return note.text ? *note.text : note.preview;
}

// A plain byte search on strings that are already folded; an empty term list matches everything.
bool containsAll(std::string_view haystack, const std::vector<std::string>& terms) {
    for (const std::string& term : terms) {
        if (haystack.find(term) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> NoteSearch::terms(std::string_view query) {
    const std::string folded = text::folded(query);
    std::vector<std::string> result;
    std::size_t start = 0;
    // Only spaces split terms, and runs of them give empty pieces that the end > start test drops;
    // for example, "  a  b" yields {"a", "b"}.
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        if (end > start) result.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string NoteSearch::foldedHaystack(const NoteSummary& note) {
    std::string haystack;
    haystack.reserve(note.title.size() + 1 + body(note).size());
    haystack += note.title;
    haystack += '\n';
    haystack += body(note);
    return text::folded(haystack);
}

const std::string& NoteSearch::FoldCache::haystack(const NoteSummary& note) {
    Entry& entry = entries_[note.fileName];
    const std::size_t bodyBytes = body(note).size();
    // Refolds when the entry is new, when the date, either size or the tooLarge flag changed. An
    // entry is new when its used field is 0, since the generation starts at 1.
    if (entry.used == 0 || entry.modified != note.modified || entry.titleBytes != note.title.size() ||
        entry.bodyBytes != bodyBytes || entry.tooLarge != note.tooLarge) {
        entry.modified = note.modified;
        entry.titleBytes = note.title.size();
        entry.bodyBytes = bodyBytes;
        entry.tooLarge = note.tooLarge;
        entry.folded = foldedHaystack(note);
    }
    entry.used = generation_;
    return entry.folded;
}

void NoteSearch::FoldCache::sweep() {
    std::erase_if(entries_, [&](const auto& item) { return item.second.used != generation_; });
}

std::vector<std::size_t> NoteSearch::matchingIndices(const std::vector<NoteSummary>& notes, std::string_view query,
                                                     FoldCache& cache) {
    const std::vector<std::string> words = terms(query);
    std::vector<std::size_t> result;
    // A blank query returns every index without touching the cache or advancing its generation.
    if (words.empty()) {
        result.resize(notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) result[i] = i;
        return result;
    }
    cache.beginPass();
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (containsAll(cache.haystack(notes[i]), words)) result.push_back(i);
    }
    // Sweeping only when there are more entries than notes skips the erase on most keystrokes, so
    // entries of removed notes stay until the cache outgrows the list.
    if (cache.size() > notes.size()) cache.sweep();
    return result;
}

std::vector<NoteSummary> NoteSearch::filter(const std::vector<NoteSummary>& notes, std::string_view query,
                                            FoldCache& cache) {
    std::vector<NoteSummary> result;
    for (std::size_t i : matchingIndices(notes, query, cache)) result.push_back(notes[i]);
    return result;
}

std::vector<NoteSummary> NoteSearch::filter(const std::vector<NoteSummary>& notes, std::string_view query) {
    const std::vector<std::string> words = terms(query);
    if (words.empty()) return notes;
    std::vector<NoteSummary> result;
    for (const NoteSummary& note : notes) {
        if (containsAll(foldedHaystack(note), words)) result.push_back(note);
    }
    return result;
}

}  // namespace kelo
