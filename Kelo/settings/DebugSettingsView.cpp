/*
 * Builds the Debug sheet's settings page as one column of cards and sections, and keeps it in step
 * with the shell preferences and the split-screen controller. Each card builder creates its
 * widgets and stores pointers to the ones that later syncing touches, so the constructor must
 * build every card before it calls syncSplit and syncPrefs. User edits go out through
 * ShellPreferencesModel::update, and the model's prefsChanged then calls syncPrefs, which writes
 * the values back into the controls. The pill card pulls its text from the coordinator on demand:
 * each time its area is shown, on a button, and after a test pill. The static text helpers are
 * plain formatting with no widget state.
 */
#include "Kelo/settings/DebugSettingsView.hpp"

#include "core/shell/ShellPreferences.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/DebugClipboardCard.hpp"
#include "Kelo/kit/KeloScrollBars.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/SafariSettingsSection.hpp"
#include "Kelo/music/SystemNowPlayingSettingsSection.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <algorithm>
#include <cmath>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

namespace kelo {

namespace {

QString debugText(const std::string& text) {
    return QString::fromStdString(text);
}

// Lays widgets side by side, centred vertically. With stretch, the trailing space keeps them on
// the left; without it, the caller can add its own stretching item, as the diagnostics line does.
QWidget* debugRow(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) layout->addWidget(w, 0, Qt::AlignVCenter);
    if (stretch) layout->addStretch(1);
    return widget;
}

// The slider moves in hundredths; the preference keeps the fraction.
constexpr int kOpacityStep = 5;

// Rounds to the nearest hundredth, the slider's unit; for example, 0.57 gives 57.
int opacityPercent(double fraction) {
    return static_cast<int>(std::lround(fraction * 100));
}

// Gives the tag the per-screen pickers use for a style, or an empty tag when the screen has no
// override.
std::string overrideTag(const std::optional<ShellStyle>& style) {
    return style ? toString(*style) : std::string();
}

}  // namespace

DebugSettingsView::DebugSettingsView(ShellPreferencesModel& prefs, MusicModel& music, ClipboardModel& clipboard,
                                     ShellCoordinating& coordinator, SplitScreenController& split, Scheduler& scheduler,
                                     DebugPageServices services, QWidget* parent)
    : QWidget(parent),
      prefs_(prefs),
      music_(music),
      clipboard_(clipboard),
      coordinator_(coordinator),
      split_(split),
      scheduler_(scheduler),
      services_(std::move(services)) {
    setObjectName("debugPage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // Cards go on the page in this order. The ones built by the methods below also fill the
    // pointer fields that syncSplit and syncPrefs use.
    column->addWidget(diagnosticsCard());
    column->addWidget(splitCard());
    nowPlaying_ = new SystemNowPlayingSettingsSection(music_.systemNowPlaying(), music_.sources().safari(), true,
                                                      services_.osVersion);
    column->addWidget(nowPlaying_);
    safari_ = new SafariSettingsSection(music_.sources().safari(), music_.safariCardActions().bundleID, {});
    // safariExpanded_ starts true and then follows the section's own changes through the
    // connection below.
    safari_->setExpanded(safariExpanded_);
    connect(safari_, &SafariSettingsSection::expandedChanged, this, [this](bool on) { safariExpanded_ = on; });
    column->addWidget(safari_);
    column->addWidget(surfaceCard());
    column->addWidget(screensCard());
    column->addWidget(pillDiagnosticsCard());
    clipboardCard_ = new DebugClipboardCard(clipboard_, clipboard_.capture());
    column->addWidget(clipboardCard_);
    column->addWidget(guideCard());

    connect(&prefs_, &ShellPreferencesModel::prefsChanged, this, &DebugSettingsView::syncPrefs);
    // Any of the four split signals refreshes all of the split lines together.
    for (auto signal : {&SplitScreenController::isEnabledChanged, &SplitScreenController::isTrustedChanged,
                        &SplitScreenController::monitorSummaryChanged, &SplitScreenController::lastEventChanged}) {
        connect(&split_, signal, this, &DebugSettingsView::syncSplit);
    }
    // This first fill is needed because the signals only report later changes.
    syncSplit();
    syncPrefs();
}

KeloSettingsPage* DebugSettingsView::makePage(ShellPreferencesModel& prefs, MusicModel& music,
                                              ClipboardModel& clipboard, ShellCoordinating& coordinator,
                                              SplitScreenController& split, Scheduler& scheduler,
                                              DebugPageServices services) {
    auto* page = new KeloSettingsPage;
    page->setObjectName("debugSheetPage");
    page->add(new DebugSettingsView(prefs, music, clipboard, coordinator, split, scheduler, std::move(services)));
    return page;
}

// --- texts ----------------------------------------------------------------------------

std::string DebugSettingsView::opacityValueText(double opacity) {
    // A non-finite value reads as fully opaque, the same fallback syncPrefs gives the slider.
    if (!std::isfinite(opacity)) return "100%";
    // Truncated, but a step such as 0.57 (56.999… × 100 in binary) still reads 57.
    const double hundredths = std::floor(opacity * 100 + 1e-9);
    // The clamp keeps the cast to int64 in range for huge inputs; for example, 1e30 shows as
    // 1000%.
    const double shown = std::clamp(hundredths, -1000.0, 1000.0);
    return text::formatInteger(static_cast<std::int64_t>(shown)) + "%";
}

std::string DebugSettingsView::opacityHelpText(double opacity) {
    // Clamps the opacity into [floor, 1] and rounds to hundredths. For example, 0.55 gives 60 with
    // floor 0.6 and 55 with floor 0.5, and 1.3 gives 100 for both.
    const auto floorOf = [opacity](double floor) -> std::int64_t {
        if (!std::isfinite(opacity)) return 100;
        return static_cast<std::int64_t>(std::round(100 * std::min(std::max(opacity, floor), 1.0)));
    };
    return std::string(opacityNote) + text::formatInteger(floorOf(0.6)) + "% (mín. 60%), pílula " +
           text::formatInteger(floorOf(0.5)) + "% (mín. 50%).";
}

std::string DebugSettingsView::copiedMessage(const std::string& report) {
    // Counts grapheme clusters, so an accented letter or an emoji sequence counts once.
    return "Copiado (" + text::formatUnsigned(text::graphemeCount(report)) + " caracteres).";
}

std::string DebugSettingsView::splitStatusLine(bool enabled, bool trusted) {
    return std::string("Ligado: ") + (enabled ? "sim" : "não") +
           " · AXIsProcessTrusted: " + (trusted ? "Confiável" : "Não confiável");
}

// --- cards ------------------------------------------------------------------------------

QWidget* DebugSettingsView::diagnosticsCard() {
    auto* card = new KeloSettingsCard(std::string("Diagnóstico"));
    card->add(new KeloSettingsHelp(reportHelp));
    copy_ = keloSettingsButton("Copiar diagnóstico");
    diagnosticsLine_ = new KeloSettingsHelp({});
    diagnosticsLine_->setObjectName("diagnosticsMessage");
    // Hidden until the first copy, so the row at first shows only the button.
    diagnosticsLine_->hide();
    auto* buttons = debugRow({copy_}, false);
    // The line takes the row's spare width; debugRow was asked for no stretch so that this item
    // gets it.
    static_cast<QHBoxLayout*>(buttons->layout())->addWidget(diagnosticsLine_, 1, Qt::AlignVCenter);
    card->add(buttons);
    connect(copy_, &QPushButton::clicked, this, &DebugSettingsView::copyDiagnostics);
    return card;
}

void DebugSettingsView::copyDiagnostics() {
    // Without a copy service, the click does nothing and the line stays as it was.
    if (!services_.copyDiagnostics) return;
    diagnosticsMessage_ = copiedMessage(services_.copyDiagnostics());
    static_cast<KeloSettingsHelp*>(diagnosticsLine_)->setFullText(debugText(diagnosticsMessage_));
    diagnosticsLine_->show();
}

QWidget* DebugSettingsView::splitCard() {
    auto* card = new KeloSettingsCard(std::string("Dividir tela pelo notch"));
    // Four lines: syncSplit rewrites the first three, and the fourth holds the log command, which
    // is set once here.
    for (int i = 0; i < 4; ++i) {
        auto* line = new KeloSettingsHelp({});
        splitLines_.push_back(line);
        card->add(line);
    }
    static_cast<KeloSettingsHelp*>(splitLines_[3])->setFullText(logCommand);
    return card;
}

void DebugSettingsView::syncSplit() {
    // Indexes splitLines_ directly, so splitCard must have run first; the log line at index 3 is
    // left alone.
    const auto set = [](QLabel* line, const std::string& text) {
        static_cast<KeloSettingsHelp*>(line)->setFullText(debugText(text));
    };
    set(splitLines_[0], splitStatusLine(split_.isEnabled(), split_.isTrusted()));
    set(splitLines_[1], "Monitores: " + split_.monitorSummary());
    set(splitLines_[2], "Último evento: " + split_.lastEvent());
}

QWidget* DebugSettingsView::surfaceCard() {
    auto* card = new KeloSettingsCard(std::string("Superfície"));
    KeloSettingsPicker::Options options;
    // Each option's tag is the preference's string form, which onPick parses back.
    for (const ClosedSurfacePreference value :
         {ClosedSurfacePreference::solidBlack, ClosedSurfacePreference::matchPanel})
        options.emplace_back(debugText(title(value)), debugText(toString(value)));
    closedSurface_ = new KeloSettingsPicker("Estilo quando fechado", std::move(options));
    closedSurface_->onPick = [this](const QVariant& tag) {
        const auto value = closedSurfacePreferenceFromString(tag.toString().toStdString());
        // A tag that does not parse leaves the preferences untouched.
        if (!value) return;
        prefs_.update([&](ShellPreferences& p) { p.closedSurface = *value; });
    };
    card->add(closedSurface_);
    card->add(new KeloSettingsHelp(kClosedSurfaceSettingsNote));

    auto* label = keloSettingsText("Opacidade do painel", {.points = 13, .secondary = false, .wraps = false});
    opacity_ = new QSlider(Qt::Horizontal);
    opacity_->setAccessibleName("Opacidade do painel");
    // The slider works in whole percent between the preference's limits, and moves five at a time
    // by keys.
    opacity_->setRange(opacityPercent(ShellPreferences::opacityMin), opacityPercent(ShellPreferences::opacityMax));
    opacity_->setSingleStep(kOpacityStep);
    opacity_->setPageStep(kOpacityStep);
    opacityValue_ = keloSettingsText({}, {.monospaced = true, .secondary = false, .wraps = false});
    // A fixed width keeps the slider from shifting as the value text changes length.
    opacityValue_->setFixedWidth(40);
    opacityValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* sliderRow = debugRow({label, opacity_, opacityValue_}, false);
    static_cast<QHBoxLayout*>(sliderRow->layout())->setStretchFactor(opacity_, 1);
    card->add(sliderRow);
    opacityHelp_ = new KeloSettingsHelp({});
    card->add(opacityHelp_);
    // Every step writes; the press and the release write nothing of their own.
    connect(opacity_, &QSlider::valueChanged, this, [this](int value) {
        // Snaps to the nearest multiple of five before writing. For example, a drag to 57 gives
        // 11.4 steps, which rounds to 11, so 0.55 is stored.
        const int snapped = static_cast<int>(std::lround(value / double(kOpacityStep))) * kOpacityStep;
        const double fraction = snapped / 100.0;
        // The update fires prefsChanged, and syncPrefs then sets the slider with its signals
        // blocked, so no second write follows.
        prefs_.update([&](ShellPreferences& p) { p.backgroundOpacity = fraction; });
    });
    return card;
}

QWidget* DebugSettingsView::screensCard() {
    auto* card = new KeloSettingsCard(std::string("Modo por tela"));
    // One block per screen the coordinator reports at build time. Screens that appear later get no
    // picker until the page is built again.
    for (const ScreenInfo& screen : coordinator_.screenInfos()) {
        auto* block = new QWidget;
        auto* stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        const std::string name = screen.name + " (" + (screen.hasNotch ? "com notch" : "sem notch") + ")";
        // The first option carries an empty tag for no override, and the other two carry the
        // style's string form.
        auto* picker = new KeloSettingsPicker(debugText(name), {{followGeneral, QString()},
                                                                {"Notch", debugText(toString(ShellStyle::notch))},
                                                                {"Pílula", debugText(toString(ShellStyle::pill))}});
        picker->setObjectName(debugText("screen:" + screen.key));
        // The key is captured by value, so each picker writes to its own screen's entry.
        picker->onPick = [this, key = screen.key](const QVariant& tag) {
            const std::optional<ShellStyle> style = shellStyleFromString(tag.toString().toStdString());
            prefs_.update([&](ShellPreferences& p) {
                // A tag that gives a style sets the override, and one that gives none removes the
                // screen's entry.
                if (style) {
                    p.screenOverrides[key] = *style;
                } else {
                    p.screenOverrides.erase(key);
                }
            });
        };
        stack->addWidget(picker);
        if (screen.isNotchFallback) stack->addWidget(new KeloSettingsWarning(fallbackWarning));
        // Pickers and keys are pushed together, so index i of both vectors is the same screen;
        // syncPrefs relies on this.
        screenPickers_.push_back(picker);
        overrideKeys_.push_back(screen.key);
        card->add(block);
    }
    return card;
}

void DebugSettingsView::syncPrefs() {
    const ShellPreferences& p = prefs_.prefs();
    closedSurface_->select(debugText(toString(p.closedSurface)));
    // The slider gets 1.0 for a non-finite opacity, while the two texts get the raw value and make
    // the same fallback themselves.
    const double opacity = std::isfinite(p.backgroundOpacity) ? p.backgroundOpacity : 1.0;
    // Signals are blocked so that setting the position does not fire valueChanged and write the
    // preference back.
    opacity_->blockSignals(true);
    opacity_->setValue(opacityPercent(opacity));
    opacity_->blockSignals(false);
    opacityValue_->setText(debugText(opacityValueText(p.backgroundOpacity)));
    static_cast<KeloSettingsHelp*>(opacityHelp_)->setFullText(debugText(opacityHelpText(p.backgroundOpacity)));
    // Each picker selects its screen's override, or the empty tag when the map has no entry for
    // that screen.
    for (std::size_t i = 0; i < screenPickers_.size(); ++i) {
        const auto found = p.screenOverrides.find(overrideKeys_[i]);
        screenPickers_[i]->select(
            debugText(overrideTag(found == p.screenOverrides.end() ? std::nullopt : std::optional(found->second))));
    }
}

QWidget* DebugSettingsView::pillDiagnosticsCard() {
    auto* card = new KeloSettingsCard(std::string("Pílula: diagnóstico"));
    KeloSettingsPicker::Options screens;
    for (const ScreenInfo& screen : coordinator_.screenInfos()) {
        screens.emplace_back(debugText(screen.name), debugText(screen.key));
        // Kept in the picker's order so that pillTestScreen can fall back to the first screen
        // before any pick.
        pillScreenKeys_.push_back(screen.key);
    }
    pillScreen_ = new KeloSettingsPicker("Tela", std::move(screens));
    // Nothing is picked yet, so this selects the first screen, or the empty key when there are no
    // screens.
    pillScreen_->select(debugText(pillTestScreen()));
    pillScreen_->onPick = [this](const QVariant& tag) { pillTestKey_ = tag.toString().toStdString(); };
    refresh_ = keloSettingsButton("Atualizar");
    auto* first = debugRow({pillScreen_, refresh_});
    // The picker keeps its natural width, and the row's trailing stretch takes the rest.
    static_cast<QHBoxLayout*>(first->layout())->setStretchFactor(pillScreen_, 0);
    card->add(first);

    recreate_ = keloSettingsButton("Recriar painéis agora");
    testPill_ = keloSettingsButton("Mostrar pílula de teste por 5 s");
    card->add(debugRow({recreate_, testPill_}));
    pillMessageLine_ = new KeloSettingsHelp({});
    pillMessageLine_->setObjectName("pillMessage");
    pillMessageLine_->hide();
    card->add(pillMessageLine_);

    pillArea_ = new QScrollArea;
    pillArea_->setObjectName("pillDiagnostics");
    pillArea_->setFrameShape(QFrame::NoFrame);
    // Not resizable: the text keeps its own size, and the area scrolls sideways instead of
    // wrapping it.
    pillArea_->setWidgetResizable(false);
    pillArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pillArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KeloScrollBars::apply(pillArea_);
    pillArea_->viewport()->setAutoFillBackground(false);
    pillText_ =
        keloSettingsText(emptyPillText, {.monospaced = true, .secondary = false, .selectable = true, .wraps = false});
    pillArea_->setWidget(pillText_);
    // setWidget fills the text's background; the card shows through instead.
    pillText_->setAutoFillBackground(false);
    pillText_->adjustSize();
    // The view watches the area's show events; see eventFilter.
    pillArea_->installEventFilter(this);
    card->add(pillArea_);
    // Sets the placeholder text and the area's first height.
    setPillText({});

    connect(refresh_, &QPushButton::clicked, this, [this] { setPillText(coordinator_.pillDiagnosticsText()); });
    connect(recreate_, &QPushButton::clicked, this, [this] {
        // The text is read after the recreation so that it reflects the new panels.
        coordinator_.recreatePanels();
        setPillMessage(panelsRecreated);
        setPillText(coordinator_.pillDiagnosticsText());
    });
    connect(testPill_, &QPushButton::clicked, this, &DebugSettingsView::startTestPill);
    return card;
}

std::string DebugSettingsView::pillTestScreen() const {
    if (!pillTestKey_.empty()) return pillTestKey_;
    return pillScreenKeys_.empty() ? std::string() : pillScreenKeys_.front();
}

void DebugSettingsView::startTestPill() {
    const std::string key = pillTestScreen();
    // No screen at all: nothing to ask the shell.
    const bool opened = !key.empty() && coordinator_.showTestPill(key);
    setPillMessage(opened ? testPillOpened : noPanel);
    // The guard drops the delayed refresh if the view is gone by the time the scheduler runs it.
    QPointer<DebugSettingsView> self(this);
    scheduler_.after(pillRefreshDelay, [self] {
        if (self) self->setPillText(self->coordinator_.pillDiagnosticsText());
    });
}

void DebugSettingsView::setPillMessage(std::string message) {
    pillMessage_ = std::move(message);
    static_cast<KeloSettingsHelp*>(pillMessageLine_)->setFullText(debugText(pillMessage_));
    // An empty message hides the line instead of leaving a blank row.
    pillMessageLine_->setVisible(!pillMessage_.empty());
}

void DebugSettingsView::setPillText(std::string text) {
    pillDiagnosticText_ = std::move(text);
    // An empty text shows the placeholder instead of nothing.
    pillText_->setText(pillDiagnosticText_.empty() ? QString(emptyPillText) : debugText(pillDiagnosticText_));
    // At its ideal size both ways: never wrapped or cut, the area scrolls sideways.
    pillText_->adjustSize();
    const int scrollBar = pillArea_->horizontalScrollBar()->sizeHint().height();
    // The height is the text's height plus the horizontal bar's plus two pixels, so the whole text
    // shows with the vertical bar turned off.
    pillArea_->setFixedHeight(pillText_->sizeHint().height() + scrollBar + 2);
}

bool DebugSettingsView::eventFilter(QObject* watched, QEvent* event) {
    // Each time the area comes on screen it shows the shell's text of now.
    if (watched == pillArea_ && event->type() == QEvent::Show) setPillText(coordinator_.pillDiagnosticsText());
    // The event still goes on to the base filter, so the area shows as usual.
    return QWidget::eventFilter(watched, event);
}

QWidget* DebugSettingsView::guideCard() {
    auto* card = new KeloSettingsCard(std::string("Permissões: guia completo (com Terminal)"));
    guide_ = new PermissionGuideView(true, services_.permissionGuide);
    // A minimum height keeps the guide from collapsing inside the column.
    guide_->setMinimumHeight(guideMinimumHeight);
    card->add(guide_);
    return card;
}

}  // namespace kelo
