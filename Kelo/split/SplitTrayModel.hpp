#pragma once

#include "core/shell/MotionCurve.hpp"
#include "core/split/KeloSplitLayout.hpp"
#include "core/split/SplitTrayAppearance.hpp"
#include "core/support/Geometry.hpp"

#include <optional>
#include <QObject>

namespace kelo {

// What the tray shows: the controller writes it, the tray view draws it. One
// for the controller's life, reused by every drag. Main thread.
class SplitTrayModel final : public QObject {
    Q_OBJECT
public:
    explicit SplitTrayModel(QObject* parent = nullptr) : QObject(parent) {}

    bool isOpen() const { return isOpen_; }
    // How the change of `isOpen` moves: the tray's scale and opacity follow it
    // (a spring or an ease-out; none when the panel is first ordered in).
    const MotionCurve& openCurve() const { return openCurve_; }
    void setOpen(bool open, MotionCurve curve = MotionCurve::none());

    // The layout whose thumbnail is under the pointer.
    const std::optional<KeloSplitLayout>& hovered() const { return hovered_; }
    void setHovered(std::optional<KeloSplitLayout> layout);

    // The drop anchor's size: the island strip at the top of the tray.
    const Size& anchorSize() const { return anchorSize_; }
    void setAnchorSize(Size size);

    const SplitTrayAppearance& appearance() const { return appearance_; }
    // Only a different value is written (one holding a NaN opacity always is).
    void setAppearance(const SplitTrayAppearance& appearance);

    // Reduce Motion as sampled when the tray was last shown.
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);

signals:
    void isOpenChanged();
    void hoveredChanged();
    void anchorSizeChanged();
    void appearanceChanged();
    void reduceMotionChanged();

private:
    bool isOpen_ = false;
    MotionCurve openCurve_;
    std::optional<KeloSplitLayout> hovered_;
    Size anchorSize_{200, 32};
    SplitTrayAppearance appearance_;
    bool reduceMotion_ = false;
};

}  // namespace kelo
