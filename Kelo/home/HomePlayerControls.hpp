#pragma once

#include "Kelo/kit/KeloButtons.hpp"

#include <array>
#include <functional>
#include <QWidget>
#include <string>

namespace kelo {

// One of the Home player's controls: a white symbol (semibold) in a 28-point
// circle that fills white 0.16 while hovered, easing out over 0.12 s even
// under Reduce Motion. A new symbol (play to pause) cross-fades in. The
// circle takes the clicks; tooltip and accessible name are the label. A
// disabled control is drawn at 0.4.
class HomeControlIcon final : public KeloHoverButton {
    Q_OBJECT
public:
    HomeControlIcon(std::string symbol, double size, std::string label, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    double symbolSize() const { return size_; }
    void setSymbol(std::string symbol, std::string label);
    // 0 … 1 through a change of symbol (1 when none runs).
    double swapProgress() const { return swap_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    std::string symbol_;
    std::string previousSymbol_;
    double size_;
    KeloAnimatedValue swap_{1};
};

// Previous, play or pause, next: three controls 16 points apart in a row 28
// points high. Each asks `onCommand` with the music model's command text
// ("previous track", "playpause", "next track"); the tab points it at the
// model. Disabled without a track, and then drawn at 0.4.
class HomePlayerControls final : public QWidget {
    Q_OBJECT
public:
    explicit HomePlayerControls(QWidget* parent = nullptr);

    void setPlaying(bool playing);
    bool isPlaying() const { return playing_; }
    HomeControlIcon* control(std::size_t index) const { return controls_.at(index); }

    std::function<void(const std::string& command)> onCommand;

private:
    void apply();

    bool playing_ = false;
    std::array<HomeControlIcon*, 3> controls_{};
};

}  // namespace kelo
