/*
 * Builds the screenshot-capture settings card and keeps it a mirror of the ScreenshotWatcher and
 * its Defaults. Each control's handler first acts on the watcher or on the stored folder key, then
 * calls sync. sync rereads the switch state, the folder text, the fallback status and whether a
 * folder is stored. The watcher's changed signal also drives sync, so answers that arrive later
 * still reach the widgets. The constructor ends with a sync, so the card shows the current state
 * from the start.
 */
#include "Kelo/clipboard/CaptureSettingsSection.hpp"

#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/ScreenCaptureLocation.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/clipboard/ScreenshotWatcher.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

CaptureSettingsSection::CaptureSettingsSection(ScreenshotWatcher& capture, Defaults& defaults, QWidget* parent)
    : QWidget(parent),
      capture_(capture),
      defaults_(defaults) {
    setObjectName("captureSettings");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new KeloSettingsCard(std::string(title), nullptr, this);
    column->addWidget(card);

    enabled_ = new SettingsSwitch(switchText);
    keloSettingsAnchor(enabled_, KeloSettingsOptionID::clipboardCapture);
    card->add(enabled_);
    card->add(new KeloSettingsHelp(help));

    // keloSettingsPathRow sets folder_, which is still null before this call and is dereferenced
    // right after it.
    QWidget* folderRow = keloSettingsPathRow(folderLabel, folder_);
    folder_->setObjectName("captureFolder");
    card->add(folderRow);

    // Starts with no text; sync fills it and shows it only while the desktop fallback is in use.
    note_ = new KeloSettingsWarning(std::string());
    card->add(note_);

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    choose_ = keloSettingsButton(chooseText, buttons);
    systemFolder_ = keloSettingsButton(systemFolderText, buttons);
    buttonRow->addWidget(choose_, 0, Qt::AlignVCenter);
    buttonRow->addWidget(systemFolder_, 0, Qt::AlignVCenter);
    buttonRow->addStretch(1);
    card->add(buttons);

    // The watcher answers with `changed`; a refused consent leaves `enabled` off, and the switch follows.
    connect(enabled_, &QAbstractButton::toggled, this, [this](bool on) {
        capture_.setEnabled(on);
        sync();
    });
    connect(choose_, &QPushButton::clicked, this, [this] {
        capture_.chooseFolder();
        sync();
    });
    connect(systemFolder_, &QPushButton::clicked, this, [this] {
        // Dropping the key returns the watcher to the system folder, and restartIfRunning lets a
        // running watcher switch to it.
        defaults_.remove(CaptureTexts::folderKey);
        capture_.restartIfRunning();
        sync();
    });
    connect(&capture_, &ScreenshotWatcher::changed, this, &CaptureSettingsSection::sync);
    sync();
}

void CaptureSettingsSection::sync() {
    enabled_->display(capture_.enabled());
    folder_->setFullText(QString::fromStdString(capture_.folderText()));
    const CaptureFolder current = capture_.currentFolder();
    const bool fellBack = current.source.kind == CaptureFolderSource::Kind::fallbackDesktop;
    // The warning is the watcher's reason followed by a fixed suffix; in every other case it is
    // blank and hidden.
    note_->setText(fellBack ? QString::fromStdString(current.source.reason + "; usando a pasta padrão") : QString());
    note_->setVisible(fellBack);
    const auto stored = defaults_.object(CaptureTexts::folderKey);
    // The button appears only when the key holds a string; a missing key or a value of another
    // type hides it.
    systemFolder_->setVisible(stored && stored->holds<std::string>());
}

}  // namespace kelo
