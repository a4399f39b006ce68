#include "core/artwork/CoverTintSampler.hpp"

#include "core/artwork/CoverTint.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {

namespace {

// Which source pixels each of the 16 sample pixels covers along one axis, and
// by how much: the sample pixel o spans [o × size / 16, (o + 1) × size / 16).
struct Span {
    int first = 0;
    std::vector<double> weights;  // for first, first + 1, …
};

std::array<Span, CoverTintSampler::sampleSide> spans(int size) {
    std::array<Span, CoverTintSampler::sampleSide> out;
    const double step = static_cast<double>(size) / CoverTintSampler::sampleSide;
    for (int o = 0; o < CoverTintSampler::sampleSide; ++o) {
        const double begin = o * step;
        const double end = (o + 1) * step;
        Span& span = out[static_cast<std::size_t>(o)];
        span.first = std::min(static_cast<int>(std::floor(begin)), size - 1);
        for (int s = span.first; s < size && s < end; ++s) {
            const double overlap = std::min<double>(s + 1, end) - std::max<double>(s, begin);
            if (overlap > 0) {
                span.weights.push_back(overlap);
            } else if (span.weights.empty()) {
                ++span.first;  // a rounding sliver before the span
            }
        }
    }
    return out;
}

}  // namespace

bool CoverBitmap::isValid() const {
    if (width <= 0 || height <= 0) return false;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    if (bytesPerRow < rowBytes || rgba.size() < rowBytes) return false;
    // The last row needs only its pixels, not the padding after them.
    return static_cast<std::size_t>(height) - 1 <= (rgba.size() - rowBytes) / bytesPerRow;
}

namespace CoverTintSampler {

std::optional<Sample> sample(const CoverBitmap& bitmap) {
    if (!bitmap.isValid()) return std::nullopt;
    const auto columns = spans(bitmap.width);
    const auto rows = spans(bitmap.height);

    // Rows are reduced to 16 pixels first, then each reduced row is added to
    // the one or two sample rows it falls in.
    std::array<double, sampleSide * sampleSide * 4> sums{};
    std::array<double, sampleSide * 4> reduced{};
    for (int oy = 0; oy < sampleSide; ++oy) {
        const Span& rowSpan = rows[static_cast<std::size_t>(oy)];
        for (std::size_t i = 0; i < rowSpan.weights.size(); ++i) {
            const std::uint8_t* line =
                bitmap.rgba.data() + static_cast<std::size_t>(rowSpan.first + static_cast<int>(i)) * bitmap.bytesPerRow;
            reduced.fill(0);
            for (int ox = 0; ox < sampleSide; ++ox) {
                const Span& columnSpan = columns[static_cast<std::size_t>(ox)];
                double r = 0, g = 0, b = 0, a = 0;
                const std::uint8_t* pixel = line + static_cast<std::size_t>(columnSpan.first) * 4;
                for (double weight : columnSpan.weights) {
                    r += weight * pixel[0];
                    g += weight * pixel[1];
                    b += weight * pixel[2];
                    a += weight * pixel[3];
                    pixel += 4;
                }
                double* out = &reduced[static_cast<std::size_t>(ox) * 4];
                out[0] = r;
                out[1] = g;
                out[2] = b;
                out[3] = a;
            }
            const double weight = rowSpan.weights[i];
            double* target = &sums[static_cast<std::size_t>(oy) * sampleSide * 4];
            for (std::size_t k = 0; k < reduced.size(); ++k) target[k] += weight * reduced[k];
        }
    }

    const double area =
        (static_cast<double>(bitmap.width) / sampleSide) * (static_cast<double>(bitmap.height) / sampleSide);
    Sample out{};
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] = static_cast<std::uint8_t>(std::clamp(std::round(sums[k] / area), 0.0, 255.0));
    }
    return out;
}

std::optional<CoverRGB> tint(const CoverBitmap& bitmap) {
    const std::optional<Sample> pixels = sample(bitmap);
    if (!pixels) return std::nullopt;
    return CoverTint::color(*pixels, sampleSide, sampleSide);
}

}  // namespace CoverTintSampler

}  // namespace kelo
