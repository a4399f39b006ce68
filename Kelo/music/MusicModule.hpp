#pragma once

#include "core/music/MusicOpenPlanner.hpp"
#include "Kelo/modules/KeloModule.hpp"
#include "Kelo/music/MusicTabView.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kelo {

class MusicAppOpener;
class MusicModel;

// The Music tab's module: it owns the one music model for the life of the
// program (shared with the island and the Home tab), starts and stops it with
// the module's switch, writes its diagnostics, and bids for the island's
// compact slots while the source the island presents plays. Its tab view is
// built afresh each time the tab shows. Main thread only.
class MusicModule final : public KeloModule {
public:
    // A view beside the notch over the model; the owner hands the island's in.
    using CompactViewFactory = std::function<QWidget*(MusicModel& model, QWidget* parent)>;

    static constexpr double compactWidth = 34;
    static constexpr int compactPriority = 10;

    MusicModule(std::shared_ptr<MusicModel> model, MusicAppOpener& opener, CompactViewFactory leading = nullptr,
                CompactViewFactory trailing = nullptr);

    const ModuleDescriptor& descriptor() const override { return descriptor_; }
    QWidget* makeTabView(QWidget* parent) override;
    // On starts the model, off stops it.
    void setActive(bool active) override;
    // The model's summary, a line feed, and the last cover click.
    std::string diagnosticSummary() const override;
    // 34 / 34 / 10 while the list's first source plays, whatever its kind.
    std::optional<CompactState> compactState() const override;
    QWidget* makeCompactLeadingView(QWidget* parent) override;
    QWidget* makeCompactTrailingView(QWidget* parent) override;

    // A click on the cover: nothing for `none`; otherwise the opener tries, and
    // the panel closes once it has, successful or not.
    void openSource(const MusicOpenAction& action);

    MusicModel& model() const { return *model_; }
    std::shared_ptr<MusicModel> sharedModel() const { return model_; }

    // Set by the owner at registration.
    std::function<void()> onOpenMusicSettings;
    std::function<void()> onClosePanel;
    // The Safari tab reading's views the tab places; none until they are handed in.
    MusicTabSafariViews safariViews;

private:
    ModuleDescriptor descriptor_;
    std::shared_ptr<MusicModel> model_;
    MusicAppOpener& opener_;
    CompactViewFactory leading_;
    CompactViewFactory trailing_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kelo
