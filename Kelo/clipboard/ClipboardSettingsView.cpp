/*
 * Builds the clipboard settings as one column of cards, top to bottom in the order the constructor
 * calls its builders, with the given tail last. Each control writes straight to the model. The
 * view reads state back only in sync, which runs once at the end of construction and again on each
 * of the model's settings, active and banner signals. The ignored-apps rows are thrown away and
 * rebuilt whenever the model's list differs from the one last shown. The clear and erase
 * confirmations open in place of their buttons: the clear one is created on each opening and
 * deleted on closing, while the erase one is built once and only shown or hidden.
 */
#include "Kelo/clipboard/ClipboardSettingsView.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/clipboard/ClipboardPolicy.hpp"
#include "core/clipboard/ClipboardRetention.hpp"
#include "Kelo/clipboard/CaptureSettingsSection.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardTabView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloScrollBars.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/kit/ShortcutRecorder.hpp"
#include "Kelo/platform/DesktopFiles.hpp"

#include <algorithm>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The ignored list shows about this many rows before it scrolls inside its card.
constexpr int ignoredListMaxHeight = 180;

// Installs the layout on `host`, so the returned layout must not be added to another layout. Every
// button and label row in the view uses it, which keeps rows flush with the card at 8 points of
// spacing.
QHBoxLayout* clipboardSettingsRow(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

QLabel* clipboardSettingsLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(keloFont(13));
    label->setStyleSheet("color: " + KeloColor::primary().name(QColor::HexArgb));
    return label;
}

// Only spaces and tabs: nothing to add.
bool blankAppField(const QString& text) {
    // std::all_of is true on an empty range, so an empty field counts as blank too. This keeps Add
    // disabled and makes addApp return early.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

}  // namespace

// The model is held in a QPointer. Every handler checks it first, so nothing reaches a model that
// has already been destroyed.
ClipboardSettingsView::ClipboardSettingsView(ClipboardModel& model, ClipboardSettingsServices services, QWidget* tail,
                                             QWidget* parent)
    : QWidget(parent),
      model_(&model),
      services_(std::move(services)),
      tail_(tail) {
    setObjectName("clipboardSettings");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // Its visibility is set only in sync, from the model's active state.
    moduleOff_ = new KeloSettingsCard(std::nullopt, new KeloSettingsWarning(moduleOffText), this);
    moduleOff_->setObjectName("clipboardModuleOff");
    column->addWidget(moduleOff_);
    buildHistory(column);
    capture_ = new CaptureSettingsSection(model.capture(), model.defaults(), this);
    column->addWidget(capture_);
    buildShortcuts(column);
    buildIgnoredApps(column);
    buildStorage(column);
    // A null tail is skipped, so the storage card then ends the column.
    if (tail_) column->addWidget(tail_);

    // All three signals lead to the same full sync. It reapplies every control but rebuilds the
    // ignored rows only when the list changed.
    connect(&model, &ClipboardModel::settingsChanged, this, &ClipboardSettingsView::sync);
    connect(&model, &ClipboardModel::activeChanged, this, &ClipboardSettingsView::sync);
    connect(&model, &ClipboardModel::bannerChanged, this, &ClipboardSettingsView::sync);
    sync();
}

// The page takes the view through add. The caller owns the returned page and, through it, the
// view.
KeloSettingsPage* ClipboardSettingsView::makePage(ClipboardModel& model, ClipboardSettingsServices services,
                                                  QWidget* tail) {
    auto* page = new KeloSettingsPage;
    page->setObjectName("clipboardPage");
    page->add(new ClipboardSettingsView(model, std::move(services), tail));
    return page;
}

void ClipboardSettingsView::buildHistory(QVBoxLayout* column) {
    auto* card = new KeloSettingsCard(std::string("Histórico"), nullptr, this);
    recording_ = new SettingsSwitch("Guardar o histórico do que eu copio");
    keloSettingsAnchor(recording_, KeloSettingsOptionID::clipboardHistory);
    card->add(recording_);
    card->add(new KeloSettingsHelp("Desligado por padrão. Fica só neste computador, cifrado."));

    auto* retentionRow = new QWidget;
    auto* row = clipboardSettingsRow(retentionRow);
    row->addWidget(clipboardSettingsLabel("Guardar por", retentionRow), 0, Qt::AlignVCenter);
    retention_ = new QComboBox(retentionRow);
    retention_->setObjectName("clipboardRetention");
    // Each item stores its day count as data, and sync selects an item by that data, not by
    // position. The order of the items follows allowedDays.
    for (const std::int64_t days : ClipboardRetention::allowedDays) {
        retention_->addItem(QString::fromStdString(ClipboardRetention::label(days)), QVariant::fromValue<qint64>(days));
    }
    row->addWidget(retention_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    card->add(retentionRow);
    card->add(new KeloSettingsHelp("Itens fixados nunca expiram."));

    pasteOnClick_ = new SettingsSwitch("Clicar num item também cola no app da frente");
    card->add(pasteOnClick_);
    card->add(new KeloSettingsHelp("Precisa de Acessibilidade; sem ela o Kelo só copia."));
    column->addWidget(card);

    connect(recording_, &QAbstractButton::toggled, this, [this](bool on) {
        if (model_) model_->setRecordingEnabled(on);
    });
    // activated is emitted only for a user's choice, not for setCurrentIndex. The index sync sets
    // therefore never writes back to the model.
    connect(retention_, &QComboBox::activated, this, [this](int index) {
        if (model_) model_->setRetentionDays(retention_->itemData(index).toLongLong());
    });
    connect(pasteOnClick_, &QAbstractButton::toggled, this, [this](bool on) {
        if (model_) model_->setPasteOnClick(on);
    });
}

void ClipboardSettingsView::buildShortcuts(QVBoxLayout* column) {
    auto* card = new KeloSettingsCard(std::string("Atalhos"), nullptr, this);
    card->setObjectName("clipboardShortcutsCard");
    auto* help = new KeloSettingsHelp("Texto simples cola sem formatação. Sem atalho padrão.");
    QWidget* anchor = help;
    // Without a shortcut service the recorder pointers stay null, and the help label is the card's
    // anchor and its only content.
    if (services_.shortcuts) {
        // The recorder stores and grabs each chord itself; "pastePlainText" has no default.
        const auto recorderRow = [&](const char* label, const char* name, ShortcutRecorder*& recorder) {
            auto* row = new QWidget;
            auto* layout = clipboardSettingsRow(row);
            layout->addWidget(clipboardSettingsLabel(label, row), 0, Qt::AlignTop);
            recorder = new ShortcutRecorder(*services_.shortcuts, name, row);
            layout->addWidget(recorder, 1);
            card->add(row);
            return row;
        };
        anchor = recorderRow("Abrir o Clipboard:", HotKeyCatalog::openClipboard, openRecorder_);
        recorderRow("Colar como texto simples:", HotKeyCatalog::pastePlainText, plainRecorder_);
    }
    // Added after the recorder rows, so the help sits below them.
    card->add(help);
    keloSettingsAnchor(anchor, KeloSettingsOptionID::clipboardShortcuts);
    column->addWidget(card);
}

void ClipboardSettingsView::buildIgnoredApps(QVBoxLayout* column) {
    auto* card = new KeloSettingsCard(std::string("Apps ignorados (gerenciadores de senha)"), nullptr, this);
    auto* help = new KeloSettingsHelp("O que você copia nestes apps nunca é gravado.");
    keloSettingsAnchor(help, KeloSettingsOptionID::clipboardIgnoredApps);
    card->add(help);

    // A long list scrolls inside the card instead of stretching the page.
    appList_ = new QScrollArea;
    appList_->setObjectName("clipboardIgnoredList");
    appList_->setFrameShape(QFrame::NoFrame);
    appList_->setWidgetResizable(true);
    // Long identifiers are cut by their one-line labels instead of scrolling sideways.
    appList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport does not paint its own background, so the card's shows through.
    appList_->viewport()->setAutoFillBackground(false);
    KeloScrollBars::apply(appList_);
    card->add(appList_);

    auto* addRow = new QWidget;
    auto* row = clipboardSettingsRow(addRow);
    appField_ = keloSettingsField(appPrompt, addRow);
    appField_->setObjectName("clipboardIgnoredField");
    add_ = keloSettingsButton("Adicionar", addRow);
    // Neither flag is set, so Return in the field never presses Add, and no returnPressed
    // connection exists either.
    add_->setAutoDefault(false);
    add_->setDefault(false);
    // Starts disabled to match the empty field; textChanged enables it from then on.
    add_->setEnabled(false);
    row->addWidget(appField_, 1, Qt::AlignVCenter);
    row->addWidget(add_, 0, Qt::AlignVCenter);
    card->add(addRow);

    // Hidden and empty until addApp gets a refusal from the model.
    appMessage_ = new KeloSettingsWarning(std::string());
    appMessage_->setObjectName("clipboardIgnoredMessage");
    appMessage_->setVisible(false);
    card->add(appMessage_);

    restore_ = keloSettingsButton("Restaurar a lista padrão");
    auto* restoreRow = new QWidget;
    auto* restoreLayout = clipboardSettingsRow(restoreRow);
    restoreLayout->addWidget(restore_);
    restoreLayout->addStretch(1);
    card->add(restoreRow);
    column->addWidget(card);

    // Return in the field does not add: only the button does.
    connect(appField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { add_->setEnabled(!blankAppField(text)); });
    connect(add_, &QPushButton::clicked, this, &ClipboardSettingsView::addApp);
    // The handler touches no row itself. The rows change only when the model's signal runs sync
    // and the list differs.
    connect(restore_, &QPushButton::clicked, this, [this] {
        if (!model_) return;
        const auto& defaults = ClipboardPolicy::defaultIgnoredBundleIDs();
        model_->setIgnoredApps(std::vector<std::string>(defaults.begin(), defaults.end()));
    });
}

void ClipboardSettingsView::buildStorage(QVBoxLayout* column) {
    auto* card = new KeloSettingsCard(std::string("Histórico guardado"), nullptr, this);
    card->setObjectName("clipboardStorageCard");

    reveal_ = keloSettingsButton("Mostrar a pasta no gerenciador de arquivos");
    keloSettingsAnchor(reveal_, KeloSettingsOptionID::clipboardStorage);
    auto* revealRow = new QWidget;
    auto* revealLayout = clipboardSettingsRow(revealRow);
    revealLayout->addWidget(reveal_);
    revealLayout->addStretch(1);
    card->add(revealRow);

    // The clear button and, in its place while open, its confirmation.
    clearHost_ = new QWidget;
    // clearHost_ holds the clear row. While confirming, the confirmation view is appended below
    // that row and the row is hidden, so the confirmation takes the button's place.
    auto* clearColumn = new QVBoxLayout(clearHost_);
    clearColumn->setContentsMargins(0, 0, 0, 0);
    auto* clearRow = new QWidget(clearHost_);
    auto* clearLayout = clipboardSettingsRow(clearRow);
    clear_ = keloSettingsButton("Limpar histórico…", clearRow);
    clearLayout->addWidget(clear_);
    clearLayout->addStretch(1);
    clearColumn->addWidget(clearRow);
    card->add(clearHost_);

    // Kept outside clearHost_, so an open clear confirmation always sits above the erase row.
    auto* eraseRow = new QWidget;
    auto* eraseLayout = clipboardSettingsRow(eraseRow);
    erase_ = keloSettingsButton("Apagar tudo e a chave…", eraseRow);
    eraseLayout->addWidget(erase_);
    eraseLayout->addStretch(1);
    card->add(eraseRow);

    // Unlike the clear confirmation, this one is built once here and only shown or hidden
    // afterwards.
    eraseConfirm_ = new QWidget;
    eraseConfirm_->setObjectName("clipboardEraseConfirmation");
    auto* confirmColumn = new QVBoxLayout(eraseConfirm_);
    confirmColumn->setContentsMargins(0, 0, 0, 0);
    confirmColumn->setSpacing(6);
    confirmColumn->addWidget(new KeloSettingsWarning(eraseQuestion, eraseConfirm_));
    auto* confirmButtons = new QWidget(eraseConfirm_);
    auto* confirmRow = clipboardSettingsRow(confirmButtons);
    eraseCancel_ = keloSettingsButton("Cancelar", confirmButtons);
    eraseNow_ = keloSettingsButton("Apagar tudo", confirmButtons);
    confirmRow->addWidget(eraseCancel_);
    confirmRow->addWidget(eraseNow_);
    confirmRow->addStretch(1);
    confirmColumn->addWidget(confirmButtons);
    eraseConfirm_->setVisible(false);
    card->add(eraseConfirm_);

    banner_ = settingsCaption(QString(), KeloColor::secondary());
    banner_->setObjectName("clipboardSettingsBanner");
    banner_->setWordWrap(true);
    card->add(banner_);
    column->addWidget(card);

    connect(reveal_, &QPushButton::clicked, this, [this] {
        // Without a file service, or once the model is gone, the click does nothing.
        if (model_ && services_.files) services_.files->revealFile(model_->directory());
    });
    connect(clear_, &QPushButton::clicked, this, [this] { setConfirmingClear(true); });
    connect(erase_, &QPushButton::clicked, this, [this] { setConfirmingErase(true); });
    connect(eraseCancel_, &QPushButton::clicked, this, [this] { setConfirmingErase(false); });
    // Erases first, then closes the confirmation, so the erase button comes back afterwards.
    connect(eraseNow_, &QPushButton::clicked, this, [this] {
        if (model_) model_->eraseEverythingAndKey();
        setConfirmingErase(false);
    });
}

// The text goes to the model as typed, and the model decides validity and duplicates. A returned
// message means refusal. For example, "semponto" is refused: the message shows and the field keeps
// "semponto" for editing.
void ClipboardSettingsView::addApp() {
    if (!model_ || blankAppField(appField_->text())) return;
    const auto message = model_->addIgnoredApp(appField_->text().toStdString());
    if (message) {
        appMessage_->setText(QString::fromStdString(*message));
        appMessage_->setVisible(true);
        return;
    }
    // Clearing the field emits textChanged with an empty text, which disables Add again.
    appMessage_->clear();
    appMessage_->setVisible(false);
    appField_->clear();
}

void ClipboardSettingsView::setConfirmingClear(bool on) {
    // Repeating the current state, or a missing model, changes nothing. This also stops a second
    // confirmation view from being created.
    if (on == confirmingClear_ || !model_) return;
    confirmingClear_ = on;
    // The button's parent is its whole row, so the button and its stretch hide together.
    clear_->parentWidget()->setVisible(!on);
    if (on) {
        clearConfirm_ = new ClipboardClearConfirmView(
            *model_, [this] { setConfirmingClear(false); }, clearHost_);
        clearHost_->layout()->addWidget(clearConfirm_);
        clearConfirm_->show();
        return;
    }
    // The confirmation asks for this from its own button: it goes once that returns.
    clearConfirm_->hide();
    clearConfirm_->deleteLater();
    // Nulling the pointer makes clearConfirmation() report closed at once, before the deferred
    // delete runs.
    clearConfirm_ = nullptr;
}

void ClipboardSettingsView::setConfirmingErase(bool on) {
    // No guard is needed: the method only sets visibility, so calling it twice with the same value
    // is harmless.
    confirmingErase_ = on;
    erase_->parentWidget()->setVisible(!on);
    eraseConfirm_->setVisible(on);
}

void ClipboardSettingsView::sync() {
    if (!model_) return;
    moduleOff_->setVisible(!model_->isActive());
    recording_->display(model_->recordingEnabled());
    pasteOnClick_->display(model_->pasteOnClick());
    // findData returns -1 for a day count that is not among the allowed ones. setCurrentIndex(-1)
    // then leaves the picker with no selection.
    const int index = retention_->findData(QVariant::fromValue<qint64>(model_->retentionDays()));
    {
        // The blocker keeps the picker's index signals quiet while sync moves it.
        const QSignalBlocker quiet(retention_);
        retention_->setCurrentIndex(index);
    }
    // On the first sync shownApps_ is empty and may already equal the model's list. The null
    // appRows_ still forces one build, so an empty list ends with a hidden scroll area.
    if (model_->ignoredApps() != shownApps_ || !appRows_) rebuildAppRows();
    const auto& banner = model_->banner();
    banner_->setText(banner ? QString::fromStdString(*banner) : QString());
    // Visibility follows whether a banner exists, not whether its text is empty.
    banner_->setVisible(banner.has_value());
}

void ClipboardSettingsView::rebuildAppRows() {
    // Only sync calls this, after checking the model, so model_ is valid here.
    shownApps_ = model_->ignoredApps();
    // The old button pointers are dropped before their widgets are scheduled for deletion, so the
    // accessor never hands out a dying button.
    removeButtons_.clear();
    // A row's own remove button may be the one that asked: the old rows go once it returns.
    if (QWidget* old = appList_->takeWidget()) old->deleteLater();
    appRows_ = new QWidget;
    auto* rows = new QVBoxLayout(appRows_);
    rows->setContentsMargins(0, 0, 4, 0);
    rows->setSpacing(2);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(11);
    for (const std::string& id : shownApps_) {
        auto* rowHost = new QWidget(appRows_);
        auto* row = clipboardSettingsRow(rowHost);
        auto* name = new KeloOneLineLabel(QString::fromStdString(id), rowHost);
        name->setFont(mono);
        name->setStyleSheet("color: " + KeloColor::primary().name(QColor::HexArgb));
        auto* remove = new KeloIconButton("minus.circle", 20, KeloIconButton::Look::plain, rowHost);
        remove->setHelpText("Remover da lista");
        // Each remove button is named by its identifier, so it can be found by that identifier.
        remove->setObjectName(QString::fromStdString(id));
        remove->setSymbolColor(KeloColor::secondary());
        row->addWidget(name, 1, Qt::AlignVCenter);
        row->addWidget(remove, 0, Qt::AlignVCenter);
        rows->addWidget(rowHost);
        removeButtons_.push_back(remove);
        // `id` is captured by value because the loop's reference ends with the iteration.
        connect(remove, &QAbstractButton::clicked, this, [this, id] {
            if (model_) model_->removeIgnoredApp(id);
        });
    }
    // The stretch keeps the rows at the top when the area is taller than they need.
    rows->addStretch(1);
    appList_->setWidget(appRows_);
    // setWidget turns the rows' background filling on; the card must show through.
    appRows_->setAutoFillBackground(false);
    // The height is the rows' natural height capped at 180. A few rows take only their own height.
    // With 201 rows the area stops at 180 and scrolls vertically.
    appList_->setFixedHeight(std::min(appRows_->sizeHint().height(), ignoredListMaxHeight));
    // An empty list hides the whole area rather than leaving a blank gap in the card.
    appList_->setVisible(!shownApps_.empty());
}

}  // namespace kelo
