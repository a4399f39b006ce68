/*
 * Decides which files in a capture folder are finished screenshots or screen recordings that are
 * ready to hand on. A file's kind comes from its extension, and its name must start with a known
 * prefix, or the user's own prefix, followed by a word boundary. Each `tick` first drops what it
 * remembers of files that have left the listing. It then counts looks for each new candidate and
 * delivers the candidate once its size holds between two looks and, for a PNG, its last bytes show
 * the end chunk. `seed` records the files present at the start, and calling it again wipes every
 * other piece of remembered state.
 */
#include "core/clipboard/CaptureWatchState.hpp"

#include "core/support/PathText.hpp"
#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo {

// Built once on first use. The entries are lower-case because `classify` lower-cases the extension
// before looking it up.
const std::set<std::string>& CaptureFileClassifier::imageExtensions() {
    static const std::set<std::string> extensions = {"png", "jpg", "jpeg", "heic", "tiff", "gif"};
    return extensions;
}

const std::set<std::string>& CaptureFileClassifier::videoExtensions() {
    static const std::set<std::string> extensions = {"mov", "mp4", "m4v"};
    return extensions;
}

std::optional<CaptureKind> CaptureFileClassifier::classify(std::string_view fileName) {
    // These checks are case-sensitive and come before the extension test, so "Screenshot.PART"
    // passes here and is rejected only because "part" is not a known extension.
    if (fileName.starts_with('.') || fileName.ends_with('~') || fileName.ends_with(".tmp") ||
        fileName.ends_with(".part")) {
        return std::nullopt;
    }
    // The last dot decides, so "x.Tmp.gif" is read as "gif". A name with no dot, or one ending in
    // ".", gives no kind.
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string extension = text::lowercased(fileName.substr(dot + 1));
    if (imageExtensions().count(extension)) return CaptureKind::screenshot;
    if (videoExtensions().count(extension)) return CaptureKind::recording;
    return std::nullopt;
}

// A plain case-sensitive start match with no boundary rule, so "screenshot.png" is false while
// "Captura de tela 1.png" is true.
bool CaptureFileClassifier::looksSystemGenerated(std::string_view fileName) {
    static constexpr std::string_view names[] = {"Screenshot",      "Screen Shot",     "Screen Recording",
                                                 "Captura de Tela", "Captura de tela", "Gravação de Tela",
                                                 "Gravação de tela"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](std::string_view name) { return fileName.starts_with(name); });
}

bool CaptureNameMatcher::hasPrefix(std::string_view name, std::string_view prefix) {
    // Both sides are composed to NFC and lower-cased, so a decomposed "ç" or a different letter
    // case still matches. An empty prefix never matches.
    const auto prefixClusters = text::graphemes(text::lowercased(text::nfc(prefix)));
    if (prefixClusters.empty()) return false;
    const std::string folded = text::lowercased(text::nfc(name));
    // Cluster by cluster, so a combining mark after the prefix's last letter is no match.
    const auto boundaries = text::graphemeBoundaries(folded);
    // `boundaries.size() - 1` is taken as the number of clusters in the name, so a name shorter
    // than the prefix fails here.
    if (boundaries.size() - 1 < prefixClusters.size()) return false;
    for (std::size_t i = 0; i < prefixClusters.size(); ++i) {
        if (std::string_view(folded).substr(boundaries[i], boundaries[i + 1] - boundaries[i]) != prefixClusters[i]) {
            return false;
        }
    }
    const std::size_t next = prefixClusters.size();
    // The prefix covers the whole name, so the name ends right after the prefix.
    if (next == boundaries.size() - 1) return true;
    const std::string_view rest =
        std::string_view(folded).substr(boundaries[next], boundaries[next + 1] - boundaries[next]);
    static constexpr std::string_view separators[] = {" ", ".", "-", "_", "\u202f", "\u00a0"};
    // The cluster after the prefix must be one separator on its own. "Screenshots.png" fails
    // because "s" follows, while "Screenshot_2024…" passes.
    return std::find(std::begin(separators), std::end(separators), rest) != std::end(separators);
}

std::optional<CaptureKind> CaptureNameMatcher::match(std::string_view fileName,
                                                     const std::optional<std::string>& customPrefix) {
    // The extension picks the kind first. Recordings then accept only the recording prefixes, so
    // neither a screenshot prefix nor the custom prefix ever makes a video match.
    const auto kind = CaptureFileClassifier::classify(fileName);
    if (!kind) return std::nullopt;
    if (*kind == CaptureKind::recording) {
        for (const auto prefix : recordingPrefixes) {
            if (hasPrefix(fileName, prefix)) return kind;
        }
        return std::nullopt;
    }
    for (const auto prefix : screenshotPrefixes) {
        if (hasPrefix(fileName, prefix)) return kind;
    }
    // A custom prefix counts only for images, and only when it is not blank. "   " is skipped
    // here, and "" would fail in `hasPrefix` anyway.
    if (customPrefix && !text::isBlank(*customPrefix) && hasPrefix(fileName, *customPrefix)) { return kind; }
    return std::nullopt;
}

bool FileSettleTracker::isSettled(const std::string& path, std::int64_t currentSize) {
    const auto found = lastSize_.find(path);
    // Needs a size from the earlier look, a positive current size, and the two sizes equal. For
    // example, 1000 then 1200 gives false, and 1200 again gives true. An unknown size of 0 never
    // settles.
    const bool settled = found != lastSize_.end() && currentSize > 0 && found->second == currentSize;
    // The size is recorded on every call, so a changed size restarts the comparison from this
    // value.
    lastSize_[path] = currentSize;
    return settled;
}

void FileSettleTracker::forget(const std::string& path) {
    lastSize_.erase(path);
}

bool CaptureSettleCheck::needsEndCheck(std::string_view fileName) {
    // Only PNG gets the end check. The extension is lower-cased first, so ".PNG" counts too.
    return text::lowercased(PathText::pathExtension(fileName)) == "png";
}

bool CaptureSettleCheck::endsComplete(std::string_view fileName, const Bytes& tail) {
    if (!needsEndCheck(fileName)) return true;
    // An IEND chunk is empty, so its length, type and CRC are always these bytes.
    static constexpr std::uint8_t iend[tailLength] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // A tail shorter than 12 bytes fails. A longer tail, such as a whole small file, is compared
    // by its last 12 bytes.
    return tail.size() >= tailLength && std::equal(std::begin(iend), std::end(iend), tail.end() - tailLength);
}

CaptureWatchState::CaptureWatchState(int maxTicks, std::optional<std::string> customPrefix)
    : maxTicks_(std::max(maxTicks, 1)),
      customPrefix_(std::move(customPrefix)) {}

void CaptureWatchState::seed(const std::vector<std::string>& existing) {
    // Replaces the existing set outright and resets every other piece of state, including the
    // settle sizes. The delivered and given-up counters are kept.
    existing_ = std::unordered_set<std::string>(existing.begin(), existing.end());
    handled_.clear();
    pending_.clear();
    settle_ = FileSettleTracker();
}

std::vector<CaptureReady> CaptureWatchState::tick(const std::vector<CaptureEntry>& listing,
                                                  const TailReader& readTail) {
    std::unordered_set<std::string> listed;
    listed.reserve(listing.size());
    for (const auto& entry : listing) listed.insert(entry.name);
    // Names no longer listed are dropped from each set. A seeded or handled file that is deleted
    // and later reappears is therefore a new candidate.
    std::erase_if(existing_, [&](const std::string& name) { return !listed.count(name); });
    std::erase_if(handled_, [&](const std::string& name) { return !listed.count(name); });
    std::erase_if(pending_, [&](const auto& item) {
        if (listed.count(item.first)) return false;
        // The settle size is forgotten together with the pending entry, so a file that comes back
        // starts its comparison afresh.
        settle_.forget(item.first);
        return true;
    });

    std::vector<CaptureReady> ready;
    for (const auto& entry : listing) {
        const std::string& name = entry.name;
        if (existing_.count(name) || handled_.count(name)) continue;
        const auto kind = CaptureNameMatcher::match(name, customPrefix_);
        if (!kind) continue;
        // `operator[]` starts an unseen name at 0, so the first look counts as 1.
        const int looks = ++pending_[name];
        // Called on every look, including the first, so the size is on record for the next tick.
        bool settled = settle_.isSettled(name, entry.size);
        if (settled && CaptureSettleCheck::needsEndCheck(name)) {
            // The tail is read only after the size has held. Without a reader the tail is empty,
            // so a PNG can never settle and ends up given up.
            const auto tail = readTail ? readTail(name, CaptureSettleCheck::tailLength) : std::nullopt;
            settled = tail && CaptureSettleCheck::endsComplete(name, *tail);
        }
        if (settled) {
            pending_.erase(name);
            settle_.forget(name);
            // Marked handled, so the name is not returned again while it stays listed.
            handled_.insert(name);
            ++deliveredCount_;
            ready.push_back(CaptureReady{name, *kind});
        } else if (looks >= maxTicks_) {
            pending_.erase(name);
            settle_.forget(name);
            handled_.insert(name);
            ++gaveUpCount_;
        }
    }
    return ready;
}

}  // namespace kelo
