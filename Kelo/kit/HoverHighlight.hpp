#pragma once

#include "Kelo/kit/KeloAnimation.hpp"

#include <QObject>
#include <QPointer>

class QWidget;

namespace kelo {

// Puts a rounded white 0.10 fill behind a row or card while the pointer is
// over it, fading over 0.12 s. It paints before the widget's own painting, so
// the content stays on top. Owned by the widget it is installed on.
class HoverHighlight final : public QObject {
    Q_OBJECT
public:
    static HoverHighlight* install(QWidget* widget, double cornerRadius);

    bool isHovering() const { return hovering_; }
    double progress() const { return fill_.value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HoverHighlight(QWidget* widget, double cornerRadius);

    QPointer<QWidget> widget_;
    double cornerRadius_;
    bool hovering_ = false;
    KeloAnimatedValue fill_{0};
};

}  // namespace kelo
