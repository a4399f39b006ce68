#pragma once

#include "core/support/Date.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelo {

// Which files of a file entry still exist, each list in the entry's order.
struct ClipboardFilesState {
    std::vector<std::string> existing;
    std::vector<std::string> missing;

    bool allMissing() const { return existing.empty() && !missing.empty(); }

    static ClipboardFilesState evaluate(const std::vector<std::string>& paths,
                                        const std::function<bool(const std::string&)>& exists);

    bool operator==(const ClipboardFilesState&) const = default;
};

// Existence answers reused for a few seconds, so rows that redraw often do
// not ask the file system each time. Emptied whole past 400 paths.
class ClipboardExistenceCache {
public:
    static constexpr double reuseSeconds = 5;
    static constexpr std::size_t maxPaths = 400;

    // One time for the whole call; `exists` is asked only for paths without a fresh answer.
    ClipboardFilesState state(const std::vector<std::string>& paths, Date now,
                              const std::function<bool(const std::string&)>& exists);

    std::size_t size() const { return answers_.size(); }
    void clear() { answers_.clear(); }

private:
    struct Answer {
        bool exists = false;
        Date at{};
    };
    std::unordered_map<std::string, Answer> answers_;
};

}  // namespace kelo
