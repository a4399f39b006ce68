#pragma once

#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/testing/TestWallpaper.hpp"

#include <QMargins>
#include <QVBoxLayout>

namespace kelo::testing {

// A window standing in for the open panel in view tests: an expanded, solid
// surface over the test wallpaper, Reduce Motion on, and a column for the tab
// inset by `margins` as the panel insets it.
class PanelStandIn final : public TestWallpaper {
public:
    explicit PanelStandIn(QMargins margins) {
        KeloEnvironment::setReduceMotion(this, true);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        surface_ = new KeloSurface(nullptr, this);
        surface_->setExpanded(true);
        surface_->setPreference(SurfaceStylePreference::solid);
        outer->addWidget(surface_);
        column_ = new QVBoxLayout(surface_);
        column_->setContentsMargins(margins);
    }

    KeloSurface* surface() const { return surface_; }
    QVBoxLayout* column() const { return column_; }

private:
    KeloSurface* surface_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace kelo::testing
