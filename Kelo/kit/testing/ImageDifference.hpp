#pragma once

#include <algorithm>
#include <cstdlib>
#include <QImage>
#include <QPoint>

namespace kelo::testing {

struct ImageDifference {
    int largest = 0;  // in 8-bit levels, over every channel alpha included
    QPoint where;
};

// Where two pictures of one size differ most, premultiplied as they are painted.
inline ImageDifference imageDifference(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ImageDifference result;
    for (int y = 0; y < std::min(left.height(), right.height()); ++y) {
        for (int x = 0; x < std::min(left.width(), right.width()); ++x) {
            const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > result.largest) result = {d, QPoint(x, y)};
        }
    }
    return result;
}

}  // namespace kelo::testing
