/*
 * Adapts the shared music model to the module interface. The model is started or stopped by the
 * switch, and an island bid is made only while the list's primary source plays. Tab views and
 * cover clicks call back through lambdas that hold a weak copy of alive_, a token that dies with
 * the module, so a callback that outlives the module returns without touching it.
 */
#include "Kelo/music/MusicModule.hpp"

#include "core/music/CoverOpenRecord.hpp"
#include "Kelo/music/MusicAppOpener.hpp"
#include "Kelo/music/MusicModel.hpp"

namespace kelo {

MusicModule::MusicModule(std::shared_ptr<MusicModel> model, MusicAppOpener& opener, CompactViewFactory leading,
                         CompactViewFactory trailing)
    : descriptor_(ModuleDescriptors::music()),
      model_(std::move(model)),
      opener_(opener),
      leading_(std::move(leading)),
      trailing_(std::move(trailing)) {}

QWidget* MusicModule::makeTabView(QWidget* parent) {
    // The view holds the module weakly: a click after the module is gone does nothing.
    const std::weak_ptr<int> alive = alive_;
    MusicTabView::Callbacks callbacks;
    callbacks.onOpenMusicSettings = [this, alive] {
        if (!alive.expired() && onOpenMusicSettings) onOpenMusicSettings();
    };
    callbacks.onOpenSource = [this, alive](const MusicOpenAction& action) {
        if (!alive.expired()) openSource(action);
    };
    // The module keeps no pointer to the returned view, so each call yields a separate tab.
    return new MusicTabView(*model_, std::move(callbacks), safariViews, parent);
}

void MusicModule::setActive(bool active) {
    if (active) {
        model_->start();
    } else {
        model_->stop();
    }
}

std::string MusicModule::diagnosticSummary() const {
    return model_->summary() + "\n" + CoverOpenRecord::diagnosticLine(opener_.lastRecord(), "");
}

std::optional<CompactState> MusicModule::compactState() const {
    const std::optional<MediaSource> primary = model_->sources().list().primary();
    // Only the primary counts: if a later source plays while the first is paused or unknown, there
    // is no bid.
    if (!primary || primary->state != MediaPlaybackState::playing) return std::nullopt;
    return CompactState{compactWidth, compactWidth, compactPriority};
}

QWidget* MusicModule::makeCompactLeadingView(QWidget* parent) {
    return leading_ ? leading_(*model_, parent) : nullptr;
}

QWidget* MusicModule::makeCompactTrailingView(QWidget* parent) {
    return trailing_ ? trailing_(*model_, parent) : nullptr;
}

void MusicModule::openSource(const MusicOpenAction& action) {
    if (!action.isActionable()) return;
    // The handler may run after the opener finishes later, so it captures its own weak token and
    // skips onClosePanel if the module is gone.
    opener_.perform(action, [this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired() || !onClosePanel) return;
        onClosePanel();
    });
}

}  // namespace kelo
