#include "core/clipboard/ClipboardFilesState.hpp"

namespace kelo {

ClipboardFilesState ClipboardFilesState::evaluate(const std::vector<std::string>& paths,
                                                  const std::function<bool(const std::string&)>& exists) {
    ClipboardFilesState state;
    for (const auto& path : paths) (exists && exists(path) ? state.existing : state.missing).push_back(path);
    return state;
}

ClipboardFilesState ClipboardExistenceCache::state(const std::vector<std::string>& paths, Date now,
                                                   const std::function<bool(const std::string&)>& exists) {
    if (answers_.size() > maxPaths) answers_.clear();
    return ClipboardFilesState::evaluate(paths, [&](const std::string& path) {
        if (const auto found = answers_.find(path); found != answers_.end()) {
            // A check from the future (the clock went back) is not trusted either.
            const double age = secondsBetween(found->second.at, now);
            if (age >= 0 && age < reuseSeconds) return found->second.exists;
        }
        const bool answer = exists && exists(path);
        answers_[path] = Answer{answer, now};
        return answer;
    });
}

}  // namespace kelo
