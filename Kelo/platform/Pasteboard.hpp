#pragma once

#include "core/clipboard/ClipboardRecorder.hpp"
#include "core/clipboard/PasteboardMarker.hpp"
#include "core/support/Bytes.hpp"

#include <cstdint>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

// Markers other clipboard histories honour: a transient copy is not worth
// keeping, a concealed one (the password-manager hint) must never be kept.
struct PasteboardWriteOptions {
    bool transient = false;
    bool concealed = false;
    bool operator==(const PasteboardWriteOptions&) const = default;
};

// The change count a write gave, and whether the desktop took it (on X11:
// whether Kelo became the owner of the CLIPBOARD selection).
struct PasteboardWriteResult {
    std::int64_t changeCount = 0;
    bool succeeded = true;
    bool operator==(const PasteboardWriteResult&) const = default;
};

// The desktop's clipboard (the CLIPBOARD selection; PRIMARY is ignored), as
// Kelo reads and writes it. A change count of our own moves once for every
// change another program makes and exactly once for each of our writes, so
// a clipboard history can tell our writes from theirs. Main thread only.
class Pasteboard : public QObject {
    Q_OBJECT
public:
    using WriteOptions = PasteboardWriteOptions;
    using WriteResult = PasteboardWriteResult;

    static constexpr const char* textType = "text/plain";
    static constexpr const char* pngType = "image/png";
    static constexpr const char* tiffType = "image/tiff";
    // What KDE's and other Linux clipboard managers read as "do not keep" when it holds "secret".
    static constexpr const char* passwordManagerHintType = rawValue(PasteboardMarker::passwordManagerHint).data();

    // The process's clipboard on the desktop.
    static Pasteboard& system();

    virtual std::int64_t changeCount() const = 0;
    // The formats on offer now (MIME types), in the owner's order;
    // "x-kde-passwordManagerHint" is listed only when it holds "secret".
    virtual std::vector<std::string> types() const = 0;
    virtual std::optional<std::string> text() const = 0;
    // The bytes offered under a format; nothing when it is not offered.
    virtual std::optional<Bytes> data(const std::string& mimeType) const = 0;

    // Replaces the contents with `text` and the markers asked for; gives the
    // change count of this write.
    virtual std::int64_t writeText(const std::string& text, WriteOptions options = {}) = 0;
    // Replaces the contents with PNG image data only.
    virtual WriteResult writePNG(const Bytes& png) = 0;
    // Replaces the contents with the files: a "text/uri-list" and GNOME's
    // "x-special/gnome-copied-files", so file managers paste the files themselves.
    virtual WriteResult writeFiles(const std::vector<std::string>& paths) = 0;

    // The copied local files a history may keep (absolute, UTF-8), in order.
    std::vector<std::string> filePaths() const;
    // Whether a format holds video: a "video/…" type or one the desktop's
    // type database derives from one, or a movie type identifier.
    static bool isVideoType(const std::string& mimeType);
    // What a clipboard history records of the contents, the first that applies:
    // the copied files, the text (its size checked before it is kept), PNG,
    // TIFF (as it came: decoding it is the history's work, off the main
    // thread), video data (never kept), else nothing. A PNG
    // over `maxItemBytes` or a TIFF over four times it is refused as too large.
    PasteboardRead read(std::int64_t maxItemBytes) const;

signals:
    // The change count moved.
    void changed();

protected:
    using QObject::QObject;
};

}  // namespace kelo
