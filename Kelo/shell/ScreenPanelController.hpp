#pragma once

#include "Kelo/shell/ScreenContentState.hpp"
#include "Kelo/shell/ScreenPanelControlling.hpp"

#include <functional>
#include <memory>
#include <QObject>

namespace kelo {

class KeloAnimatedValue;
class KeloPanel;
class ModuleRegistry;
class Scheduler;
class ShellContentView;
class ShellUIState;

// One screen's panel: the window, its content state and all of its motion —
// placing the window, resizing the closed island, the open and close sequences
// with their timings, early mounting of the tab content, the shadow and the
// Mission Control fade. Delayed steps carry tokens; a newer request makes an
// older step do nothing. Main thread only (off it, calls are logged and replayed).
class ScreenPanelController final : public QObject, public ScreenPanelControlling {
    Q_OBJECT
public:
    ScreenPanelController(std::string screenKey, ShellUIState& ui, ModuleRegistry& registry,
                          IslandActivityModel* island, Scheduler& scheduler, std::function<bool()> reduceMotion,
                          QObject* parent = nullptr);
    ~ScreenPanelController() override;

    const std::string& screenKey() const override { return screenKey_; }
    ScreenContentState& state() override { return state_; }
    KeloPanel& panel() const { return *panel_; }
    ShellContentView& contentView() const { return *content_; }

    void apply(const PanelFrames& frames, ShellStyle style, double topInset, const ShellPreferences& preferences,
               const std::vector<IslandSegment>& islandSegments, const KeloFelpoLayout& felpo) override;
    void setExpanded(bool expanded) override;
    bool isExpanded() const override { return isExpanded_; }
    void prepareExpandedContent() override;
    void setMissionControlHidden(bool hidden, bool animated) override;
    bool isMissionControlHidden() const override { return isMissionControlHidden_; }
    void reassert() override;
    bool panelIsInside(const Rect& screenFrame) const override;

    void setShown(bool shown) override;
    bool isShown() const override { return isShown_; }
    bool windowIsVisible() const override;
    bool isKey() const override;
    void makeKey() override;
    void scheduleShadowRefresh() override;

    Rect collapsedFrame() const override { return collapsedFrame_; }
    Rect expandedFrame() const override { return expandedFrame_; }
    double pawExtra() const override { return pawExtra_; }
    ShellStyle style() const override { return state_.style(); }
    Rect currentWindowFrame() const override;
    void setIsland(IslandActivityModel* island) override { state_.setIsland(island); }
    int windowLevel() const override;
    std::string collectionBehaviourDescription() const override;

    bool wantsIgnoreMouse() const { return wantsIgnoreMouse_; }
    int frameToken() const { return frameToken_; }
    int motionToken() const { return motionToken_; }

private:
    Rect collapsedWindowFrame() const;
    void setPanelFrame(const Rect& frame);
    void syncInertStrip();
    void updateShadow();
    void applyMouseIgnoring();
    bool reduceMotion() const { return reduceMotion_ && reduceMotion_(); }

    std::string screenKey_;
    ScreenContentState state_;
    Scheduler& scheduler_;
    std::function<bool()> reduceMotion_;
    std::unique_ptr<KeloPanel> panel_;
    ShellContentView* content_ = nullptr;
    std::unique_ptr<KeloAnimatedValue> alpha_;

    Rect collapsedFrame_;
    double pawExtra_ = 0;
    Rect expandedFrame_;
    bool isExpanded_ = false;
    int frameToken_ = 0;
    int motionToken_ = 0;
    bool hasApplied_ = false;
    bool isShown_ = false;
    bool isMissionControlHidden_ = false;
    bool wantsIgnoreMouse_ = false;
};

}  // namespace kelo
