#pragma once

#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <optional>
#include <QAbstractButton>
#include <string>

namespace kelo {

class PictureEffect;

// Wraps a cover (any content widget) so a click opens the playing
// application. With a label it is a button: the label is its tooltip and
// accessible name, hovering brightens the cover (and grows it 3 % unless
// Reduce Motion is on) and pushes the pointing hand once; leaving, hiding or
// losing the label pops it. Without a label it is the content alone: clicks
// pass through to what lies below, no hover look, no cursor change.
class MusicCoverOpenButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit MusicCoverOpenButton(QWidget* content, QWidget* parent = nullptr);
    ~MusicCoverOpenButton() override;

    // The host's planner gives it ("Abrir Spotify"); nothing when there is nothing to open.
    void setLabel(std::optional<std::string> label);
    const std::optional<std::string>& label() const { return label_; }
    std::function<void()> action;

    QWidget* content() const { return content_; }
    bool isHovering() const { return hovering_; }
    bool isCursorPushed() const { return cursorPushed_; }
    // 0…1: how far the hover look has faded in.
    double hoverProgress() const { return hover_.value(); }

    // A label that can be acted on: present and not blank.
    static bool acts(const std::optional<std::string>& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setHovering(bool hovering);
    void popCursor();
    void applyLook();

    QWidget* content_;
    PictureEffect* effect_;
    std::optional<std::string> label_;
    bool hovering_ = false;
    bool cursorPushed_ = false;
    KeloAnimatedValue hover_{0};
};

}  // namespace kelo
