/*
 * Builds the settings window: a sidebar with a search field and the tab list, and a stacked detail
 * area that shows either the current tab's page or the search results. SettingsNavigation drives
 * it. User picks and search results write back into the navigation, and its signals then rebuild
 * the page, move the highlight, open or close the Debug and permission sheets, and run the focus
 * sequence that scrolls to an option. Requests made while the window is hidden are replayed in
 * showEvent. listed_ fixes the sidebar's row order, and every row index is read through it.
 */
#include "Kelo/settings/SettingsView.hpp"

#include "core/settings/KeloSettingsSearch.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/kit/HoverHighlight.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloSearchField.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Converts using the view's explicit length, so the text needs no terminating NUL.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// HexArgb puts the alpha first (#AARRGGBB), so translucent colours keep their transparency inside
// style sheets.
QString css(const QColor& color) {
    return color.name(QColor::HexArgb);
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text, so titles containing markup characters are shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet("color: " + css(color));
    return label;
}

// One search result: the option's title, where it lives ("Geral › Casca", in
// the accent colour) and its summary on one line. The whole row takes the click.
class SettingsResultRow final : public QAbstractButton {
public:
    SettingsResultRow(const KeloSettingsEntry& entry, QWidget* parent) : QAbstractButton(parent) {
        setObjectName(qt(toString(entry.id)));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 6, 8, 6);
        column->setSpacing(2);
        column->addWidget(textLabel(qt(entry.title), keloFont(13, QFont::DemiBold), KeloColor::primary(), this));
        column->addWidget(textLabel(qt(entry.locationText()), keloFont(11), KeloColor::accentText(), this));
        auto* summary = new KeloOneLineLabel(qt(entry.summary), this);
        summary->setFont(keloFont(11));
        QPalette colours = summary->palette();
        colours.setColor(QPalette::WindowText, KeloColor::secondary());
        summary->setPalette(colours);
        column->addWidget(summary);
        // The labels let mouse events through, so a click anywhere on the row reaches the button.
        for (QLabel* label : findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(qt(entry.title));
        HoverHighlight::install(this, 8);
    }

protected:
    void paintEvent(QPaintEvent*) override {}  // the labels and the hover fill draw it
};

}  // namespace

// Draws a one-pixel line, vertical or horizontal, filled with white at 12% opacity through the
// palette's window colour.
QWidget* settingsDivider(QWidget* parent, bool vertical) {
    auto* line = new QWidget(parent);
    if (vertical) {
        line->setFixedWidth(1);
    } else {
        line->setFixedHeight(1);
    }
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, QColor::fromRgbF(1, 1, 1, 0.12f));
    line->setPalette(colours);
    return line;
}

// Page for a tab without a factory: it holds only the tab's title as a heading.
KeloSettingsPage* SettingsView::emptyPage(SettingsTab tab) {
    auto* page = new KeloSettingsPage;
    auto* heading = textLabel(qt(info(tab).title), keloFont(17, QFont::DemiBold), KeloColor::primary(), page->body());
    heading->setObjectName("pageTitle");
    page->add(heading);
    return page;
}

// Picks singular or plural text, e.g. 12 matches give "12 resultados", 1 gives "1 resultado" and
// none gives noResultsTitle.
std::string SettingsView::resultsTitle(std::size_t count) {
    if (count == 0) return noResultsTitle;
    if (count == 1) return "1 resultado";
    return text::formatUnsigned(count) + " resultados";
}

SettingsView::SettingsView(ShellPreferencesModel& prefs, SettingsNavigation& navigation, Scheduler& scheduler,
                           SettingsViewServices services, SettingsPages pages, QWidget* parent)
    : KeloSettingsWindowSurface(parent),
      prefs_(prefs),
      navigation_(navigation),
      services_(std::move(services)),
      pages_(std::move(pages)),
      state_(std::make_unique<SettingsViewState>(services_.state)) {
    setMinimumSize(720, 480);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeSidebar());
    row->addWidget(settingsDivider(this, true));

    // The stack holds the page host and the results page; showsResults compares the current widget
    // with results_.
    detail_ = new QStackedWidget(this);
    pageHost_ = new QWidget(detail_);
    auto* hostColumn = new QVBoxLayout(pageHost_);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    detail_->addWidget(pageHost_);
    results_ = new KeloSettingsPage(detail_);
    results_->setObjectName("searchResults");
    detail_->addWidget(results_);
    row->addWidget(detail_, 1);

    // The anchor is looked up in whatever page pageHost_ holds when the scroll step runs, which is
    // 0.3 s after the request, not when it was made.
    focus_ = std::make_unique<SettingsFocusSequence>(
        scheduler, navigation_,
        [this](KeloSettingsOptionID option, bool animated) {
            keloScrollToCentre(KeloSettingsAnchor::find(pageHost_, option), animated);
        },
        [this] { return KeloEnvironment::reduceMotion(this); });

    // These connections are same-thread, so each handler runs inside the setter that emitted the
    // signal.
    connect(&navigation_, &SettingsNavigation::tabChanged, this, &SettingsView::showTab);
    connect(&navigation_, &SettingsNavigation::focusOptionChanged, this, &SettingsView::focusChanged);
    connect(&navigation_, &SettingsNavigation::showDebugChanged, this, [this] { syncSheet(Sheet::debug); });
    connect(&navigation_, &SettingsNavigation::showPermissionGuideChanged, this,
            [this] { syncSheet(Sheet::permissionGuide); });
    connect(&navigation_, &SettingsNavigation::openSafariOptInChanged, this, &SettingsView::safariOptIn);
    connect(&prefs_, &ShellPreferencesModel::prefsChanged, this, &SettingsView::applySurface);
    // Coming back to the application rereads the login item, which may have changed while it was
    // inactive.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState == Qt::ApplicationActive) syncLogin();
    });
    if (services_.watchLoginItem) services_.watchLoginItem(this, [this] { syncLogin(); });

    // The highlight for an option requested before the window existed is set before the first page
    // is built; its scroll waits for the first showEvent.
    KeloSettingsFocus::set(pageHost_, navigation_.focusOption());
    showTab(navigation_.tab());
    applySurface();
}

SettingsView::~SettingsView() {
    // The sheets are the window's children; they go with the view that opened them.
    delete debugSheet_.data();
    delete guideSheet_.data();
}

QWidget* SettingsView::makeSidebar() {
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName("settingsSidebar");
    sidebar->setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* fieldFrame = new QWidget(sidebar);
    auto* fieldMargins = new QVBoxLayout(fieldFrame);
    fieldMargins->setContentsMargins(10, 10, 10, 4);
    searchField_ = new KeloSearchField(searchPrompt, fieldFrame);
    searchField_->setFill(QColor::fromRgbF(1, 1, 1, 0.08f), 12);
    searchField_->layout()->setContentsMargins(10, 7, 10, 7);
    // Hidden while the query is empty; queryChanged toggles it.
    searchField_->clearButton()->hide();
    fieldMargins->addWidget(searchField_);
    column->addWidget(fieldFrame);
    QLineEdit* field = searchField_->field();
    // The filter catches Escape in the field (see eventFilter).
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &SettingsView::queryChanged);
    connect(field, &QLineEdit::returnPressed, this, &SettingsView::openFirstResult);
    connect(searchField_->clearButton(), &QAbstractButton::clicked, this, [this] { setSearchQuery({}); });

    tabList_ = new QListWidget(sidebar);
    tabList_->setObjectName("settingsTabs");
    tabList_->setFrameShape(QFrame::NoFrame);
    tabList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabList_->setFont(keloFont(13));
    tabList_->setIconSize(QSize(16, 16));
    tabList_->viewport()->setAutoFillBackground(false);
    tabList_->setStyleSheet("QListWidget { background: transparent; border: none; outline: none; padding: 6px 10px; }"
                            "QListWidget::item { color: " +
                            css(KeloColor::primary()) +
                            "; padding: 5px 6px; border-radius: 6px; margin: 1px 0; }"
                            "QListWidget::item:selected { background: " +
                            css(QColor::fromRgbF(1, 1, 1, 0.14f)) + "; color: " + css(KeloColor::primary()) +
                            "; }"
                            "QListWidget::item:hover:!selected { background: " +
                            css(QColor::fromRgbF(1, 1, 1, 0.06f)) + "; }");
    const qreal ratio = devicePixelRatioF();
    // Row i of tabList_ is listed_[i]: the always-present tabs first, then each optional tab whose
    // factory exists and is non-empty. userPicked and showTab both rely on this match.
    listed_.assign(settingsTabs().begin(), settingsTabs().end());
    for (const SettingsTabInfo& tab : optionalSettingsTabs()) {
        if (auto it = pages_.tabs.find(tab.tab); it != pages_.tabs.end() && it->second) listed_.push_back(tab);
    }
    for (const SettingsTabInfo& tab : listed_) {
        auto* item = new QListWidgetItem(qt(tab.title), tabList_);
        item->setIcon(QIcon(SymbolImage::pixmap(tab.symbol, 16, KeloColor::secondary(), ratio)));
        item->setData(Qt::UserRole, qt(tab.rawValue));
    }
    // A click picks a tab even when it is the selected one (it still empties the search).
    connect(tabList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { userPicked(tabList_->row(item)); });
    // setCurrentRow in showTab also emits currentRowChanged, and selectingTab_ stops that from
    // counting as a user pick, which would clear the search and set the tab again. A click on
    // another row fires both this signal and itemClicked; the second setTab finds the same tab,
    // and showTab keeps its page.
    connect(tabList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!selectingTab_) userPicked(row);
    });
    column->addWidget(tabList_, 1);
    return sidebar;
}

QString SettingsView::searchQuery() const {
    return searchField_->field()->text();
}

// Setting the text fires textChanged, so clearing the query here also brings the page back through
// queryChanged.
void SettingsView::setSearchQuery(const QString& query) {
    searchField_->field()->setText(query);
}

bool SettingsView::showsResults() const {
    return detail_->currentWidget() == results_;
}

void SettingsView::queryChanged() {
    const QString query = searchQuery();
    searchField_->clearButton()->setVisible(!query.isEmpty());
    // A query that normalises to nothing shows the page instead of an empty result list.
    if (KeloSearchText::normalize(query.toStdString()).empty()) {
        detail_->setCurrentWidget(pageHost_);
        return;
    }
    rebuildResults();
    detail_->setCurrentWidget(results_);
}

void SettingsView::rebuildResults() {
    const std::vector<KeloSettingsMatch> matches = KeloSettingsSearch::search(searchQuery().toStdString());
    // The previous card is deleted before its replacement is added, so results_ holds one card at
    // a time.
    delete resultsCard_;
    auto* card = new KeloSettingsCard(resultsTitle(matches.size()));
    card->setObjectName("resultsCard");
    if (matches.empty()) card->add(new KeloSettingsHelp(noResultsHelp));
    for (const KeloSettingsMatch& match : matches) {
        auto* row = new SettingsResultRow(match.entry, card->body());
        // The entry is captured by value, because the match vector is gone by the time the row is
        // clicked.
        connect(row, &QAbstractButton::clicked, this, [this, entry = match.entry] { openSearchResult(entry); });
        card->add(row);
    }
    results_->add(card);
    // Each new query starts the list at its top.
    results_->verticalScrollBar()->setValue(0);
    resultsCard_ = card;
}

void SettingsView::openSearchResult(const KeloSettingsEntry& entry) {
    // Emptying the query first returns the stack to the page host before the tab and the focus
    // change.
    setSearchQuery({});
    // A catalog tab that names no window tab leaves the tab; the option is still focused.
    if (const auto tab = settingsTabFromString(toString(entry.tab))) navigation_.setTab(*tab);
    // Set after the tab, so showTab has already built the result's page when focusChanged moves
    // the highlight and starts the sequence.
    navigation_.setFocusOption(entry.id);
}

void SettingsView::openFirstResult() {
    // Searches again rather than reading the shown rows; Return with no match does nothing.
    const std::vector<KeloSettingsMatch> matches = KeloSettingsSearch::search(searchQuery().toStdString());
    if (!matches.empty()) openSearchResult(matches.front().entry);
}

void SettingsView::userPicked(int row) {
    const auto& tabs = listed_;
    if (row < 0 || static_cast<std::size_t>(row) >= tabs.size()) return;  // no selection: ignored
    setSearchQuery({});
    navigation_.setTab(tabs[static_cast<std::size_t>(row)].tab);
}

void SettingsView::showTab(SettingsTab tab) {
    const auto& tabs = listed_;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Selects only the row for this tab, and only when it is not already current. A tab
        // missing from listed_, such as extras without a page, changes no row.
        if (tabs[i].tab != tab || tabList_->currentRow() == static_cast<int>(i)) continue;
        selectingTab_ = true;
        tabList_->setCurrentRow(static_cast<int>(i));
        selectingTab_ = false;
    }
    // The same tab again keeps its page (and where it was scrolled to).
    if (page_ && tab == pageTab_) return;
    if (page_) {
        // A page may be switching tabs from inside one of its own handlers: it goes later.
        page_->hide();
        pageHost_->layout()->removeWidget(page_);
        page_->deleteLater();
    }
    const SettingsPageContext context{navigation_, *state_};
    const auto factory = pages_.tabs.find(tab);
    // A missing or empty factory, or one that returns null, gives the heading-only page; e.g.
    // advanced without a page shows only "Avançado".
    page_ = factory != pages_.tabs.end() && factory->second ? factory->second(context) : nullptr;
    if (!page_) page_ = emptyPage(tab);
    // A page without a name gets the raw value plus "Page", e.g. "musicPage"; a name the factory
    // set is kept.
    page_->setObjectName(page_->objectName().isEmpty() ? qt(info(tab).rawValue) + "Page" : page_->objectName());
    pageTab_ = tab;
    pageHost_->layout()->addWidget(page_);
    page_->show();
}

void SettingsView::focusChanged(std::optional<KeloSettingsOptionID> option) {
    // The highlight follows at once; the scroll and the clearing follow the sequence.
    KeloSettingsFocus::set(pageHost_, option);
    // Every assignment is passed on, including none, which leaves a running sequence going.
    focus_->schedule(option);
}

void SettingsView::syncSheet(Sheet which) {
    const bool wanted = which == Sheet::debug ? navigation_.showDebug() : navigation_.showPermissionGuide();
    QPointer<QDialog>& sheet = which == Sheet::debug ? debugSheet_ : guideSheet_;
    // When the sheet is no longer wanted, the pointer is dropped before reject, so the sheet no
    // longer counts as open while it closes and a later request can open a new one.
    if (!wanted) {
        if (QDialog* open = sheet.data()) {
            sheet = nullptr;
            open->reject();
        }
        return;
    }
    // One sheet of each kind, over a window that is on screen.
    if (sheet || !isVisible()) return;
    QWidget* content = nullptr;
    QString title;
    if (which == Sheet::debug) {
        title = "Debug";
        const SettingsPageContext context{navigation_, *state_};
        content = pages_.debug ? pages_.debug(context) : nullptr;
        // Without a debug factory, or when it returns null, the sheet shows an empty page.
        if (!content) content = new KeloSettingsPage;
    } else {
        title = PermissionGuideView::sheetTitle;
        content = new PermissionGuideView(false, services_.permissionGuide);
    }
    QDialog* opened =
        SettingsWindowController::makeSheet(this, title, content, [self = QPointer<SettingsView>(this), which, &sheet] {
            if (!self) return;
            sheet = nullptr;
            if (which == Sheet::debug) {
                if (self->navigation_.showDebug()) self->navigation_.setShowDebug(false);
            } else if (self->navigation_.showPermissionGuide()) {
                self->navigation_.setShowPermissionGuide(false);
            }
        });
    opened->setObjectName(which == Sheet::debug ? "debugSheet" : "permissionGuideSheet");
    // Recorded before applySurface, so the new sheet's surface gets the current style and opacity.
    sheet = opened;
    applySurface();
    opened->show();
}

void SettingsView::safariOptIn() {
    // The one-shot request waits while the window is hidden; showEvent calls this again.
    if (!navigation_.openSafariOptIn() || !isVisible()) return;
    // Opens the Debug sheet first, then resets the request. The reset re-enters here and returns
    // at once, because the flag is now false.
    navigation_.setShowDebug(true);
    navigation_.setOpenSafariOptIn(false);
}

void SettingsView::applySurface() {
    const ShellPreferences& current = prefs_.prefs();
    std::vector<KeloSettingsWindowSurface*> surfaces{this};
    // Each open sheet's content surface follows the same preferences as the window.
    for (QDialog* sheet : {debugSheet_.data(), guideSheet_.data()}) {
        if (auto* surface = sheet ? sheet->findChild<KeloSettingsWindowSurface*>() : nullptr)
            surfaces.push_back(surface);
    }
    for (KeloSettingsWindowSurface* surface : surfaces) {
        surface->setPreference(current.surfaceStyle);
        surface->setUserOpacity(current.backgroundOpacity);
    }
}

void SettingsView::syncLogin() {
    state_->syncLoginStatus();
}

void SettingsView::showEvent(QShowEvent* event) {
    KeloSettingsWindowSurface::showEvent(event);
    // Login status and shortcut advice are reread at every showing, so the General page shows them
    // as they are now.
    syncLogin();
    state_->refreshShortcutAdvice();
    if (!shownOnce_) {
        // The option asked for before the page was first shown.
        shownOnce_ = true;
        focus_->schedule(navigation_.focusOption());
    }
    // What was asked while the window was away.
    safariOptIn();
    // Sheets requested while the window was hidden open now; syncSheet returned early for them
    // before.
    syncSheet(Sheet::debug);
    syncSheet(Sheet::permissionGuide);
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event) {
    // Escape with text in the field clears it and consumes the key. With an empty field the key
    // passes on to the surface's own filter.
    if (watched == searchField_->field() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !searchQuery().isEmpty()) {
        setSearchQuery({});
        return true;
    }
    return KeloSettingsWindowSurface::eventFilter(watched, event);
}

}  // namespace kelo
