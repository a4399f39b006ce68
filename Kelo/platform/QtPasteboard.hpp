#pragma once

#include "core/clipboard/PasteboardMarker.hpp"
#include "Kelo/platform/Pasteboard.hpp"

#include <QPointer>

class QMimeData;

namespace kelo {

// The clipboard through QClipboard. Qt tells us of every CLIPBOARD change
// (on X11 through XFixes selection events), so nothing polls.
class QtPasteboard final : public Pasteboard {
    Q_OBJECT
public:
    // The marker types a write carries, named where the history reads them.
    static constexpr const char* transientType = rawValue(PasteboardMarker::transient).data();
    static constexpr const char* concealedType = rawValue(PasteboardMarker::concealed).data();

    explicit QtPasteboard(QObject* parent = nullptr);

    std::int64_t changeCount() const override { return changeCount_; }
    std::vector<std::string> types() const override;
    std::optional<std::string> text() const override;
    std::optional<Bytes> data(const std::string& mimeType) const override;
    std::int64_t writeText(const std::string& text, WriteOptions options = {}) override;
    WriteResult writePNG(const Bytes& png) override;
    WriteResult writeFiles(const std::vector<std::string>& paths) override;

    // The contents of a text write with its markers, as handed to the clipboard.
    static QMimeData* mimeData(const std::string& text, WriteOptions options);
    // The contents of a files write.
    static QMimeData* filesMimeData(const std::vector<std::string>& paths);

private:
    void clipboardChanged();
    // Hands our contents to the clipboard: the count moves once, the echo of
    // this write does not move it again.
    WriteResult write(QMimeData* data);

    std::int64_t changeCount_ = 0;
    bool writing_ = false;
    QPointer<const QMimeData> lastWritten_;
};

}  // namespace kelo
