#pragma once

#include "core/clipboard/ColorHex.hpp"

#include <QPointer>
#include <QWidget>
#include <string>

class QTimer;

namespace kelo {

// What the capsule shows: a swatch of the colour, its code and "Copiado", on
// a black 0.92 capsule 170 × 36.
class ColorSampleHUDView final : public QWidget {
    Q_OBJECT
public:
    ColorSampleHUDView(std::string code, ColorComponents color, QWidget* parent = nullptr);
    const std::string& code() const { return code_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string code_;
    ColorComponents color_;
};

// The confirmation after a colour was picked: a capsule 8 points below the
// top of the screen under the pointer, above the panels and on every
// desktop, that takes neither the keyboard nor the pointer and goes after
// 1.5 s; a newer colour replaces it at once. Its accessible name ("#FF8000
// Copiado") and a system-log line stand in for the spoken announcement.
// Main thread only.
class ColorSampleHUD final : public QObject {
    Q_OBJECT
public:
    static ColorSampleHUD& shared();

    void show(const std::string& code, const ColorComponents& color);
    // The capsule while shown, else null.
    QWidget* window() const { return window_; }

    // Where the capsule goes on a screen whose usable area is `available`
    // (logical, top-left origin): centred, `hudTopGap` below its top.
    static QRect place(const QRect& available, QSize size);

private:
    void dismiss();

    QPointer<QWidget> window_;
    QTimer* hide_ = nullptr;
};

}  // namespace kelo
