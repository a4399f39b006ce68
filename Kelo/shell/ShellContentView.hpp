#pragma once

#include "core/modules/ModuleID.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <optional>
#include <QMargins>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace kelo {

class KeloFelpoPawsView;
class KeloIconButton;
class KeloSurface;
class ModuleRegistry;
class MusicCoverTintPanelLayer;
class MusicCoverTintPillLayer;
class ScreenContentState;
class ShellUIState;
class TabBarView;

// What a panel shows, drawn from its screen's content state: the closed island
// (the notch with the chosen module's views beside the housing, or the pill
// with its segments and the mascot's paws) and the open panel (the tab strip
// with the settings button, and the selected module's tab). One outline grows
// from the closed to the open size while the closed content fades out and the
// open content fades in.
class ShellContentView final : public QWidget {
    Q_OBJECT
public:
    ShellContentView(ScreenContentState& state, ShellUIState& ui, ModuleRegistry& registry, QWidget* parent = nullptr);

    // The outline's current rectangle inside the window.
    QRectF outlineRect() const;
    // What the panel draws, in this view's coordinates: the outline's shape, and
    // the paws below a pill while the closed content shows. The window is cut to
    // it where no compositor runs.
    QRegion outlineRegion() const;
    // 0 closed … 1 open, as drawn now.
    double expandProgress() const { return expand_.value(); }
    double contentOpacity() const { return content_.value(); }
    double compactOpacity() const { return compact_.value(); }
    bool reduceMotion() const;

    QWidget* closedLayer() const { return closedLayer_; }
    // The cover tint behind the open content (while the content is mounted) and inside the closed island.
    MusicCoverTintPanelLayer* panelTintLayer() const { return panelTint_; }
    MusicCoverTintPillLayer* pillTintLayer() const { return pillTint_; }
    QWidget* expandedLayer() const { return expandedLayer_; }
    TabBarView* tabBar() const { return tabBar_; }
    KeloIconButton* settingsButton() const { return settingsButton_; }
    // The selected module's tab view, or the empty state, while the content is mounted.
    QWidget* currentContent() const { return currentContent_; }
    std::optional<ModuleID> shownTab() const { return shownTab_; }

    // The open panel's insets for the selected tab (exposed for tests).
    struct Insets {
        double contentSide = 0;
        double contentBottom = 0;
        double stripLeading = 0;
        double stripTrailing = 0;
        double tabsAvailable = 0;
        bool operator==(const Insets&) const = default;
    };
    Insets insets(const std::optional<ModuleID>& selected) const;

    // The view of the tab being replaced while it moves out; null otherwise.
    QWidget* outgoingContent() const { return outgoingContent_; }
    // 0 … 1 through a tab change's entrance (1 when none runs).
    double tabEntrance() const { return tabIn_.value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildClosedFace();
    void rebuildCompactViews();
    void mountChanged();
    void rebuildExpandedContent();
    void placeTabViews();
    void relayout();
    void styleOrSurfaceChanged();
    void updateTintLayers();
    void updateWindowOutline();
    void scheduleRelayout();
    MotionCurve curve(MotionCurve normal, double reducedDuration) const;

    ScreenContentState& state_;
    ShellUIState& ui_;
    ModuleRegistry& registry_;

    KeloSurface* surface_ = nullptr;
    QWidget* closedLayer_ = nullptr;
    QWidget* compactRow_ = nullptr;
    MusicCoverTintPillLayer* pillTint_ = nullptr;
    MusicCoverTintPanelLayer* panelTint_ = nullptr;
    KeloFelpoPawsView* paws_ = nullptr;
    QWidget* expandedLayer_ = nullptr;
    TabBarView* tabBar_ = nullptr;
    KeloIconButton* settingsButton_ = nullptr;
    QWidget* contentArea_ = nullptr;
    QPointer<QWidget> currentContent_;
    QPointer<QWidget> outgoingContent_;
    QMargins contentInsets_;
    std::optional<ModuleID> shownTab_;
    int shownRevision_ = -1;

    KeloAnimatedValue expand_{0};
    KeloAnimatedValue content_{0};
    KeloAnimatedValue compact_{1};
    KeloAnimatedValue collapsedWidth_{200};
    KeloAnimatedValue collapsedHeight_{32};
    bool relayoutPending_ = false;
    int shapeRevision_ = 0;
    struct OutlineKey {
        QRect outline;
        QPoint offset;
        QPoint paws;
        int shapeRevision = -1;
        bool blur = false;
        bool operator==(const OutlineKey&) const = default;
    };
    std::optional<OutlineKey> lastOutline_;
    KeloAnimatedValue tabIn_{1};
    KeloAnimatedValue tabOut_{1};
};

}  // namespace kelo
