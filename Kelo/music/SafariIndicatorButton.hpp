#pragma once

#include "core/nowplaying/SafariIndicatorState.hpp"

#include <QAbstractButton>
#include <QColor>
#include <string>

namespace kelo {

class SafariMediaSource;

// The small glyph beside the Safari state line that opens and closes the
// Safari help card: an amber warning while Safari tab reading needs the
// user, a quiet "i" for a notice, nothing while hidden. A click flips
// `isOpen` and reports it; the Music tab owns the flag and sets it back.
class SafariIndicatorButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SafariIndicatorButton(QWidget* parent = nullptr);

    // The warning colour of the indicator and of the help card's text.
    static QColor amber();
    // The state the Music tab gives for a Safari source as it stands now.
    static SafariIndicatorState stateOf(const SafariMediaSource& safari);
    // "exclamationmark.circle.fill", "info.circle"; empty for hidden.
    static std::string symbolName(SafariIndicatorState state);
    // The tooltip and accessible name; empty for hidden.
    static QString helpText(SafariIndicatorState state);

    void setState(SafariIndicatorState state);
    SafariIndicatorState state() const { return state_; }
    void setOpen(bool open);
    bool isOpen() const { return open_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // After a click, with the flipped value.
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SafariIndicatorState state_ = SafariIndicatorState::hidden;
    bool open_ = false;
};

}  // namespace kelo
