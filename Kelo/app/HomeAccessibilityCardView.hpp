#pragma once

#include "core/island/SurfaceRendering.hpp"

#include <QAbstractButton>

class QVariantAnimation;

namespace kelo {

class HomeAccessibilityModel;

// The Home tab's window-access card: a tile with the split-screen symbol, the
// copy's title and subtitle; a click asks for access. It follows the model's
// visibility itself, fading in and out while scaling from 0.98 (ease-out, 0.35 s).
class HomeAccessibilityCardView final : public QAbstractButton {
    Q_OBJECT
public:
    explicit HomeAccessibilityCardView(HomeAccessibilityModel& model, QWidget* parent = nullptr);

    // The rendering of the surface the card sits on; only the idle border depends on it.
    void setSurfaceRendering(SurfaceRendering rendering);
    bool hovering() const { return hovering_; }
    // 0 while hidden, 1 once shown; between while the card comes and goes.
    double appearance() const { return appearance_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    // While the card comes and goes its height follows `appearance`.
    int heightForWidth(int width) const override;
    // The height the card takes once shown.
    int fullHeight(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void syncCopy();
    void syncVisibility(bool animated);
    QFont titleFont() const;
    QFont subtitleFont() const;
    int textWidth(int width) const;
    QRect subtitleRect(int width, int top) const;

    HomeAccessibilityModel& model_;
    SurfaceRendering rendering_ = SurfaceRendering::solid;
    bool hovering_ = false;
    bool shown_ = false;
    double appearance_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace kelo
