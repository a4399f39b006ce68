#pragma once

#include "core/support/Bytes.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kelo {

enum class CaptureKind { screenshot, recording };

// One regular file of the capture folder: its name and size (0 when unknown).
struct CaptureEntry {
    std::string name;
    std::int64_t size = 0;
    bool operator==(const CaptureEntry&) const = default;
};

// A capture ready to be copied.
struct CaptureReady {
    std::string fileName;
    CaptureKind kind = CaptureKind::screenshot;
    bool operator==(const CaptureReady&) const = default;
};

// What a capture file could be by its name alone.
namespace CaptureFileClassifier {

const std::set<std::string>& imageExtensions();  // png jpg jpeg heic tiff gif
const std::set<std::string>& videoExtensions();  // mov mp4 m4v

// None for hidden names and for names ending in "~", ".tmp" or ".part";
// otherwise by the lower-cased extension.
std::optional<CaptureKind> classify(std::string_view fileName);
// Begins (exactly) with one of the system's capture names.
bool looksSystemGenerated(std::string_view fileName);

}  // namespace CaptureFileClassifier

// Whether a file is a screenshot or a screen recording by its name.
namespace CaptureNameMatcher {

inline constexpr std::array<std::string_view, 3> screenshotPrefixes = {"Screenshot", "Screen Shot", "Captura de Tela"};
inline constexpr std::array<std::string_view, 2> recordingPrefixes = {"Screen Recording", "Gravação de Tela"};

// An image named with a screenshot prefix (or the user's own, when given and
// not blank), a video named with a recording prefix.
std::optional<CaptureKind> match(std::string_view fileName, const std::optional<std::string>& customPrefix);
// The prefix (composed and lower-cased on both sides) followed by the end of
// the name or by a space, ".", "-", "_", U+202F or U+00A0.
bool hasPrefix(std::string_view name, std::string_view prefix);

}  // namespace CaptureNameMatcher

// A file is whole once two looks in a row see the same positive size.
class FileSettleTracker {
public:
    // Always records `currentSize` for the next look.
    bool isSettled(const std::string& path, std::int64_t currentSize);
    void forget(const std::string& path);

private:
    std::unordered_map<std::string, std::int64_t> lastSize_;
};

// A file the writer has not finished may already stop growing for a moment;
// a PNG is whole only once it ends with its IEND chunk.
namespace CaptureSettleCheck {

// How many bytes at the end of a file the check needs.
inline constexpr std::size_t tailLength = 12;

// Names whose end is checked: ".png", any letter case.
bool needsEndCheck(std::string_view fileName);
// The end of the file (its last bytes, or all of it) shows the file complete;
// always true for a name that needs no check.
bool endsComplete(std::string_view fileName, const Bytes& tail);

}  // namespace CaptureSettleCheck

// What one watching run remembers of the capture folder.
class CaptureWatchState {
public:
    // Reads up to `count` bytes from the end of a listed file; nothing when it cannot.
    using TailReader = std::function<std::optional<Bytes>(const std::string& name, std::size_t count)>;

    explicit CaptureWatchState(int maxTicks = 600, std::optional<std::string> customPrefix = std::nullopt);

    // The files already there when watching starts are never candidates.
    void seed(const std::vector<std::string>& existing);

    // One look at the folder (regular files, in listing order): the captures
    // that became ready, in listing order. A candidate is ready when its size
    // held still between two looks and, for a PNG, `readTail` shows its IEND
    // chunk (without a reader a PNG never settles); it is given up after
    // `maxTicks` looks without that.
    std::vector<CaptureReady> tick(const std::vector<CaptureEntry>& listing, const TailReader& readTail = {});

    int maxTicks() const { return maxTicks_; }
    const std::optional<std::string>& customPrefix() const { return customPrefix_; }
    void setCustomPrefix(std::optional<std::string> prefix) { customPrefix_ = std::move(prefix); }
    std::size_t pendingCount() const { return pending_.size(); }
    std::size_t existingCount() const { return existing_.size(); }
    std::int64_t gaveUpCount() const { return gaveUpCount_; }
    std::int64_t deliveredCount() const { return deliveredCount_; }

private:
    int maxTicks_;
    std::optional<std::string> customPrefix_;
    std::unordered_set<std::string> existing_;
    std::unordered_set<std::string> handled_;
    std::unordered_map<std::string, int> pending_;
    FileSettleTracker settle_;
    std::int64_t gaveUpCount_ = 0;
    std::int64_t deliveredCount_ = 0;
};

}  // namespace kelo
