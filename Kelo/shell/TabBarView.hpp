#pragma once

#include "core/modules/ModuleID.hpp"
#include "core/shell/TabBarLayout.hpp"

#include <functional>
#include <optional>
#include <QPointer>
#include <QWidget>
#include <vector>

class QScrollArea;

namespace kelo {

class KeloTabSelectorNamespace;
class TabChip;

struct TabBarEntry {
    ModuleID id;
    std::string title;
    std::string symbol;
    std::string shortcutHint;
    bool operator==(const TabBarEntry&) const = default;
};

// The strip of tab chips: a click selects a tab; the selected chip's capsule
// can be grabbed and slid along the strip, and the tab under it on release
// becomes the selected one. The strip scrolls sideways and keeps the selected
// chip in view. Main thread only.
class TabBarView final : public QWidget {
    Q_OBJECT
public:
    explicit TabBarView(QWidget* parent = nullptr);

    void setTabs(std::vector<TabBarEntry> tabs, std::optional<ModuleID> selected, double available, bool reduceMotion);

    std::function<void(const ModuleID&)> onSelect;

    const std::vector<TabBarEntry>& tabs() const { return tabs_; }
    const std::optional<ModuleID>& selected() const { return selected_; }
    // Each chip's extent in the strip, in tab order (0, 0 for a chip not laid out).
    std::vector<TabFrame> orderedFrames() const;
    std::optional<double> dragCenter() const { return dragCenter_; }
    bool dragging() const { return dragging_; }
    TabChip* chip(const ModuleID& id) const;
    QWidget* strip() const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Strip;
    void rebuildChips();
    void fitToStrip();
    void reveal(bool animated);
    std::optional<TabFrame> selectedFrame() const;
    void beginOrMoveSlide(double x, double startX);
    void endSlide(double x);

    std::vector<TabBarEntry> tabs_;
    std::optional<ModuleID> selected_;
    double available_ = 0;
    bool reduceMotion_ = false;

    QScrollArea* scroll_ = nullptr;
    Strip* strip_ = nullptr;
    KeloTabSelectorNamespace* selector_ = nullptr;
    std::vector<QPointer<TabChip>> chips_;

    std::optional<double> pressX_;
    std::optional<double> dragCenter_;
    bool dragging_ = false;
    int settleGeneration_ = 0;
};

}  // namespace kelo
