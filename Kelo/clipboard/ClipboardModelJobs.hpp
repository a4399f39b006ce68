#pragma once

// The clipboard model's work on its file queue and the answers it posts back,
// and what its source files share (internal to the ClipboardModel*.cpp files).

#include "core/clipboard/ClipboardKeyStore.hpp"
#include "core/clipboard/ClipboardSnapshot.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"

#include <memory>
#include <optional>
#include <QImage>
#include <string>

namespace kelo {

namespace clipboard_model {
// The log category of the model's lines.
inline constexpr const char* category = "clipboard";
}  // namespace clipboard_model

struct ClipboardModel::QueueSide {
    std::shared_ptr<ClipboardStore> store;
};

struct ClipboardModel::OpenResult {
    enum class Kind {
        noHistory,  // no file and no need of the key yet: the keyring was not asked
        keyRefused,  // `keyError`
        opened,  // `store` with `load`
        memoryOnly,  // the file could not be read or set aside: `reason`
    };
    Kind kind = Kind::noHistory;
    std::optional<ClipboardKeyError> keyError;
    std::shared_ptr<ClipboardStore> store;
    ClipboardStoreLoad load;
    std::string reason;
    std::string setAsidePath;
    std::string setAsideError;
};

struct ClipboardModel::ImageResult {
    std::optional<ClipboardSkipReason> skip;
    std::string skipLog;  // a line for the log with the refusal, when it says more than the count
    Bytes png;
    std::optional<std::pair<std::int64_t, std::int64_t>> pixelSize;
    bool hasThumbnail = false;
    QImage thumbnail;
    ClipboardOrigin origin = ClipboardOrigin::copy;
    std::optional<ClipboardSource> source;
    std::vector<std::string> types;
};

}  // namespace kelo
