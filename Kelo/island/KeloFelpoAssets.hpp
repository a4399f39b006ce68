#pragma once

#include "core/island/KeloFelpoLayout.hpp"

#include <memory>
#include <QString>

class QSvgRenderer;

namespace kelo {

// The mascot's two pictures, our own drawings shipped as resources
// (":/felpo/felpo-fone.svg", ":/felpo/felpo-olhando.svg"): 90 × 96 units, so
// 96 rows tall with a width-to-height ratio of 0.9375. Drawn as vectors at
// any size. Main thread only.
namespace KeloFelpoAssets {

// The loaded picture, kept once loaded; null when it does not load (a
// failure is not remembered: the next call tries again).
std::shared_ptr<QSvgRenderer> image(KeloFelpoImage image);
// Whether both pictures load; decided on the first call and kept for the life of the process.
bool isAvailable();

// Tests: where the pictures are looked up (default ":/felpo"), and forgetting what was loaded and decided.
void setResourceDirectoryForTesting(const QString& directory);
void resetForTesting();

}  // namespace KeloFelpoAssets

}  // namespace kelo
