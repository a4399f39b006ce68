#pragma once

#include "core/island/SurfaceRendering.hpp"

#include <QEvent>

class QWidget;

namespace kelo {

// Values a widget hands down to everything inside it, read through the parent
// chain: the surface rendering, the accessibility switches and whether the
// closed island's compact content shows. A widget outside every setter reads
// the defaults (solid, both switches off, not visible).
namespace KeloEnvironment {

SurfaceRendering rendering(const QWidget* widget);
bool reduceTransparency(const QWidget* widget);
bool reduceMotion(const QWidget* widget);
bool islandCompactVisible(const QWidget* widget);

// Each setter tells `root` and every widget inside it with a change event.
void setRendering(QWidget* root, SurfaceRendering rendering);
void setReduceTransparency(QWidget* root, bool on);
void setReduceMotion(QWidget* root, bool on);
void setIslandCompactVisible(QWidget* root, bool visible);

// Sent to a widget when a value above it (or on it) changed.
QEvent::Type changeEventType();
// Sends the change event to `root` and everything inside it.
void notifyTree(QWidget* root);

}  // namespace KeloEnvironment

}  // namespace kelo
