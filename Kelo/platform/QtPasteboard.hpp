#pragma once

#include "Kelo/platform/Pasteboard.hpp"

#include <QPointer>

class QMimeData;

namespace kelo {

// The clipboard through QClipboard. Qt tells us of every CLIPBOARD change
// (on X11 through XFixes selection events), so nothing polls.
class QtPasteboard final : public Pasteboard {
    Q_OBJECT
public:
    static constexpr const char* transientType = "org.nspasteboard.TransientType";
    static constexpr const char* concealedType = "org.nspasteboard.ConcealedType";
    // What KDE's and other Linux clipboard managers read as "do not keep".
    static constexpr const char* passwordManagerHintType = "x-kde-passwordManagerHint";

    explicit QtPasteboard(QObject* parent = nullptr);

    std::int64_t changeCount() const override { return changeCount_; }
    std::vector<std::string> types() const override;
    std::optional<std::string> text() const override;
    std::int64_t writeText(const std::string& text, WriteOptions options = {}) override;

    // The contents of a text write with its markers, as handed to the clipboard.
    static QMimeData* mimeData(const std::string& text, WriteOptions options);

private:
    void clipboardChanged();

    std::int64_t changeCount_ = 0;
    bool writing_ = false;
    QPointer<const QMimeData> lastWritten_;
};

}  // namespace kelo
