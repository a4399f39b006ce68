#pragma once

#include "Kelo/kit/KeloButtons.hpp"

#include <QColor>
#include <QString>
#include <string>

namespace kelo {

// The round play/pause button: "pause.fill" while playing, else "play.fill",
// bold, on a filled circle (0.92 at rest, full while hovered, 1.06 larger
// while hovered). The symbols swap with a short cross-fade. It only reports
// the click; the host decides what it does. A disabled button is dimmed.
// The widget is a little larger than the circle so the hovered circle fits.
class PlayPauseButton final : public KeloHoverButton {
    Q_OBJECT
public:
    PlayPauseButton(double diameter, QWidget* parent = nullptr);

    void setPlaying(bool playing);
    bool isPlaying() const { return playing_; }
    void setFill(const QColor& fill);
    void setGlyph(const QColor& glyph);
    double diameter() const { return diameter_; }

    static std::string symbolName(bool playing);
    // "Pausar" while playing, else "Tocar".
    static QString accessibleText(bool playing);
    // 1, or dimmed when the host disables it.
    static double opacity(bool enabled);
    // 0…1 through the symbol swap (1 when none runs).
    double swapProgress() const { return swap_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    MotionCurve hoverCurve() const override;

private:
    double diameter_;
    bool playing_ = false;
    bool wasPlaying_ = false;
    QColor fill_{255, 255, 255};
    QColor glyph_{0, 0, 0};
    KeloAnimatedValue swap_{1};
};

}  // namespace kelo
