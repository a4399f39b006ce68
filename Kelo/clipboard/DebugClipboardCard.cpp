/*
 * Builds the debug card with two limit pickers and two status lines. The pickers write straight to
 * ClipboardModel, and sync rereads the model and ScreenshotWatcher whenever either signals a
 * change, so the card holds no copy of any value.
 */
#include "Kelo/clipboard/DebugClipboardCard.hpp"

#include "core/clipboard/ClipboardPolicy.hpp"
#include "core/clipboard/ClipboardVideo.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ScreenshotWatcher.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Turns each integer into an option titled with its formatted value plus the unit, such as "25
// MB", tagged with the same value as a qlonglong.
template <typename Values>
KeloSettingsPicker::Options limitOptions(const Values& values, const char* unit) {
    KeloSettingsPicker::Options options;
    for (const std::int64_t value : values) {
        options.emplace_back(QString::fromStdString(text::formatInteger(value)) + unit,
                             QVariant::fromValue<qlonglong>(value));
    }
    return options;
}

}  // namespace

DebugClipboardCard::DebugClipboardCard(ClipboardModel& model, ScreenshotWatcher& capture, QWidget* parent)
    : QWidget(parent),
      model_(model),
      watcher_(capture) {
    setObjectName("debugClipboardCard");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new KeloSettingsCard(std::string(title), nullptr, this);
    column->addWidget(card);

    itemLimit_ =
        new KeloSettingsPicker("Tamanho máximo por item", limitOptions(ClipboardPolicy::itemLimitOptionsMB, " MB"));
    videoLimit_ = new KeloSettingsPicker("Sem miniatura para vídeos acima de",
                                         limitOptions(ClipboardVideoLimits::sourceLimitOptionsGB, " GB"));
    storage_ = keloSettingsText({});
    capture_ = keloSettingsText({});
    card->add(itemLimit_);
    card->add(videoLimit_);
    card->add(storage_);
    card->add(capture_);

    // A pick only writes to the model; what the picker then shows comes back through sync when the
    // model signals.
    itemLimit_->onPick = [this](const QVariant& tag) { model_.setItemLimitMB(tag.toLongLong()); };
    // The model clamps and stores the video option itself, also with no video
    // tool installed: the limit then waits for one.
    videoLimit_->onPick = [this](const QVariant& tag) { model_.setVideoLimitGB(tag.toLongLong()); };
    connect(&model_, &ClipboardModel::settingsChanged, this, &DebugClipboardCard::sync);
    connect(&model_, &ClipboardModel::storageStatusChanged, this, &DebugClipboardCard::sync);
    connect(&watcher_, &ScreenshotWatcher::changed, this, &DebugClipboardCard::sync);
    // Fills the card once at construction, since the signals only fire on later changes.
    sync();
}

void DebugClipboardCard::sync() {
    // Selection is by qlonglong tag, so a value the model clamped shows as the option it became;
    // for example, 3 GB is shown as 2 GB.
    itemLimit_->select(QVariant::fromValue<qlonglong>(model_.itemLimitMB()));
    videoLimit_->select(QVariant::fromValue<qlonglong>(model_.videoLimitGB()));
    storage_->setText(QString::fromStdString("Armazenamento: " + model_.storageStatus().label()));
    capture_->setText(QString::fromStdString("Prints e gravações: " + watcher_.status()));
}

}  // namespace kelo
