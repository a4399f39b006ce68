#pragma once

#include "core/artwork/CoverTintLayers.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <optional>
#include <QPainterPath>
#include <QWidget>
#include <string>

namespace kelo {

// A layer that paints the cover tint behind the shell's content. The tint it
// shows is keyed by CoverTint::key: a new key (a new colour, or none) cross-
// fades from the old over CoverTint::crossfadeDuration (at once with Reduce
// Motion) instead of recolouring. It never takes the pointer and draws inside
// the shape the shell gives it. Main thread.
class CoverTintLayer : public QWidget {
    Q_OBJECT
public:
    using ShapeFunction = std::function<QPainterPath(const QRectF& bounds)>;

    void setShape(ShapeFunction shape);
    // What the layer shows now (nothing: empty) and its key.
    const std::optional<CoverRGB>& shownTint() const { return shown_; }
    std::string key() const;
    // 0 … 1 through a cross-fade (1 when none runs).
    double fadeProgress() const { return fade_.value(); }

protected:
    explicit CoverTintLayer(QWidget* parent);
    // Shows `tint` (recomputed by the subclass when an input or the environment changes).
    void showTint(const std::optional<CoverRGB>& tint);
    virtual std::optional<CoverRGB> decide() const = 0;
    virtual void paintTint(QPainter& painter, const QRectF& bounds, const CoverRGB& tint) = 0;
    void reconsider();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeFunction shape_;
    std::optional<CoverRGB> shown_;
    std::optional<CoverRGB> previous_;
    bool decided_ = false;
    KeloAnimatedValue fade_{1};
};

// Behind the open panel while the Music tab is selected: the tint from 0.24
// at the top to 0.15 at the bottom.
class MusicCoverTintPanelLayer final : public CoverTintLayer {
    Q_OBJECT
public:
    explicit MusicCoverTintPanelLayer(QWidget* parent = nullptr);

    void setInputs(const CoverTintInputs& inputs, SurfaceStylePreference surface, bool musicTabSelected);
    const CoverTintInputs& inputs() const { return inputs_; }

protected:
    std::optional<CoverRGB> decide() const override;
    void paintTint(QPainter& painter, const QRectF& bounds, const CoverRGB& tint) override;

private:
    CoverTintInputs inputs_;
    SurfaceStylePreference surface_ = SurfaceStylePreference::automatic;
    bool musicTabSelected_ = false;
};

// Inside the closed pill while the primary source plays: black mixed toward
// the tint (0.07 at the top, 0.32 at the bottom) with a glow line along the
// bottom edge.
class MusicCoverTintPillLayer final : public CoverTintLayer {
    Q_OBJECT
public:
    explicit MusicCoverTintPillLayer(QWidget* parent = nullptr);

    void setInputs(const CoverTintInputs& inputs, SurfaceStylePreference surface);
    const CoverTintInputs& inputs() const { return inputs_; }

protected:
    std::optional<CoverRGB> decide() const override;
    void paintTint(QPainter& painter, const QRectF& bounds, const CoverRGB& tint) override;

private:
    CoverTintInputs inputs_;
    SurfaceStylePreference surface_ = SurfaceStylePreference::automatic;
};

}  // namespace kelo
