/*
 * Builds the Music settings page as two cards: cover-tint switches for panel and pill, and a
 * lyrics card with a switch, a stepper for the timing offset, and a reset button next to a help
 * line. Controls only push changes to MusicModel. Everything they show comes from sync(), which
 * runs once at construction and again on each settingsChanged signal. So a value set in code, such
 * as a clamped or imported offset, reaches the widgets the same way a click does.
 */
#include "Kelo/settings/MusicSettingsView.hpp"

#include "core/lyrics/LyricsSyncOffset.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/settings/SettingsControls.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The view is converted with its explicit length because a string_view need not end in a null
// character.
QString musicPageText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MusicSettingsView::MusicSettingsView(MusicModel& music, QWidget* parent) : QWidget(parent), music_(music) {
    setObjectName("musicTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // The card starts empty, and its rows are appended with add().
    auto* tint = new KeloSettingsCard(std::string("Cor da capa"), nullptr, this);
    panelTint_ = new SettingsSwitch("Cor da capa no painel");
    keloSettingsAnchor(panelTint_, KeloSettingsOptionID::coverTintPanel);
    pillTint_ = new SettingsSwitch("Cor da capa na pílula");
    keloSettingsAnchor(pillTint_, KeloSettingsOptionID::coverTintPill);
    tint->add(panelTint_);
    tint->add(pillTint_);
    tint->add(new KeloSettingsHelp(tintHelp));
    column->addWidget(tint);

    auto* lyrics = new KeloSettingsCard(std::string("Letra"), nullptr, this);
    lyrics_ = new SettingsSwitch("Mostrar letra da música");
    keloSettingsAnchor(lyrics_, KeloSettingsOptionID::lyrics);
    lyrics->add(lyrics_);
    lyrics->add(new KeloSettingsHelp(lyricsHelp));
    // Range and step come from LyricsSyncOffset. The label callback formats each value, for
    // example "Sincronia da letra: +1,5 s" for 1500.
    offset_ = new SettingsStepper(
        LyricsSyncOffset::minMilliseconds, LyricsSyncOffset::maxMilliseconds, LyricsSyncOffset::stepMilliseconds,
        [](std::int64_t value) { return "Sincronia da letra: " + musicPageText(LyricsSyncOffset::label(value)); });
    keloSettingsAnchor(offset_, KeloSettingsOptionID::lyricsSync);
    lyrics->add(offset_);
    auto* resetRow = new QWidget;
    auto* row = new QHBoxLayout(resetRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The reset button and the offset help share one row. The help starts empty and gets its text
    // in sync().
    reset_ = keloSettingsButton("Zerar", resetRow);
    offsetHelp_ = new KeloSettingsHelp(std::string(), resetRow);
    row->addWidget(reset_, 0, Qt::AlignVCenter);
    row->addWidget(offsetHelp_, 1, Qt::AlignVCenter);
    lyrics->add(resetRow);
    column->addWidget(lyrics);

    connect(panelTint_, &QAbstractButton::toggled, this, [this](bool on) { music_.setCoverTintPanelEnabled(on); });
    connect(pillTint_, &QAbstractButton::toggled, this, [this](bool on) { music_.setCoverTintPillEnabled(on); });
    connect(lyrics_, &QAbstractButton::toggled, this, [this](bool on) { music_.setLyricsEnabled(on); });
    // onStep is a plain callback member, not a signal, so it is assigned rather than connected.
    offset_->onStep = [this](std::int64_t value) { music_.setLyricsOffset(value); };
    connect(reset_, &QPushButton::clicked, this, [this] { music_.setLyricsOffset(0); });
    connect(&music_, &MusicModel::settingsChanged, this, &MusicSettingsView::sync);
    // This first sync fills every control before the view is shown.
    sync();
}

KeloSettingsPage* MusicSettingsView::makePage(MusicModel& music) {
    auto* page = new KeloSettingsPage;
    page->setObjectName("musicPage");
    page->add(new MusicSettingsView(music));
    return page;
}

void MusicSettingsView::sync() {
    panelTint_->display(music_.coverTintPanelEnabled());
    pillTint_->display(music_.coverTintPillEnabled());
    lyrics_->display(music_.lyricsEnabled());
    const std::int64_t offset = music_.lyricsOffsetMs();
    offset_->setValue(offset);
    // Reset is only useful when an offset is set: 0 disables it, and any other value, positive or
    // negative, enables it.
    reset_->setEnabled(offset != 0);
    // offsetHelp_ is declared as a QLabel but built as a KeloSettingsHelp, so the downcast reaches
    // setFullText.
    static_cast<KeloSettingsHelp*>(offsetHelp_)->setFullText(musicPageText(LyricsSyncOffset::explanation(offset)));
}

}  // namespace kelo
