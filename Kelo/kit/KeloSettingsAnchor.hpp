#pragma once

#include "core/settings/KeloSettingsCatalog.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <optional>
#include <QObject>

class QScrollArea;
class QWidget;

namespace kelo {

// The settings option the window is focusing, handed down a page like the
// other environment values (KeloEnvironment): set on the page, read by every
// anchor inside it.
namespace KeloSettingsFocus {

std::optional<KeloSettingsOptionID> value(const QWidget* widget);
// Tells `root` and everything inside it.
void set(QWidget* root, std::optional<KeloSettingsOptionID> option);

}  // namespace KeloSettingsFocus

// Marks the row that shows one option, so the search can bring the user to
// it: it can be found by the option's raw value and, while the focus is that
// option, a rounded accent fill (opacity 0.22, radius 12) lies behind it,
// fading in and out over 0.3 s, at once under Reduce Motion.
class KeloSettingsAnchor final : public QObject {
    Q_OBJECT
public:
    static constexpr double highlightOpacity = 0.22;

    // The anchor of `widget`, or null when it marks no option.
    static KeloSettingsAnchor* of(const QWidget* widget);
    // The widget inside `root` (or `root` itself) marked with `option`; null for none.
    static QWidget* find(QWidget* root, KeloSettingsOptionID option);

    KeloSettingsOptionID option() const { return option_; }
    bool isHighlighted() const { return highlighted_; }
    // The fill's current opacity, 0 … 0.22.
    double opacity() const { return opacity_.value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void keloSettingsAnchor(QWidget* widget, KeloSettingsOptionID option);
    KeloSettingsAnchor(QWidget* widget, KeloSettingsOptionID option);
    void refresh(bool animated);

    QWidget* widget_;
    KeloSettingsOptionID option_;
    bool highlighted_ = false;
    KeloAnimatedValue opacity_{0};
};

// Marks `widget` as the place of `option` (once; a second call changes the option).
void keloSettingsAnchor(QWidget* widget, KeloSettingsOptionID option);

// Brings an anchor to the centre of the scroll area that holds it (clamped to
// the ends). Animated over 0.25 s (ease in and out) unless `animated` is false.
// Answers false when nothing holds the anchor in a scroll area.
bool keloScrollToCentre(QWidget* anchor, bool animated);

}  // namespace kelo
