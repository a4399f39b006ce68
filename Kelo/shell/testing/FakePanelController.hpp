#pragma once

#include "Kelo/shell/ScreenContentState.hpp"
#include "Kelo/shell/ScreenPanelControlling.hpp"

#include <string>
#include <vector>

namespace kelo {

// A panel controller for coordinator tests: records the calls, keeps the frames.
class FakePanelController final : public ScreenPanelControlling {
public:
    explicit FakePanelController(std::string key) : key_(std::move(key)) {}

    const std::string& screenKey() const override { return key_; }
    ScreenContentState& state() override { return state_; }

    void apply(const PanelFrames& frames, ShellStyle style, double, const ShellPreferences&,
               const std::vector<IslandSegment>& segments, const KeloFelpoLayout&) override {
        frames_ = frames;
        style_ = style;
        segments_ = segments;
        ++applies;
    }
    void setExpanded(bool expanded) override {
        expanded_ = expanded;
        calls.push_back(expanded ? "open" : "close");
    }
    bool isExpanded() const override { return expanded_; }
    void prepareExpandedContent() override { calls.push_back("prepare"); }
    void setMissionControlHidden(bool hidden, bool animated) override {
        mcHidden_ = hidden;
        calls.push_back(std::string(hidden ? "mcHide" : "mcShow") + (animated ? " animated" : ""));
    }
    bool isMissionControlHidden() const override { return mcHidden_; }
    void reassert() override { calls.push_back("reassert"); }
    bool panelIsInside(const Rect& screen) const override {
        return insideOverride.value_or(screen.intersects(currentWindowFrame()));
    }
    void setShown(bool shown) override {
        shown_ = shown;
        calls.push_back(shown ? "show" : "hide");
    }
    bool isShown() const override { return shown_; }
    bool windowIsVisible() const override { return shown_; }
    bool isKey() const override { return key; }
    void makeKey() override {
        calls.push_back("makeKey");
        if (keyOnRequest) key = true;
    }
    void scheduleShadowRefresh() override {}
    Rect collapsedFrame() const override { return frames_.collapsed; }
    Rect expandedFrame() const override { return frames_.expanded; }
    double pawExtra() const override { return 0; }
    ShellStyle style() const override { return style_; }
    Rect currentWindowFrame() const override { return expanded_ ? frames_.expanded : frames_.collapsed; }
    void setIsland(IslandActivityModel* island) override { state_.setIsland(island); }
    int windowLevel() const override { return 27; }
    std::string collectionBehaviourDescription() const override { return "canJoinAllSpaces"; }

    std::vector<std::string> calls;
    int applies = 0;
    bool key = false;
    bool keyOnRequest = true;
    std::optional<bool> insideOverride;
    const std::vector<IslandSegment>& segments() const { return segments_; }

private:
    std::string key_;
    ScreenContentState state_;
    PanelFrames frames_;
    ShellStyle style_ = ShellStyle::notch;
    std::vector<IslandSegment> segments_;
    bool expanded_ = false;
    bool shown_ = false;
    bool mcHidden_ = false;
};

}  // namespace kelo
