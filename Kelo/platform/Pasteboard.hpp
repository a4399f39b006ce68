#pragma once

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

// The desktop's clipboard (the CLIPBOARD selection; PRIMARY is ignored), as
// Kelo reads and writes it. A change count of our own moves once for every
// change another program makes and exactly once for each of our writes, so
// a clipboard history can tell our writes from theirs. Main thread only.
class Pasteboard : public QObject {
    Q_OBJECT
public:
    using WriteOptions = PasteboardWriteOptions;

    // The process's clipboard on the desktop.
    static Pasteboard& system();

    virtual std::int64_t changeCount() const = 0;
    // The formats on offer now (MIME types).
    virtual std::vector<std::string> types() const = 0;
    virtual std::optional<std::string> text() const = 0;
    // Replaces the contents with `text` and the markers asked for; gives the
    // change count of this write.
    virtual std::int64_t writeText(const std::string& text, WriteOptions options = {}) = 0;

signals:
    // The change count moved.
    void changed();

protected:
    using QObject::QObject;
};

}  // namespace kelo
