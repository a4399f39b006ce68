/*
 * Builds the general settings tab as a column of cards: shell, windows, shortcut, system and
 * appearance, then an optional backup card, an optional update card and a footer. Controls write
 * through ShellPreferencesModel::update, and sync with its helpers draws them back from the model.
 * Signals from the preferences, the split controller, desktop events and SettingsViewState trigger
 * the resyncs. The constructor connects them, then runs sync, rebuildDisplays, syncLogin and
 * syncAdvice once so the first paint matches the current state. Combo boxes and sliders are set
 * under QSignalBlocker so showing a value does not write it back. The display menu keeps
 * shownChoices_ indexed like its items, rebuilt whenever the screens or the stored display choice
 * change.
 */
#include "Kelo/settings/GeneralSettingsView.hpp"

#include "core/home/KeloVersionLabel.hpp"
#include "core/settings/ShortcutAdvisor.hpp"
#include "core/shell/KeloDisplayTargeting.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/kit/ShortcutRecorder.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/settings/BackupSettingsSection.hpp"
#include "Kelo/settings/SettingsControls.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <cmath>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace kelo {

namespace {

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// #AARRGGBB form, so the colour's alpha reaches the style sheet.
QString css(const QColor& color) {
    return color.name(QColor::HexArgb);
}

// A labelled pop-up of the settings pages: the label, then the menu.
QWidget* pickerRow(const QString& label, QComboBox*& picker, const std::vector<std::string>& titles) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* text = new QLabel(label, row);
    text->setFont(keloFont(13));
    text->setStyleSheet("color: " + css(KeloColor::primary()));
    layout->addWidget(text);
    // picker is an out-parameter: the caller's member is assigned here, before the caller connects
    // to it.
    picker = new QComboBox(row);
    picker->setFont(keloFont(12));
    picker->setAccessibleName(label);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker->setStyleSheet("QComboBox { color: " + css(KeloColor::primary()) +
                          "; background: " + css(KeloColor::fill()) +
                          "; border: none; border-radius: 6px; padding: 3px 8px; }"
                          "QComboBox QAbstractItemView { color: black; background: white; }");
    // Items keep the order of titles; callers cast the chosen index straight to an enum, so titles
    // must follow the enum's order.
    for (const auto& title : titles) picker->addItem(qtext(title));
    layout->addWidget(picker);
    layout->addStretch(1);
    return row;
}

QLabel* helpLine(const std::string& text) {
    // Returned as a KeloSettingsHelp so setHelp can later find it with qobject_cast.
    auto* help = new KeloSettingsHelp(text);
    return help;
}

// Help labels take their text through setFullText; any other label takes a plain setText.
void setHelp(QLabel* label, const std::string& text) {
    if (auto* help = qobject_cast<KeloSettingsHelp*>(label)) {
        help->setFullText(qtext(text));
    } else {
        label->setText(qtext(text));
    }
}

std::vector<KeloDisplayDescriptor> readDisplays(const std::shared_ptr<ScreenReading>& reader) {
    // With no screen reader the menu gets an empty list of displays.
    if (!reader) return {};
    const std::vector<KeloScreen> screens = KeloScreens(reader).usable("ajustes", false);
    const ScreenIdentity identity(reader);
    // Descriptors are keyed by identity.uniqueKeys.
    return identity.descriptors(screens, identity.uniqueKeys(screens));
}

// Only the three display fields, so comparing two results tells whether the display choice
// changed.
KeloDisplayPreference preferenceOf(const ShellPreferences& p) {
    return KeloDisplayPreference{p.displayMode, p.displayTargetID, p.displayTargetName};
}

// Rounds points to steps of 10, halves away from zero: 455 gives 45.5, which gives 46, and 454
// gives 45.
int sliderSteps(double points) {
    return static_cast<int>(std::lround(points / 10));
}

}  // namespace

// MARK: footer text

GeneralFooterVersion::GeneralFooterVersion(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Plain text, so the version string is never read as rich text.
    setTextFormat(Qt::PlainText);
    setFont(keloFont(11));
    setStyleSheet("color: " + css(KeloColor::secondary()));
    // In the tab chain, so Alt with Space or Return reaches the Debug sheet
    // where the window manager keeps Alt with the mouse.
    setFocusPolicy(Qt::StrongFocus);
    // A callable rather than a direct query, so the live modifier state is read at release time
    // and the member can be replaced.
    modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
}

void GeneralFooterVersion::mouseReleaseEvent(QMouseEvent* event) {
    // Fires only for a left release inside the label with Alt held and onDebug set; the base
    // handler runs in every case.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && modifiers &&
        (modifiers() & Qt::AltModifier) && onDebug) {
        onDebug();
    }
    QLabel::mouseReleaseEvent(event);
}

void GeneralFooterVersion::keyPressEvent(QKeyEvent* event) {
    const bool activates =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Alt with Space, Return or Enter opens Debug; the key is accepted so it goes no further.
    if (activates && (event->modifiers() & Qt::AltModifier)) {
        if (onDebug) onDebug();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void GeneralFooterVersion::paintEvent(QPaintEvent* event) {
    // The focus ring is drawn by hand over the label; the half-pixel inset keeps the 1-pixel pen
    // inside the rect.
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(KeloColor::accent(), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

// MARK: texts

std::string GeneralSettingsView::loginStatusWord(LoginItemService::Status status) {
    switch (status) {
        case LoginItemService::Status::notRegistered:
            return "desligado";
        case LoginItemService::Status::enabled:
            return "ligado";
        case LoginItemService::Status::requiresApproval:
            return "precisa da sua aprovação";
        case LoginItemService::Status::notFound:
            return "app não encontrado (use a cópia em ~/.local/bin)";
    }
    // Reached only for a status outside the four listed values.
    return "desconhecido";
}

std::string GeneralSettingsView::footerText(const std::string& version, const std::string& build) {
    // An empty version becomes nullopt; an empty label or an empty build each become ?, so label
    // 1.2 and build 34 give Kelo 1.2 (34).
    const std::string label = KeloVersionLabel::text(version.empty() ? std::nullopt : std::optional(version));
    return "Kelo " + (label.empty() ? std::string("?") : label) + " (" + (build.empty() ? std::string("?") : build) +
           ")";
}

std::string GeneralSettingsView::pointsText(double value) {
    // Non-finite values show ?; the clamp to ±1e15 keeps the int64 cast in range, and trunc drops
    // the fraction, so 455.9 shows 455.
    if (!std::isfinite(value)) return "?";
    return text::formatInteger(static_cast<std::int64_t>(std::trunc(std::clamp(value, -1e15, 1e15))));
}

// MARK: page

GeneralSettingsView::GeneralSettingsView(const SettingsPageContext& context, GeneralPageInputs inputs,
                                         GeneralPageServices services, QWidget* parent)
    : QWidget(parent),
      context_(context),
      inputs_(std::move(inputs)),
      services_(std::move(services)) {
    setObjectName("generalTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(makeShellCard());
    column->addWidget(makeWindowsCard());
    column->addWidget(makeShortcutCard());
    column->addWidget(makeSystemCard());
    column->addWidget(makeAppearanceCard());
    // The backup card appears only when inputs provide backup data.
    if (inputs_.backup) column->addWidget(new BackupSettingsSection(*inputs_.backup, this));
    if (services_.makeUpdateRow) {
        // The update factory may return null, in which case no card is added.
        if (QWidget* row = services_.makeUpdateRow())
            column->addWidget(new KeloSettingsCard(std::string("Atualizações"), row, this));
    }
    column->addWidget(makeFooter());

    connect(&inputs_.prefs, &ShellPreferencesModel::prefsChanged, this, [this] {
        sync();
        // Only a change of the display choice needs the screens read again.
        if (shownPreference_ != preferenceOf(inputs_.prefs.prefs())) rebuildDisplays();
    });
    if (inputs_.split)
        connect(inputs_.split, &SplitScreenController::isTrustedChanged, this, &GeneralSettingsView::syncWindows);
    if (inputs_.events)
        connect(inputs_.events, &DesktopEvents::screensChanged, this, &GeneralSettingsView::screensChangedSoon);
    connect(&context_.state, &SettingsViewState::loginChanged, this, &GeneralSettingsView::syncLogin);
    connect(&context_.state, &SettingsViewState::shortcutAdviceChanged, this, [this] {
        // The recorder refreshes before the advice rows are rebuilt.
        if (recorder_) recorder_->refresh();
        syncAdvice();
    });
    // sync runs before rebuildDisplays, which records shownPreference_ for the prefsChanged
    // comparison.
    sync();
    rebuildDisplays();
    syncLogin();
    syncAdvice();
}

GeneralSettingsView::~GeneralSettingsView() = default;

KeloSettingsPage* GeneralSettingsView::makePage(const SettingsPageContext& context, GeneralPageInputs inputs,
                                                GeneralPageServices services) {
    // The page takes the view as its child; the caller owns the returned page.
    auto* page = new KeloSettingsPage;
    page->setObjectName("generalPage");
    page->add(new GeneralSettingsView(context, std::move(inputs), std::move(services)));
    return page;
}

QWidget* GeneralSettingsView::makeShellCard() {
    auto* card = new KeloSettingsCard(std::string("Casca"), nullptr, this);
    QWidget* row =
        pickerRow("Modo", styleMode_, {"Automático (notch se a tela tiver)", "Sempre notch", "Sempre pílula"});
    keloSettingsAnchor(row, KeloSettingsOptionID::shellMode);
    card->add(row);
    // activated fires only on user choice, and the index is cast to ShellStyleMode.
    connect(styleMode_, &QComboBox::activated, this, [this](int index) {
        inputs_.prefs.update([index](ShellPreferences& p) { p.styleMode = static_cast<ShellStyleMode>(index); });
    });
    row = pickerRow("Abrir o painel", trigger_, {"Ao passar o mouse", "Ao clicar"});
    keloSettingsAnchor(row, KeloSettingsOptionID::openTrigger);
    card->add(row);
    connect(trigger_, &QComboBox::activated, this, [this](int index) {
        inputs_.prefs.update([index](ShellPreferences& p) { p.openTrigger = static_cast<OpenTrigger>(index); });
    });
    // Starts empty; rebuildDisplays fills it.
    row = pickerRow("Mostrar em", display_, {});
    keloSettingsAnchor(row, KeloSettingsOptionID::displayTarget);
    card->add(row);
    connect(display_, &QComboBox::activated, this, &GeneralSettingsView::pickDisplay);
    displayCaption_ = settingsCaption(displayHelp, KeloColor::secondary());
    displayCaption_->setWordWrap(true);
    card->add(displayCaption_);

    hideFullScreen_ = new SettingsSwitch("Esconder em apps de tela cheia");
    keloSettingsAnchor(hideFullScreen_, KeloSettingsOptionID::hideFullScreen);
    card->add(hideFullScreen_);
    connect(hideFullScreen_, &QAbstractButton::toggled, this,
            [this](bool on) { inputs_.prefs.update([on](ShellPreferences& p) { p.hideInFullScreen = on; }); });
    felpo_ = new SettingsSwitch("Mostrar o Felpo na pílula");
    keloSettingsAnchor(felpo_, KeloSettingsOptionID::felpo);
    card->add(felpo_);
    connect(felpo_, &QAbstractButton::toggled, this,
            [this](bool on) { inputs_.prefs.update([on](ShellPreferences& p) { p.felpoEnabled = on; }); });
    // A missing mascotAvailable callback counts as unavailable; the text is chosen once, when the
    // card is built.
    const bool mascot = services_.mascotAvailable && services_.mascotAvailable();
    felpoHelp_ = helpLine(mascot ? mascotHelp : mascotMissingHelp);
    card->add(felpoHelp_);
    return card;
}

QWidget* GeneralSettingsView::makeWindowsCard() {
    auto* card = new KeloSettingsCard(std::string("Janelas"), nullptr, this);
    split_ = new SettingsSwitch("Dividir tela pelo notch");
    keloSettingsAnchor(split_, KeloSettingsOptionID::splitByNotch);
    card->add(split_);
    connect(split_, &QAbstractButton::toggled, this,
            [this](bool on) { inputs_.prefs.update([on](ShellPreferences& p) { p.splitByNotch = on; }); });
    // Starts with the off text; syncWindows swaps it and toggles the warning.
    splitHelp_ = helpLine(splitOffHelp);
    card->add(splitHelp_);
    // No pane grants the trust here (the X11 session is the grant), so the
    // warning comes without a button.
    splitWarning_ = new KeloSettingsWarning(untrustedWarning);
    card->add(splitWarning_);
    return card;
}

QWidget* GeneralSettingsView::makeShortcutCard() {
    auto* card = new KeloSettingsCard(std::string("Atalho global"), nullptr, this);
    // Without a shortcuts service there is no recorder row, the reset button stays disabled and
    // advice stays empty.
    if (services_.shortcuts) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* label = new QLabel("Abrir/fechar o painel:", row);
        label->setFont(keloFont(13));
        label->setStyleSheet("color: " + css(KeloColor::primary()));
        layout->addWidget(label, 0, Qt::AlignTop);
        recorder_ = new ShortcutRecorder(*services_.shortcuts, HotKeyCatalog::togglePanel, row);
        layout->addWidget(recorder_, 1);
        keloSettingsAnchor(row, KeloSettingsOptionID::globalShortcut);
        card->add(row);
        // A new chord rebuilds the advice rows at once.
        connect(recorder_, &ShortcutRecorder::changed, this, &GeneralSettingsView::syncAdvice);
    }
    adviceRows_ = new QWidget;
    adviceLayout_ = new QVBoxLayout(adviceRows_);
    adviceLayout_->setContentsMargins(0, 0, 0, 0);
    adviceLayout_->setSpacing(4);
    card->add(adviceRows_);
    shortcutReset_ =
        keloSettingsButton(qtext(std::string("Restaurar padrão (") + ShortcutAdvisor::defaultDescription + ")"));
    shortcutReset_->setEnabled(recorder_ != nullptr);
    card->add(shortcutReset_);
    connect(shortcutReset_, &QPushButton::clicked, this, [this] {
        if (recorder_) recorder_->reset();
    });
    card->add(helpLine("Com o atalho, Ctrl+1…Ctrl+9 trocam de aba e Esc fecha."));
    return card;
}

QWidget* GeneralSettingsView::makeSystemCard() {
    auto* card = new KeloSettingsCard(std::string("Sistema"), nullptr, this);
    login_ = new SettingsSwitch("Abrir o Kelo ao iniciar a sessão");
    keloSettingsAnchor(login_, KeloSettingsOptionID::loginItem);
    card->add(login_);
    connect(login_, &QAbstractButton::toggled, this, &GeneralSettingsView::loginToggled);
    // Empty until syncLogin writes the status.
    loginStatus_ = helpLine("");
    card->add(loginStatus_);
    loginApproval_ = new KeloSettingsWarning(approvalWarning);
    card->add(loginApproval_);
    // Shown only while SettingsViewState holds a login message.
    loginMessage_ = new KeloSettingsWarning("");
    card->add(loginMessage_);
    loginFolder_ = keloSettingsButton(loginItemsButton);
    card->add(loginFolder_);
    connect(loginFolder_, &QPushButton::clicked, this, [this] {
        if (services_.openLoginItemsFolder) services_.openLoginItemsFolder();
    });
    return card;
}

// width chooses which preference the slider writes and which pair of members receives the slider
// and its value label.
QWidget* GeneralSettingsView::sizeRow(const char* title, double minimum, double maximum, bool width) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* label = new QLabel(title, row);
    label->setFont(keloFont(13));
    label->setStyleSheet("color: " + css(KeloColor::primary()));
    label->setMinimumWidth(52);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    // The slider counts steps of 10 points, so no value between steps exists.
    auto* slider = new QSlider(Qt::Horizontal, row);
    // The range is in steps, so a minimum of 300 and a maximum of 600 points give 30 to 60.
    slider->setRange(sliderSteps(minimum), sliderSteps(maximum));
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setAccessibleName(title);
    slider->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(slider, 1, Qt::AlignVCenter);
    auto* value = new QLabel(row);
    value->setFont(keloFont(12));
    value->setFixedWidth(40);
    value->setAlignment(Qt::AlignCenter);
    value->setStyleSheet("color: " + css(KeloColor::primary()));
    layout->addWidget(value, 0, Qt::AlignVCenter);
    // Each step is written back as ten points, so 46 stores 460; sync blocks this signal while it
    // sets the slider.
    connect(slider, &QSlider::valueChanged, this, [this, width](int steps) {
        const double points = steps * 10.0;
        inputs_.prefs.update([width, points](ShellPreferences& p) { (width ? p.panelWidth : p.panelHeight) = points; });
    });
    (width ? width_ : height_) = slider;
    (width ? widthValue_ : heightValue_) = value;
    return row;
}

QWidget* GeneralSettingsView::makeAppearanceCard() {
    auto* card = new KeloSettingsCard(std::string("Aparência"), nullptr, this);
    QWidget* widthRow = sizeRow("Largura", ShellPreferences::widthMin, ShellPreferences::widthMax, true);
    keloSettingsAnchor(widthRow, KeloSettingsOptionID::panelSize);
    card->add(widthRow);
    card->add(sizeRow("Altura", ShellPreferences::heightMin, ShellPreferences::heightMax, false));
    QWidget* row =
        pickerRow("Estilo", surfaceStyle_, {"Automático (Liquid Glass no macOS 26+)", "Material", "Preto sólido"});
    keloSettingsAnchor(row, KeloSettingsOptionID::surfaceStyle);
    card->add(row);
    connect(surfaceStyle_, &QComboBox::activated, this, [this](int index) {
        inputs_.prefs.update(
            [index](ShellPreferences& p) { p.surfaceStyle = static_cast<SurfaceStylePreference>(index); });
    });
    card->add(helpLine("Se o vidro ficar difícil de ler, troque para Material ou Preto sólido."));
    row = pickerRow("Ícone do app", appIcon_, {"Padrão", "Coral"});
    keloSettingsAnchor(row, KeloSettingsOptionID::appIcon);
    card->add(row);
    // The icon choice is loaded once here and falls back to the first item; sync does not refresh
    // it.
    appIcon_->setCurrentIndex(services_.loadAppIcon ? static_cast<int>(services_.loadAppIcon()) : 0);
    connect(appIcon_, &QComboBox::activated, this, [this](int index) {
        const auto choice = static_cast<KeloAppIconChoice>(index);
        // Saved first, then applied; either callback may be absent.
        if (services_.saveAppIcon) services_.saveAppIcon(choice);
        if (services_.applyAppIcon) services_.applyAppIcon(choice);
    });
    card->add(helpLine("Muda o ícone do Kelo na barra de tarefas enquanto ele está aberto."));
    reset_ = keloSettingsButton("Restaurar tamanho e estilo");
    card->add(reset_);
    connect(reset_, &QPushButton::clicked, this, [this] {
        // Also resets opacity and the closed surface, which have no control on this page.
        inputs_.prefs.update([](ShellPreferences& p) {
            p.panelWidth = ShellPreferences::defaultWidth;
            p.panelHeight = ShellPreferences::defaultHeight;
            p.backgroundOpacity = 1.0;
            p.surfaceStyle = SurfaceStylePreference::automatic;
            p.closedSurface = ClosedSurfacePreference::solidBlack;
        });
    });
    return card;
}

QWidget* GeneralSettingsView::makeFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* link = new QPushButton("Problemas com permissões?", footer);
    link->setCursor(Qt::PointingHandCursor);
    link->setFlat(true);
    link->setStyleSheet("QPushButton { color: " + css(KeloColor::accent()) +
                        "; background: transparent; border: none; font-size: 11px; padding: 0; }");
    keloSettingsAnchor(link, KeloSettingsOptionID::permissionGuide);
    // Opens the permission guide through navigation rather than from this view.
    connect(link, &QPushButton::clicked, this, [this] { context_.navigation.setShowPermissionGuide(true); });
    guideLink_ = link;
    layout->addWidget(link, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    version_ = new GeneralFooterVersion(qtext(footerText(services_.version, services_.build)), footer);
    version_->setObjectName("versionLabel");
    version_->onDebug = [this] { context_.navigation.setShowDebug(true); };
    layout->addWidget(version_, 0, Qt::AlignVCenter);
    return footer;
}

// MARK: following the models

void GeneralSettingsView::sync() {
    // Whatever was stored, the controls show what the write rule would keep.
    const ShellPreferences p = inputs_.prefs.prefs().clamped();
    // Sets the index under a signal blocker so activated handlers stay quiet.
    const auto show = [](QComboBox* picker, int index) {
        const QSignalBlocker quiet(picker);
        picker->setCurrentIndex(index);
    };
    show(styleMode_, static_cast<int>(p.styleMode));
    show(trigger_, static_cast<int>(p.openTrigger));
    show(surfaceStyle_, static_cast<int>(p.surfaceStyle));
    hideFullScreen_->display(p.hideInFullScreen);
    felpo_->display(p.felpoEnabled);
    split_->display(p.splitByNotch);
    // Width and height alike: the slider shows rounded steps and the label shows the truncated
    // points, so 455 shows step 46 beside 455.
    for (auto [slider, value, points] :
         {std::tuple{width_, widthValue_, p.panelWidth}, std::tuple{height_, heightValue_, p.panelHeight}}) {
        const QSignalBlocker quiet(slider);
        slider->setValue(sliderSteps(points));
        value->setText(qtext(pointsText(points)));
    }
    // The split switch changed too, so the help and warning follow.
    syncWindows();
}

void GeneralSettingsView::syncWindows() {
    const bool on = inputs_.prefs.prefs().splitByNotch;
    // A missing split controller counts as untrusted.
    const bool trusted = inputs_.split && inputs_.split->isTrusted();
    // The warning replaces the help only while splitting is on and trust is absent.
    const bool warn = on && !trusted;
    splitHelp_->setVisible(!warn);
    setHelp(splitHelp_, trusted ? trustedHelp : splitOffHelp);
    splitWarning_->setVisible(warn);
}

void GeneralSettingsView::syncLogin() {
    const SettingsViewState& state = context_.state;
    const auto status = state.loginStatus();
    login_->display(state.loginOn());
    setHelp(loginStatus_, "Status no sistema: " + loginStatusWord(status));
    const bool approval = status == LoginItemService::Status::requiresApproval;
    loginApproval_->setVisible(approval);
    loginMessage_->setText(qtext(state.loginMessage()));
    loginMessage_->setVisible(!state.loginMessage().empty());
    // The folder button shows when approval is needed, the app was not found, or a message is
    // present.
    loginFolder_->setVisible(approval || status == LoginItemService::Status::notFound || !state.loginMessage().empty());
}

void GeneralSettingsView::loginToggled(bool on) {
    // With no setLoginEnabled service nothing is attempted and no message results.
    const auto message = services_.setLoginEnabled ? services_.setLoginEnabled(on) : std::nullopt;
    // The switch shows what the system answers, not the wish.
    context_.state.syncLoginStatus();
    // A call with no message clears any earlier one.
    context_.state.setLoginMessage(message.value_or(""));
    syncLogin();
}

std::vector<std::string> GeneralSettingsView::adviceTexts() const {
    // Reads the current rows back from the warnings that are direct children, so syncAdvice can
    // compare against them.
    std::vector<std::string> texts;
    for (auto* warning : adviceRows_->findChildren<KeloSettingsWarning*>(QString(), Qt::FindDirectChildrenOnly)) {
        texts.push_back(warning->text().toStdString());
    }
    return texts;
}

void GeneralSettingsView::syncAdvice() {
    const std::vector<std::string> advice =
        services_.shortcuts ? services_.shortcuts->advice(HotKeyCatalog::togglePanel) : std::vector<std::string>{};
    adviceRows_->setVisible(!advice.empty());
    // Equal advice leaves the existing rows in place.
    if (advice == adviceTexts()) return;
    // Each layout item is removed and both it and its widget are deleted.
    while (QLayoutItem* item = adviceLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& text : advice) adviceLayout_->addWidget(new KeloSettingsWarning(text, adviceRows_));
    // Visibility is set again once the new rows exist.
    adviceRows_->setVisible(!advice.empty());
}

// MARK: display rows

void GeneralSettingsView::rebuildDisplays() {
    // Reads the screens again each time, so the menu follows the current displays.
    const auto displays = readDisplays(inputs_.screens);
    const KeloDisplayPreference preference = preferenceOf(inputs_.prefs.prefs());
    const auto items = KeloDisplayMenu::items(displays, preference);
    const KeloDisplayChoice selected = KeloDisplayMenu::choice(preference, displays);
    // Remembered so prefsChanged can tell a display change from any other change.
    shownPreference_ = preference;
    shownChoices_.clear();
    const QSignalBlocker quiet(display_);
    display_->clear();
    // Stays -1 when no item matches, leaving the menu with no selection.
    int current = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        shownChoices_.push_back(items[i].choice);
        display_->addItem(qtext(items[i].title));
        if (items[i].choice == selected) current = static_cast<int>(i);
    }
    display_->setCurrentIndex(current);
    const auto notice = KeloDisplayTargetResolver::resolve(displays, preference).notice.message();
    // A resolver notice takes the caption's place; without one the standing help text shows.
    displayCaption_->setText(qtext(notice.value_or(displayHelp)));
}

void GeneralSettingsView::screensChangedSoon() {
    // A change comes as a burst of signals: one look at the screens per turn.
    if (displaysPending_) return;
    displaysPending_ = true;
    // Zero delay with this as context: runs on the next event-loop turn and is dropped if the view
    // is gone.
    QTimer::singleShot(0, this, [this] {
        displaysPending_ = false;
        rebuildDisplays();
    });
}

void GeneralSettingsView::pickDisplay(int index) {
    // The screens of this moment, not those the menu was built from.
    if (index < 0 || static_cast<std::size_t>(index) >= shownChoices_.size()) return;
    const KeloDisplayChoice choice = shownChoices_[static_cast<std::size_t>(index)];
    const auto displays = readDisplays(inputs_.screens);
    const KeloDisplayPreference preference = preferenceOf(inputs_.prefs.prefs());
    // The new preference is computed against the screens read just now.
    const KeloDisplayPreference next = KeloDisplayMenu::applying(choice, preference, displays);
    inputs_.prefs.update([&next](ShellPreferences& p) {
        p.displayMode = next.mode;
        p.displayTargetID = next.targetID;
        p.displayTargetName = next.targetName;
    });
    // Rebuilds even when the stored preference ends up unchanged, which prefsChanged would skip.
    rebuildDisplays();
}

}  // namespace kelo
