#pragma once

#include <QWidget>
#include <string>
#include <string_view>

class QPainter;

namespace kelo {

// The picture a track without artwork gets: a rounded square in a gradient of
// the seed's hue with a music note, casting the covers' shadow.
class CoverTile final : public QWidget {
    Q_OBJECT
public:
    CoverTile(std::string seed, double side, QWidget* parent = nullptr);

    void setSeed(std::string seed);
    const std::string& seed() const { return seed_; }
    // The side of the square; a non-finite or negative side counts as 0.
    void setSide(double side);
    double side() const { return side_; }

    // The tile's hue for a seed (CoverTilePalette::hue).
    static double hue(std::string_view seed);
    // Draws a tile of `hue` filling `rect` (CoverView draws its fallback with it).
    static void paintTile(QPainter& painter, const QRectF& rect, double hue);
    // A side or length a cover can take: finite, 0 to 4096.
    static double usableLength(double value);

    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string seed_;
    double side_ = 0;
    double hue_ = 0;
};

}  // namespace kelo
