#include "Kelo/music/MusicModule.hpp"

#include "core/music/CoverOpenRecord.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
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
    return new EmptyStateView(descriptor_.systemImage, descriptor_.title,
                              "A aba da Música chega numa próxima versão. A ilha já mostra o que está tocando.",
                              std::nullopt, nullptr, parent);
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
    opener_.perform(action, [this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired() || !onClosePanel) return;
        onClosePanel();
    });
}

}  // namespace kelo
