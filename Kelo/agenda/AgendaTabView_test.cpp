#include "Kelo/agenda/AgendaTabView.hpp"

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/agenda/AgendaModel.hpp"
#include "Kelo/agenda/AgendaModule.hpp"
#include "Kelo/agenda/NextMeetingBanner.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"
#include "Kelo/platform/testing/FakeCalendarStore.hpp"
#include "Kelo/platform/testing/FakeUserNotificationCenter.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QUrl>

namespace kelo {
namespace {

using kelo::testing::after;
using kelo::testing::kNow;

// Builds an accepted occurrence that starts startIn seconds after kNow and lasts 30 minutes (the
// end is startIn + 1800); a missing url gives a row without a join button.
CalendarOccurrence rowOccurrence(std::string id, double startIn, std::string title, std::optional<std::string> url) {
    CalendarOccurrence o;
    o.id = std::move(id);
    o.title = std::move(title);
    o.start = after(startIn);
    o.end = after(startIn + 1800);
    o.url = std::move(url);
    o.attendance = MeetingAttendance::accepted;
    return o;
}

class AgendaTabViewTest : public ::testing::Test {
protected:
    AgendaTabViewTest() {
        // The rows' "HH:mm" in a fixed zone, whatever the machine's.
        qputenv("TZ", "America/Sao_Paulo");
        // The router is static, so it is reset first, dropping any earlier test's center or
        // opener, and then given this fixture's center and main executor.
        NotificationRouter::reset();
        NotificationRouter::install(&center_, main_);
        // Links sent through the router go to routed_, while the model's openLink records into
        // opened_, so a test can tell which path a click took.
        NotificationRouter::setLinkOpener([this](const QUrl& url) { routed_.push_back(url.toString().toStdString()); });
        // The cast assumes the module's tab view is an AgendaTabView.
        tab_ = static_cast<AgendaTabView*>(module_.makeTabView(host_.surface()));
        host_.column()->addWidget(tab_);
        // 496 x 260 of content plus the host's margins: 14 + 14 across and 10 + 10 down.
        host_.resize(496 + 28, 260 + 20);
        host_.show();
    }
    ~AgendaTabViewTest() override {
        // The module is switched off before the router is reset; members are then destroyed in
        // reverse of declaration, host_ before module_ and model_.
        module_.setActive(false);
        NotificationRouter::reset();
    }

    AgendaModel::Environment environment() {
        // now is pinned to kNow so relative texts such as "em 7 min" are stable, and offMain runs
        // each job inline, so reads finish before settle() returns.
        AgendaModel::Environment env{store_, tools_, scheduler_, main_, [] { return kNow; }, log_, {}, {}};
        env.offMain = [](std::function<void()> job) { job(); };
        env.openLink = [this](const std::string& url) { opened_.push_back(url); };
        return env;
    }

    // First the jobs posted to the manual main executor, then Qt's pending events, so layout and
    // repaint follow the model.
    void settle() {
        main_.runPending();
        QApplication::processEvents();
    }

    void savePNG(const QString& name) {
        settle();
        // KELO_ARTIFACTS_DIR is a build-time macro; mkpath creates the agenda folder if it is
        // missing.
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/agenda");
        QDir().mkpath(dir);
        EXPECT_TRUE(host_.grab().save(dir + "/" + name + ".png"));
    }

    MemoryDataStore dataStore_;
    ToolsSettingsModel tools_{dataStore_};
    FakeCalendarStore store_;
    FakeUserNotificationCenter center_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    DiagnosticsLog log_{200, 30};
    std::vector<std::string> opened_;
    std::vector<std::string> routed_;
    // Declared after every member that environment() refers to, so those already exist when the
    // model is built.
    AgendaModel model_{environment()};
    AgendaModule module_{model_};
    kelo::testing::PanelStandIn host_{QMargins(14, 10, 14, 10)};
    AgendaTabView* tab_ = nullptr;
};

TEST_F(AgendaTabViewTest, EachStateExplainsItselfAndItsButtonOpensTheChooser) {
    ASSERT_TRUE(tab_->emptyState());
    EXPECT_EQ(tab_->emptyState()->titleLabel()->text(), "Agenda desligada");
    EXPECT_FALSE(tab_->emptyState()->actionButton());

    // Switching on while the store is undecided sends one request (requests becomes 1) and shows
    // requesting.
    module_.setActive(true);  // never asked: the chooser opens at once
    settle();
    EXPECT_EQ(tab_->emptyState()->titleLabel()->text(), "Aguardando você");
    EXPECT_EQ(store_.requests, 1);
    // Dropping the pending answer, switching off and resetting status and count make the store
    // look never asked for the second round.
    store_.pendingAnswer = nullptr;
    module_.setActive(false);
    store_.status = CalendarAuthorization::notDetermined;
    store_.requests = 0;

    // needsAccess shows when the model asks without opening the chooser: after a stop and a refusal undone.
    module_.setActive(true);
    // Switching on again sends a request (requests 1); refusing it gives denied with the chooser
    // button, and the click sends the second request.
    store_.answer(false);
    settle();
    ASSERT_TRUE(tab_->emptyState());
    EXPECT_EQ(tab_->emptyState()->titleLabel()->text(), "Acesso à Agenda negado");
    ASSERT_TRUE(tab_->emptyState()->actionButton());
    EXPECT_EQ(tab_->emptyState()->actionButton()->text(), "Escolher agenda…");
    savePNG("denied");
    QTest::mouseClick(tab_->emptyState()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(store_.requests, 2);
    EXPECT_EQ(model_.state().kind, AgendaState::Kind::requesting);

    // A read failure after a granted answer ends in failed, whose detail is the store's message
    // word for word.
    store_.reading.failure = "a agenda escolhida não existe mais: /home/user/agenda.ics";
    store_.answer(true);
    settle();
    ASSERT_TRUE(tab_->emptyState());
    EXPECT_EQ(tab_->emptyState()->titleLabel()->text(), "Não consegui acessar a Agenda");
    EXPECT_EQ(tab_->emptyState()->detailLabel()->text(), "a agenda escolhida não existe mais: /home/user/agenda.ics");
    EXPECT_EQ(tab_->emptyState()->actionButton()->text(), "Tentar de novo");
    savePNG("failed");
}

TEST_F(AgendaTabViewTest, NeedsAccessWhenTheChooserLeftNothingDecided) {
    module_.setActive(true);
    // The chooser closed without an answer the store kept.
    auto answered = std::move(store_.pendingAnswer);
    // Calling the moved-out callback directly, rather than through store_.answer, plays a chooser
    // that closed without an answer the store kept; the tab then shows needsAccess, and its button
    // asks again (requests reaches 2).
    answered(false);
    settle();
    ASSERT_TRUE(tab_->emptyState());
    EXPECT_EQ(tab_->emptyState()->titleLabel()->text(), "Falta acesso à Agenda");
    ASSERT_TRUE(tab_->emptyState()->actionButton());
    EXPECT_EQ(tab_->emptyState()->actionButton()->text(), "Permitir acesso à Agenda");
    savePNG("needs-access");
    QTest::mouseClick(tab_->emptyState()->actionButton(), Qt::LeftButton);
    EXPECT_EQ(store_.requests, 2);
}

TEST_F(AgendaTabViewTest, ReadyListsTheEventsUnderTheBanner) {
    store_.status = CalendarAuthorization::granted;
    module_.setActive(true);
    settle();
    ASSERT_FALSE(tab_->emptyState());
    // Ready with no occurrences shows the no-events state, and the banner stays hidden.
    ASSERT_TRUE(tab_->noEventsState());
    EXPECT_EQ(tab_->noEventsState()->titleLabel()->text(), "Nada por enquanto");
    EXPECT_FALSE(tab_->banner()->isVisible());
    savePNG("ready-empty");

    // The events start at +7, +60 and +120 minutes; 420 s is 7 minutes, which gives " · em 7 min"
    // on the first row.
    store_.reading.occurrences = {rowOccurrence("a", 420, "Daily do time", "https://meet.google.com/abc-defg-hij"),
                                  rowOccurrence("b", 3600, "Revisão de design", "http://meet.google.com/xyz-abcd-efg"),
                                  rowOccurrence("c", 7200, "Almoço", std::nullopt)};
    model_.reload();
    settle();
    ASSERT_EQ(tab_->rows().size(), 3u);
    EXPECT_EQ(tab_->rows()[0]->titleLabel()->text(), "Daily do time");
    EXPECT_TRUE(tab_->rows()[0]->timeLabel()->text().endsWith(" · em 7 min"))
        << tab_->rows()[0]->timeLabel()->text().toStdString();
    EXPECT_FALSE(tab_->rows()[2]->joinButton());
    EXPECT_TRUE(tab_->banner()->isVisible());
    EXPECT_TRUE(tab_->banner()->sentenceLabel()->text().startsWith("Daily do time"))
        << tab_->banner()->sentenceLabel()->text().toStdString();
    savePNG("ready-list");

    // The row with only an http link opens nothing; the safe one opens.
    QTest::mouseClick(tab_->rows()[1]->joinButton(), Qt::LeftButton);
    EXPECT_TRUE(opened_.empty());
    QTest::mouseClick(tab_->rows()[0]->joinButton(), Qt::LeftButton);
    EXPECT_EQ(opened_, std::vector<std::string>{"https://meet.google.com/abc-defg-hij"});
    // The banner's button goes through the router.
    QTest::mouseClick(tab_->banner()->joinButton(), Qt::LeftButton);
    EXPECT_EQ(routed_, std::vector<std::string>{"https://meet.google.com/abc-defg-hij"});
}

TEST_F(AgendaTabViewTest, BannerPicture) {
    store_.status = CalendarAuthorization::granted;
    store_.reading.occurrences = {rowOccurrence("a", 420, "Daily do time", "https://meet.google.com/abc-defg-hij")};
    module_.setActive(true);
    settle();
    // The banner alone on the panel's surface.
    tab_->hide();
    // A second banner over the same meetings, with the tab hidden and the host shrunk to 48 + 20,
    // pictures the banner by itself.
    auto* banner = new NextMeetingBanner(model_.meetings(), host_.surface());
    host_.column()->addWidget(banner);
    host_.resize(496 + 28, 48 + 20);
    // isVisibleTo(banner) checks the button is shown inside the banner, whatever the window's own
    // visibility.
    EXPECT_TRUE(banner->joinButton()->isVisibleTo(banner));
    savePNG("banner");
}

}  // namespace
}  // namespace kelo
