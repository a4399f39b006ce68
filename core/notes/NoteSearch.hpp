#pragma once

#include "core/notes/NoteSummary.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelo {

// The search box's filter: every word of the query, ignoring case and
// accents, somewhere in the note's title or text.
namespace NoteSearch {

// The folded query cut at spaces, empty pieces dropped.
std::vector<std::string> terms(std::string_view query);

// What a note is searched in, folded: the title, a line feed, then the text
// (the preview when the note has no text).
std::string foldedHaystack(const NoteSummary& note);

// Keeps the folded haystacks between keystrokes, so typing in the search box
// folds each note once rather than on every key. An entry is used again while
// the note keeps its file name, date and sizes; entries of notes that left the
// list are dropped. Not thread-safe.
class FoldCache {
public:
    const std::string& haystack(const NoteSummary& note);
    // Starts a pass over the list; sweep() then drops the entries the pass did not use.
    void beginPass() { ++generation_; }
    void sweep();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Date modified{};
        std::size_t titleBytes = 0;
        std::size_t bodyBytes = 0;
        bool tooLarge = false;
        std::string folded;
        unsigned long long used = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    unsigned long long generation_ = 1;
};

// The matching notes in the given order; an empty query keeps them all.
std::vector<NoteSummary> filter(const std::vector<NoteSummary>& notes, std::string_view query);
std::vector<NoteSummary> filter(const std::vector<NoteSummary>& notes, std::string_view query, FoldCache& cache);

// The positions of the matching notes, for a view that shows them in place.
std::vector<std::size_t> matchingIndices(const std::vector<NoteSummary>& notes, std::string_view query,
                                         FoldCache& cache);

}  // namespace NoteSearch

}  // namespace kelo
