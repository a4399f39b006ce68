/*
 * Runs SettingsView inside the window that SettingsWindowController builds. The fixture gives
 * every tab a page made from the catalog, counts how often each page is built, keeps the state the
 * pages receive, and replaces the login-item service with a read counter and a stored callback.
 * Tests drive the view through a shared SettingsNavigation and a ManualScheduler, so timed steps
 * such as the delayed scroll and the end of a highlight happen only when a test advances the
 * clock. The view exists only after open() shows the window, so every test calls it first.
 */
#include "Kelo/settings/SettingsView.hpp"

#include "core/settings/Defaults.hpp"
#include "core/settings/KeloSettingsSearch.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloSearchField.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace kelo {
namespace {

using ID = KeloSettingsOptionID;

// A page as the real ones are built: a card per group of the catalog's
// entries on the tab, each option's row marked with its anchor, and enough
// rows around them that the page scrolls.
QWidget* catalogPage(SettingsTab tab) {
    auto* page = new KeloSettingsPage;
    // The name is the tab's raw value plus "TestPage", for example "musicTestPage", which the
    // tests compare to tell which page is on show.
    page->setObjectName(QString::fromUtf8(info(tab).rawValue.data()) + "TestPage");
    for (const KeloSettingsEntry& entry : KeloSettingsCatalog::entries()) {
        // The entry's tab is a KeloSettingsTab and the page's tab is a SettingsTab, so the two are
        // matched through their string forms.
        if (toString(entry.tab) != info(tab).rawValue) continue;
        auto* card = new KeloSettingsCard(entry.group);
        // Three filler rows before each option make the page tall enough to scroll, so the focus
        // test can see the scroll bar move.
        for (int i = 0; i < 3; ++i) card->add(new KeloSettingsHelp("Outra opção do grupo"));
        auto* row = new QLabel(QString::fromStdString(entry.title));
        row->setStyleSheet("color: white; padding: 6px;");
        // The anchor tags the row with the option's id, and KeloSettingsAnchor::find uses it later
        // for the highlight and scroll checks.
        keloSettingsAnchor(row, entry.id);
        card->add(row);
        card->add(new KeloSettingsHelp(entry.summary));
        page->add(card);
    }
    return page;
}

class SettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsPages pages;
        for (const SettingsTabInfo& tab : settingsTabs()) {
            // Each factory counts its builds in built_ and keeps the address of the context's
            // state, so tests can check rebuilds and that pages get the view's own
            // SettingsViewState.
            pages.tabs[tab.tab] = [this, tab = tab.tab](const SettingsPageContext& context) {
                ++built_[tab];
                contextState_ = &context.state;
                return catalogPage(tab);
            };
        }
        SettingsViewServices services;
        // The stub counts every read and answers whatever loginStatus_ holds at that moment, so a
        // test can change the status and see when the view reads it again.
        services.state.loginStatus = [this] {
            ++statusReads_;
            return loginStatus_;
        };
        services.state.shortcutAdvice = [] { return std::vector<std::string>{"Sem atalho definido."}; };
        // No real login item is watched: the view's callback is only stored, and calling
        // loginChanged_ acts as a switch.
        services.watchLoginItem = [this](QObject*, std::function<void()> onChange) {
            loginChanged_ = std::move(onChange);
        };
        // The controller calls this factory on the first show only, so view_ stays null until
        // open(); the lambda is mutable because pages and services are moved out of its captures.
        controller_ = std::make_unique<SettingsWindowController>(
            [this, pages = std::move(pages), services = std::move(services)]() mutable {
                view_ = new SettingsView(prefs_, navigation_, scheduler_, std::move(services), std::move(pages));
                return view_;
            });
    }

    void TearDown() override {
        // Deleting the window takes the view with it; the controller's QPointer then reads null,
        // so the controller's destructor has nothing left to delete.
        if (controller_ && controller_->window()) delete controller_->window();
    }

    SettingsView* open() {
        controller_->show();
        // One pass of the event loop lets the show and the first layout finish before tests read
        // sizes and rows.
        QApplication::processEvents();
        return view_;
    }

    void type(const QString& text) { QTest::keyClicks(view_->searchField()->field(), text); }
    QString resultsTitle() const {
        // An empty string when the page has no card named "resultsCard" or the card has no title
        // label.
        auto* card = view_->resultsPage()->findChild<KeloSettingsCard*>("resultsCard");
        return card && card->titleLabel() ? card->titleLabel()->text() : QString();
    }
    QStringList resultRows() const {
        QStringList names;
        // Each button on the results page is one result, named after its option, in the order the
        // page holds them.
        for (auto* button : view_->resultsPage()->findChildren<QAbstractButton*>()) names << button->objectName();
        return names;
    }
    KeloSettingsAnchor* anchor(ID option) const {
        // Null when the option has no anchor on the page now shown.
        return KeloSettingsAnchor::of(KeloSettingsAnchor::find(view_->page(), option));
    }
    void save(QWidget* widget, const QString& name) {
        testing::processEventsFor(50);  // a page lays out what was added in its next turns
        // The artifacts directory comes from a build-time string macro pasted in front of the
        // subfolder.
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        EXPECT_TRUE(widget->grab().save(dir + "/" + name + ".png"));
    }

    MemoryDefaults defaults_;
    // Preferences are kept in MemoryDefaults, so tests never touch stored defaults. The models are
    // declared before controller_, so they are destroyed after the window that refers to them.
    ShellPreferencesModel prefs_{ShellPreferencesStore(defaults_)};
    SettingsNavigation navigation_;
    // Time moves only when a test calls advance, which lets tests stop just before and just after
    // each delay.
    ManualScheduler scheduler_;
    std::map<SettingsTab, int> built_;
    SettingsViewState* contextState_ = nullptr;
    int statusReads_ = 0;
    LoginItemService::Status loginStatus_ = LoginItemService::Status::notRegistered;
    std::function<void()> loginChanged_;
    std::unique_ptr<SettingsWindowController> controller_;
    SettingsView* view_ = nullptr;
};

TEST_F(SettingsViewTest, TheWindowOpensOnTheNavigationsTabWithTheSidebarAndAnEmptySearch) {
    // Set before the window opens, so the first page shown comes from the navigation.
    navigation_.setTab(SettingsTab::music);
    open();
    ASSERT_NE(view_, nullptr);
    EXPECT_EQ(controller_->window()->size(), QSize(820, 560));
    EXPECT_EQ(view_->searchField()->field()->placeholderText(), "Buscar nos Ajustes");
    EXPECT_FALSE(view_->searchField()->clearButton()->isVisible());
    // The field is 20 narrower than the 200-wide sidebar, 180 in all.
    EXPECT_EQ(view_->searchField()->width(), SettingsView::sidebarWidth - 20);
    QStringList titles;
    for (int i = 0; i < view_->tabList()->count(); ++i) titles << view_->tabList()->item(i)->text();
    EXPECT_EQ(titles, (QStringList{"Geral", "Módulos", "Música", "Clipboard e Notas", "Atalhos", "Feedback"}));
    // Music is the third title in the list, row 2.
    EXPECT_EQ(view_->tabList()->currentRow(), 2);
    EXPECT_EQ(view_->page()->objectName(), "musicTestPage");
    EXPECT_FALSE(view_->showsResults());
    EXPECT_EQ(contextState_, &view_->state());
    // The screenshot is taken on the General page.
    navigation_.setTab(SettingsTab::general);
    QApplication::processEvents();
    save(controller_->window(), "frame");
}

TEST_F(SettingsViewTest, ReturnOpensTheFirstResultAndItsHighlightClearsAfterTheSequence) {
    open();
    type("notas");
    // The expected count comes from the search itself, so the title check keeps up with catalog
    // changes.
    const auto matches = KeloSettingsSearch::search("notas");
    ASSERT_GE(matches.size(), 2u);
    EXPECT_TRUE(view_->showsResults());
    // Two or more matches use the plural form: three matches give "3 resultados".
    EXPECT_EQ(resultsTitle().toStdString(), text::formatUnsigned(matches.size()) + " resultados");
    EXPECT_EQ(resultRows().front(), "notesFolder");
    EXPECT_TRUE(view_->searchField()->clearButton()->isVisible());
    save(controller_->window(), "search-results");

    // Under Reduce Motion the scroll jumps and the highlight does not fade: nothing to wait for.
    KeloEnvironment::setReduceMotion(view_, true);
    QTest::keyClick(view_->searchField()->field(), Qt::Key_Return);
    EXPECT_EQ(view_->searchQuery(), "");
    EXPECT_FALSE(view_->showsResults());
    // The first match, notesFolder, belongs to the Clipboard e Notas tab, row 3 of the sidebar.
    EXPECT_EQ(navigation_.tab(), SettingsTab::clipboard);
    EXPECT_EQ(view_->tabList()->currentRow(), 3);
    EXPECT_EQ(navigation_.focusOption(), ID::notesFolder);
    QApplication::processEvents();  // the new page is laid out
    ASSERT_NE(anchor(ID::notesFolder), nullptr);
    EXPECT_TRUE(anchor(ID::notesFolder)->isHighlighted()) << "at once, before the scroll";
    EXPECT_FALSE(anchor(ID::notesEditor)->isHighlighted());

    // 0.3 s later the page brings the option to the middle (or as far as the page goes).
    auto* page = qobject_cast<QScrollArea*>(view_->page());
    const QScrollBar* bar = page->verticalScrollBar();
    // 0.29 s is just short of the 0.3 s delay, so nothing has scrolled yet; the next 0.01 s
    // reaches it.
    scheduler_.advance(0.29);
    EXPECT_EQ(bar->value(), 0);
    scheduler_.advance(0.01);
    QWidget* row = KeloSettingsAnchor::find(page, ID::notesFolder);
    const int rowCentre = row->mapTo(page->viewport(), row->rect().center()).y();
    EXPECT_GT(bar->value(), 0);
    // The row's centre must be within one pixel of the viewport's middle, unless the bar is
    // already at its maximum and cannot go further.
    EXPECT_TRUE(bar->value() == bar->maximum() || std::abs(rowCentre - page->viewport()->height() / 2) <= 1)
        << rowCentre << " in " << page->viewport()->height();
    EXPECT_DOUBLE_EQ(anchor(ID::notesFolder)->opacity(), KeloSettingsAnchor::highlightOpacity);
    save(controller_->window(), "focus-highlight");

    // Together with the 0.3 s before, 2.49 s have passed and the option is still focused; one more
    // 0.01 s, 2.5 s in all, ends the request.
    scheduler_.advance(2.19);
    EXPECT_EQ(navigation_.focusOption(), ID::notesFolder);
    scheduler_.advance(0.01);
    EXPECT_EQ(navigation_.focusOption(), std::nullopt);
    EXPECT_FALSE(anchor(ID::notesFolder)->isHighlighted());
    EXPECT_EQ(anchor(ID::notesFolder)->opacity(), 0) << "without a fade under Reduce Motion";
}

TEST_F(SettingsViewTest, BlankQueriesKeepThePageAndUnknownWordsSayNothingWasFound) {
    open();
    type("   ");
    // Only spaces, so the page stays on screen.
    EXPECT_FALSE(view_->showsResults()) << "a query of spaces is no query";
    QTest::keyClick(view_->searchField()->field(), Qt::Key_Return);
    EXPECT_EQ(navigation_.focusOption(), std::nullopt);
    // Return with a blank query keeps the typed text and focuses nothing.
    EXPECT_EQ(view_->searchQuery(), "   ") << "Return opened nothing";

    // Empties the field so the next words are typed into a clean query.
    view_->setSearchQuery({});
    type("xyz");
    EXPECT_TRUE(view_->showsResults());
    EXPECT_EQ(resultsTitle(), "Nada encontrado");
    EXPECT_TRUE(resultRows().isEmpty());
    auto* help = view_->resultsPage()->findChild<KeloSettingsHelp*>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), "Tente outra palavra: felpo, atalho, letra, notch, clipboard.");
    // Return with no results opens nothing and leaves "xyz" in the field.
    QTest::keyClick(view_->searchField()->field(), Qt::Key_Return);
    EXPECT_EQ(view_->searchQuery(), "xyz");
    EXPECT_EQ(navigation_.focusOption(), std::nullopt);
    save(controller_->window(), "search-empty");

    // A non-breaking space between the words counts as a plain space, giving the single
    // hideFullScreen result.
    view_->setSearchQuery("tela\u00A0cheia");
    EXPECT_EQ(resultsTitle(), "1 resultado");
    EXPECT_EQ(resultRows(), QStringList{"hideFullScreen"});
    // A pasted page of text: the same rules, one pass.
    view_->setSearchQuery(QString("tela ").repeated(2000));
    EXPECT_EQ(resultsTitle(), "5 resultados");
}

TEST_F(SettingsViewTest, EscTheClearButtonAndASidebarClickEachEmptyTheSearch) {
    open();
    // Each way runs in turn after typing "atalho", and each must empty the query, hide the results
    // and hide the clear button.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Esc", [&] { QTest::keyClick(view_->searchField()->field(), Qt::Key_Escape); }},
        {"clear button", [&] { QTest::mouseClick(view_->searchField()->clearButton(), Qt::LeftButton); }},
        {"sidebar click on the shown tab",
         [&] {
             QListWidget* list = view_->tabList();
             // A click on the centre of the row already selected.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(list->item(list->currentRow())).center());
         }},
        {"sidebar click on another tab",
         [&] {
             QListWidget* list = view_->tabList();
             // Row 4 is "Atalhos", so after the loop the shortcuts tab is the one shown.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
         }},
    };
    for (const auto& [name, clear] : ways) {
        type("atalho");
        ASSERT_TRUE(view_->showsResults()) << name;
        clear();
        EXPECT_EQ(view_->searchQuery(), "") << name;
        EXPECT_FALSE(view_->showsResults()) << name;
        EXPECT_FALSE(view_->searchField()->clearButton()->isVisible()) << name;
    }
    EXPECT_EQ(navigation_.tab(), SettingsTab::shortcuts);
    EXPECT_EQ(view_->page()->objectName(), "shortcutsTestPage");
    // The shown tab again keeps its page; another one is built afresh.
    const int builds = built_[SettingsTab::shortcuts];
    // Setting the tab already shown must not call its factory again.
    navigation_.setTab(SettingsTab::shortcuts);
    EXPECT_EQ(built_[SettingsTab::shortcuts], builds);
}

TEST_F(SettingsViewTest, AResultWhoseTabIsUnknownKeepsTheTabAndStillFocusesTheOption) {
    open();
    navigation_.setTab(SettingsTab::music);
    // The entry is a copy, so changing its tab leaves the catalog as it was.
    KeloSettingsEntry entry = *KeloSettingsCatalog::entry(ID::lyrics);
    entry.tab = static_cast<KeloSettingsTab>(42);
    // A query is set first so the test can see openSearchResult clear it.
    view_->setSearchQuery("letra");
    view_->openSearchResult(entry);
    EXPECT_EQ(view_->searchQuery(), "");
    EXPECT_EQ(navigation_.tab(), SettingsTab::music);
    EXPECT_EQ(navigation_.focusOption(), ID::lyrics);
    EXPECT_TRUE(anchor(ID::lyrics)->isHighlighted());

    // An option whose anchor is not on the shown page: nothing scrolls, the request still ends.
    navigation_.setFocusOption(ID::backup);
    const int before = qobject_cast<QScrollArea*>(view_->page())->verticalScrollBar()->value();
    // The 0.3 s delay passes with no scroll, then 2.2 s more, 2.5 s in all, ends the request.
    scheduler_.advance(0.3);
    EXPECT_EQ(qobject_cast<QScrollArea*>(view_->page())->verticalScrollBar()->value(), before);
    scheduler_.advance(2.2);
    EXPECT_EQ(navigation_.focusOption(), std::nullopt);
}

TEST_F(SettingsViewTest, TheSheetsFollowTheNavigationOneOfEachKind) {
    // The Music route, asked before the window first shows.
    navigation_.setOpenSafariOptIn(true);
    open();
    ASSERT_NE(view_->debugSheet(), nullptr);
    // Acting on the opt-in request opened the Debug sheet and set showDebug.
    EXPECT_TRUE(navigation_.showDebug());
    EXPECT_FALSE(navigation_.openSafariOptIn()) << "reset once acted on";
    QDialog* debug = view_->debugSheet();
    EXPECT_EQ(debug->windowModality(), Qt::WindowModal);
    // The size and the minimum come from SettingsWindowController::makeSheet.
    EXPECT_EQ(debug->size(), QSize(700, 560));
    EXPECT_EQ(debug->minimumSize(), QSize(640, 480));
    EXPECT_EQ(debug->windowTitle(), "Debug");
    save(debug, "sheet-debug-empty");

    // Asked again, by every route at once: still one sheet of each kind.
    for (int i = 0; i < 3; ++i) {
        navigation_.setOpenSafariOptIn(true);
        navigation_.setShowDebug(true);
        navigation_.setShowPermissionGuide(true);
    }
    QDialog* guide = view_->permissionGuideSheet();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(view_->debugSheet(), debug);
    int sheets = 0;
    // Counts the visible top-level dialogs: exactly two means one Debug sheet and one permission
    // guide.
    for (QWidget* top : QApplication::topLevelWidgets()) sheets += qobject_cast<QDialog*>(top) && top->isVisible();
    EXPECT_EQ(sheets, 2);
    EXPECT_EQ(guide->windowTitle(), "Problemas com permissões?");
    auto* guideView = guide->findChild<PermissionGuideView*>();
    ASSERT_NE(guideView, nullptr);
    EXPECT_FALSE(guideView->includesCommands());
    save(guide, "sheet-permission-guide");

    // Esc closes a sheet as "Fechar" does, and the navigation hears it.
    QPointer<QDialog> closing = guide;
    QTest::keyClick(guide, Qt::Key_Escape);
    EXPECT_FALSE(navigation_.showPermissionGuide());
    EXPECT_EQ(view_->permissionGuideSheet(), nullptr);
    // A sheet closed with WA_DeleteOnClose is deleted later; delivering the pending deferred
    // deletes lets the QPointer read null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull()) << "a closed sheet is gone";
    // The "Fechar" button is found by its object name, "sheetClose".
    QTest::mouseClick(debug->findChild<QPushButton*>("sheetClose"), Qt::LeftButton);
    EXPECT_FALSE(navigation_.showDebug());
    EXPECT_EQ(view_->debugSheet(), nullptr);

    // Withdrawn by the navigation, the sheet closes.
    navigation_.setShowPermissionGuide(true);
    ASSERT_NE(view_->permissionGuideSheet(), nullptr);
    navigation_.setShowPermissionGuide(false);
    EXPECT_EQ(view_->permissionGuideSheet(), nullptr);
}

TEST_F(SettingsViewTest, ASheetAskedWhileTheWindowIsClosedOpensWithIt) {
    open();
    // Closing only hides the window, so the view and its navigation links stay alive.
    controller_->window()->close();
    navigation_.setShowPermissionGuide(true);
    EXPECT_EQ(view_->permissionGuideSheet(), nullptr) << "not over a window that is away";
    // Showing the window again opens the sheet that was asked for while it was away.
    controller_->show();
    EXPECT_NE(view_->permissionGuideSheet(), nullptr);
}

TEST_F(SettingsViewTest, TheLoginStatusIsReadOnShowOnChangeAndWhenKeloBecomesActive) {
    loginStatus_ = LoginItemService::Status::requiresApproval;
    open();
    QCoreApplication::processEvents();
    // Read on show, and once more when this first window also makes Kelo the
    // active application (it depends on what the process showed before).
    const int shown = statusReads_;
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, 2);
    EXPECT_TRUE(view_->state().loginOn()) << "waiting for approval counts as on";
    EXPECT_EQ(view_->state().shortcutAdvice(), std::vector<std::string>{"Sem atalho definido."});
    loginStatus_ = LoginItemService::Status::notFound;
    ASSERT_TRUE(loginChanged_);
    // Acts as the login item being switched, which must cause exactly one more read.
    loginChanged_();
    EXPECT_EQ(statusReads_, shown + 1);
    EXPECT_FALSE(view_->state().loginOn());
    EXPECT_EQ(view_->state().loginStatus(), LoginItemService::Status::notFound);
    // The signal is emitted by hand: becoming active triggers a read, becoming inactive must not.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(statusReads_, shown + 2);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(statusReads_, shown + 2);
}

TEST_F(SettingsViewTest, TheBackgroundFollowsTheSurfacePreferencesLive) {
    open();
    navigation_.setShowDebug(true);
    auto* sheetSurface = view_->debugSheet()->findChild<KeloSettingsWindowSurface*>();
    ASSERT_NE(sheetSurface, nullptr);
    prefs_.update([](ShellPreferences& p) {
        p.surfaceStyle = SurfaceStylePreference::solid;
        p.backgroundOpacity = 0.7;
    });
    // As where a compositor runs (offscreen there is none, so both were made solid).
    KeloEnvironment::setReduceTransparency(controller_->window(), false);
    KeloEnvironment::setReduceTransparency(view_->debugSheet(), false);
    // The window's view and the sheet's surface must both follow the same preferences.
    for (KeloSurface* surface : {static_cast<KeloSurface*>(view_), static_cast<KeloSurface*>(sheetSurface)}) {
        EXPECT_EQ(surface->rendering(), SurfaceRendering::solid);
        EXPECT_DOUBLE_EQ(surface->blackOpacity(), 0.7);
    }
    prefs_.update([](ShellPreferences& p) { p.surfaceStyle = SurfaceStylePreference::material; });
    EXPECT_EQ(view_->rendering(), SurfaceRendering::material);
    EXPECT_EQ(sheetSurface->rendering(), SurfaceRendering::material);
}

}  // namespace
}  // namespace kelo
