/*
 * Builds the notes settings as a column of three cards and keeps them in step with the model.
 * Buttons and the switch call the model directly, and four model signals re-run sync(). sync()
 * rewrites every widget from the model's getters, so the order in which signals arrive does not
 * matter.
 */
#include "Kelo/notes/NotesSettingsCards.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/notes/NotesModel.hpp"

#include <optional>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

NotesSettingsCards::NotesSettingsCards(NotesModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("notesSettings");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    moduleOff_ = new KeloSettingsCard(std::string("Notas"), new KeloSettingsWarning(moduleOffText), this);
    moduleOff_->setObjectName("notesModuleOff");
    column->addWidget(moduleOff_);

    auto* folderCard = new KeloSettingsCard(std::string("Notas: pasta"), nullptr, this);
    // folder_ has to be set by this call, since it is used on the next line.
    QWidget* folderRow = keloSettingsPathRow("Pasta atual", folder_);
    folder_->setObjectName("notesFolder");
    keloSettingsAnchor(folderRow, KeloSettingsOptionID::notesFolder);
    folderCard->add(folderRow);

    // Starts empty; sync() fills it and shows it only while the folder carries a note.
    note_ = new KeloSettingsWarning(std::string());
    folderCard->add(note_);

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    choose_ = keloSettingsButton("Escolher pasta…", buttons);
    useDefault_ = keloSettingsButton("Usar a pasta padrão", buttons);
    open_ = keloSettingsButton("Abrir no gerenciador de arquivos", buttons);
    buttonRow->addWidget(choose_, 0, Qt::AlignVCenter);
    buttonRow->addWidget(useDefault_, 0, Qt::AlignVCenter);
    buttonRow->addWidget(open_, 0, Qt::AlignVCenter);
    buttonRow->addStretch(1);
    folderCard->add(buttons);
    // Empty until sync() copies the model's banner into it.
    banner_ = settingsCaption(QString(), KeloColor::secondary());
    banner_->setObjectName("notesSettingsBanner");
    folderCard->add(banner_);
    folderCard->add(new KeloSettingsHelp(folderHelp));
    column->addWidget(folderCard);

    auto* editorCard = new KeloSettingsCard(std::string("Notas: editor"), nullptr, this);
    monospaced_ = new SettingsSwitch("Fonte monoespaçada");
    keloSettingsAnchor(monospaced_, KeloSettingsOptionID::notesEditor);
    editorCard->add(monospaced_);
    editorCard->add(new KeloSettingsHelp(editorHelp));
    column->addWidget(editorCard);

    connect(choose_, &QPushButton::clicked, this, [this] { model_.chooseFolderWithPanel(); });
    connect(useDefault_, &QPushButton::clicked, this, [this] { model_.setFolder(std::nullopt); });
    connect(open_, &QPushButton::clicked, this, [this] { model_.openFolderInFinder(); });
    connect(monospaced_, &QAbstractButton::toggled, this, [this](bool on) { model_.setMonospaced(on); });
    // Only these four signals change what the cards show; list, selection and save signals don't.
    for (auto signal : {&NotesModel::activeChanged, &NotesModel::folderChanged, &NotesModel::monospacedChanged,
                        &NotesModel::bannerChanged}) {
        connect(&model_, signal, this, &NotesSettingsCards::sync);
    }
    // The first sync() shows the model's current state before any signal arrives.
    sync();
}

void NotesSettingsCards::sync() {
    moduleOff_->setVisible(!model_.isActive());
    const NotesFolder& folder = model_.folder();
    folder_->setFullText(QString::fromStdString(model_.folderDisplay()));
    // The text is cleared when there is no note, so the hidden label keeps nothing stale.
    note_->setText(folder.note ? QString::fromStdString(*folder.note) : QString());
    note_->setVisible(folder.note.has_value());
    // Going back to the default makes sense only while a chosen folder is in use.
    useDefault_->setVisible(folder.isCustom);
    monospaced_->display(model_.monospaced());
    const auto& banner = model_.banner();
    banner_->setText(banner ? QString::fromStdString(*banner) : QString());
    banner_->setVisible(banner.has_value());
}

}  // namespace kelo
