/*
 * Tests the Cursor tab over a real `CursorModel` wired to an in-memory session store, a scripted
 * HTTP loader, a manual scheduler, a manual main executor and a wall clock the test moves. `make`
 * builds the model, settles it, wraps it in a `CursorModule` and shows the tab in a panel-sized
 * host. `read` and `settle` push a scripted reply through the model's I/O queue and main executor
 * before checking the screen. The tests compare the phase block's visible texts and buttons, click
 * buttons, count HTTP requests and save a picture of each state.
 */
#include "Kelo/cursor/CursorTabView.hpp"

#include "core/cursor/CursorSessionStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/cursor/CursorModule.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"

#include <future>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace kelo {
namespace {

using namespace std::chrono_literals;

// Stored by the fixture's constructor, so the model starts with a session. A case that needs the
// login phase clears it.
constexpr std::string_view tabCookie = "sess.tab-123";
// 312 used of a 500 limit. The tab shows this as "Usado: 312 de 500 (62%)": 312/500 = 0.624, shown
// as 62%.
constexpr std::string_view tabUsageBody =
    R"({"membershipType":"pro","individualUsage":{"plan":{"used":312,"limit":500}}})";

// The tab at the panel's size over a model with an in-memory keyring, a
// scripted transport and clocks the test sets.
class CursorTabViewTest : public ::testing::Test {
protected:
    CursorTabViewTest() { sessions->setValue(tabCookie); }
    // The host goes first because the tab under it holds a reference to the model.
    ~CursorTabViewTest() override {
        delete host;
        model.reset();
    }

    // Each call replaces the model, module, host and tab. Callers delete the previous host first.
    void make(CursorSettings settings) {
        CursorModel::Environment env;
        env.defaults = &defaults;
        env.sessions = sessions;
        env.http = http;
        env.scheduler = &scheduler;
        env.main = &main;
        env.now = [this] { return wall; };
        env.log = &log;
        model = std::make_unique<CursorModel>(std::move(env));
        model->setSettings(settings);
        model->onOpenSettings = [this] { ++settingsOpened; };
        // The model settles before the tab exists, so the tab's first build already shows the
        // settled phase.
        settle();
        module = std::make_unique<CursorModule>(*model);
        // Margins of 14 and 10 on each side. The window size adds them back (14·2 = 28, 10·2 =
        // 20), leaving a 496 × 300 content area.
        host = new testing::PanelStandIn(QMargins(14, 10, 14, 10));
        tab = new CursorTabView(*model, host->surface(), [this] { return wall; });
        host->column()->addWidget(tab);
        host->resize(496 + 28, 300 + 20);
        host->show();
    }

    // Work on the I/O queue can post to the main executor and the reverse, so the loop runs until
    // a pass finds nothing pending on the main side. It then lets Qt deliver the resulting
    // repaints and deferred deletions.
    void settle() {
        do {
            model->ioQueue().sync([] {});
        } while (main.runPending() > 0);
        QApplication::processEvents();
    }
    // Moving the scheduler 60 ahead puts the forced refresh past the spacing between readings. The
    // spacing test shows that 10 is not enough and only sets the notice.
    void read(int status, std::string_view body = {}) {
        http->reply(status, body);
        scheduler.advance(60);
        model->refresh(true);
        settle();
    }

    // What the phase block shows: its visible texts and its buttons, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (QLabel* label : tab->phaseBlock()->findChildren<QLabel*>()) {
            if (label->isVisibleTo(tab)) out.push_back(label->text().toStdString());
        }
        return out;
    }
    std::vector<std::string> buttons() const {
        std::vector<std::string> out;
        // A tab with no buttons gives an empty list.
        for (auto* b : tab->phaseBlock()->findChildren<KeloPillButton*>()) out.push_back(b->text().toStdString());
        return out;
    }
    // Returns null when no button has that title, so a missing button would fail the following
    // click.
    KeloPillButton* button(const char* title) const {
        for (auto* b : tab->phaseBlock()->findChildren<KeloPillButton*>()) {
            if (b->text() == title) return b;
        }
        return nullptr;
    }
    // Pending events are processed first, so the grab shows the finished layout.
    void savePNG(const char* name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/cursor");
        QDir().mkpath(dir);
        EXPECT_TRUE(host->grab().save(dir + "/" + name + ".png"));
    }

    MemoryDefaults defaults;
    std::shared_ptr<MemoryCursorSessionStore> sessions = std::make_shared<MemoryCursorSessionStore>();
    std::shared_ptr<ScriptedHTTPLoader> http = std::make_shared<ScriptedHTTPLoader>();
    ManualScheduler scheduler;
    ManualMainExecutor main;
    // A fixed instant shared by the model, the log and the tab. Moving it by five minutes changes
    // "lido há" without touching the system clock.
    Date wall = Date(std::chrono::seconds(1'750'000'000));
    DiagnosticsLog log{200, 30, [this] { return wall; }};
    std::unique_ptr<CursorModel> model;
    std::unique_ptr<CursorModule> module;
    testing::PanelStandIn* host = nullptr;
    CursorTabView* tab = nullptr;
    int settingsOpened = 0;
};

// The module starts disabled, and the model's timer runs only while the module is active.
TEST_F(CursorTabViewTest, TheModuleIsOffByDefaultAndDrivesTheTimer) {
    make({true, 1, 5});
    const ModuleDescriptor& d = module->descriptor();
    EXPECT_EQ(d.id, ModuleID("cursor"));
    EXPECT_EQ(d.title, "Cursor");
    EXPECT_EQ(d.systemImage, "gauge");
    EXPECT_TRUE(d.permissions.empty());
    EXPECT_FALSE(d.enabledByDefault);
    EXPECT_EQ(model->timerInterval(), std::nullopt);
    module->setActive(true);
    EXPECT_EQ(model->timerInterval(), 300.0);
    module->setActive(false);
    EXPECT_EQ(model->timerInterval(), std::nullopt);
    EXPECT_EQ(module->diagnosticSummary(), model->diagnosticText());
}

// Each of these phases only sends the user to settings: no HTTP request is made, and the one
// button calls the model's hook exactly once.
TEST_F(CursorTabViewTest, StepsBeforeAnyReadingSendToTheSettings) {
    struct Case {
        CursorSettings settings;
        bool session;
        std::vector<std::string> texts;
        const char* picture;
    };
    const Case cases[] = {
        {{false, 0, 0},
         true,
         {"Recurso experimental desligado.",
          "Usa um endereço interno do Cursor e tem risco para a sua conta. Leia o aviso e ative em Ajustes > "
          "Avançado."},
         "disabled"},
        {{true, 0, 0}, true, {"Falta o seu consentimento."}, "needs-consent"},
        {{true, 1, 0},
         false,
         {"Entre no Cursor para ver o uso.", "O login é feito numa janela do Kelo, em Ajustes > Avançado."},
         "needs-login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // On the first pass `host` is still null, so the delete does nothing.
        delete host;
        // The session is never restored, so the case without a session must stay last.
        if (!c.session) sessions->setSecret(std::nullopt);
        make(c.settings);
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(buttons(), std::vector<std::string>{"Abrir Ajustes"});
        settingsOpened = 0;
        QTest::mouseClick(button("Abrir Ajustes"), Qt::LeftButton);
        EXPECT_EQ(settingsOpened, 1);
        EXPECT_EQ(http->requestCount(), 0u);
        savePNG(c.picture);
    }
}

// With consent and a session but no reading, the phase is unreadable with no recorded failure.
// That gives the "no reading yet" title and no settings button.
TEST_F(CursorTabViewTest, NoReadingYetOffersOnlyTryAgain) {
    make({true, 1, 0});
    EXPECT_EQ(texts(), std::vector<std::string>{"Não consegui ler: ainda não há leitura."});
    EXPECT_EQ(buttons(), std::vector<std::string>{"Tentar de novo"});
    http->reply(200, tabUsageBody);
    QTest::mouseClick(button("Tentar de novo"), Qt::LeftButton);
    settle();
    EXPECT_EQ(http->requestCount(), 1u);
    EXPECT_EQ(model->phase(), CursorUsagePhase::ready);
}

TEST_F(CursorTabViewTest, LoadingThenReady) {
    make({true, 1, 0});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The reply blocks on the I/O queue until the test releases it, which holds the model in the
    // loading phase.
    http->setHandler([released](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        released.wait();
        HTTPResponse response;
        response.status = 200;
        response.body = Bytes(tabUsageBody.begin(), tabUsageBody.end());
        return response;
    });
    model->refresh(true);
    // `settle` cannot be used here, because syncing behind the blocked handler would wait forever.
    // The loop pumps only until the model reports loading.
    while (!model->isLoading()) {
        model->ioQueue().sync([] {});
        main.runPending();
    }
    QApplication::processEvents();
    EXPECT_EQ(texts(), std::vector<std::string>{"Lendo o uso…"});
    EXPECT_TRUE(buttons().empty());
    EXPECT_NE(tab->phaseBlock()->findChild<QProgressBar*>("cursorSpinner"), nullptr);
    savePNG("loading");
    release.set_value();
    settle();
    // The caption is computed when the block is built, so after moving the clock a `changed`
    // signal is needed to redraw it.
    wall += 5min;
    model->changed();  // a redraw, as any published change makes one
    QApplication::processEvents();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Plano: pro", "Usado: 312 de 500 (62%)", "lido há 5 min"}))
        << ::testing::PrintToString(texts());
    EXPECT_EQ(buttons(), std::vector<std::string>{"Atualizar"});
    savePNG("ready");
}

// A good reading first, then a failed one five minutes later. The title carries the failure's
// reason, and the earlier values stay visible under a dated caption.
TEST_F(CursorTabViewTest, AFailureAfterAGoodReadingShowsTheLastValue) {
    struct Case {
        const char* picture;
        std::function<void(ScriptedHTTPLoader&)> reply;
        const char* title;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"unreadable-401",
         [](ScriptedHTTPLoader& h) { h.reply(401); },
         "Não consegui ler: a sessão expirou ou foi recusada (HTTP 401); entre de novo.",
         {"Tentar de novo", "Abrir Ajustes"}},
        {"unreadable-network",
         [](ScriptedHTTPLoader& h) { h.fail(URLErrorCode::timedOut); },
         "Não consegui ler: sem conexão ou tempo esgotado (erro -1001).",
         {"Tentar de novo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        delete host;
        make({true, 1, 0});
        read(200, tabUsageBody);
        wall += 5min;
        c.reply(*http);
        scheduler.advance(60);
        model->refresh(true);
        settle();
        const std::vector<std::string> shown = texts();
        // Four texts: the failure title, the "Último valor lido" caption, and the two usage lines.
        ASSERT_EQ(shown.size(), 4u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0], c.title);
        EXPECT_EQ(shown[1], "Último valor lido (lido há 5 min):");
        EXPECT_EQ(shown[2], "Plano: pro");
        EXPECT_EQ(buttons(), c.buttons);
        savePNG(c.picture);
    }
}

// A body with only a cycle end earlier than `wall` gives one usage line. Because the reading is
// taken at `wall`, the caption is "lido agora há pouco".
TEST_F(CursorTabViewTest, APastCycleEndAloneShowsOnlyTheCycleLine) {
    make({true, 1, 0});
    read(200, R"({"billingCycleEnd":"2025-05-09T00:00:00.000Z"})");
    const std::vector<std::string> shown = texts();
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
    EXPECT_TRUE(shown[0].starts_with("O ciclo terminou em ")) << shown[0];
    EXPECT_EQ(shown[1], "lido agora há pouco");
}

// Ten after a reading is too soon. The click sets the spacing notice without a request, and the
// next allowed reading clears it.
TEST_F(CursorTabViewTest, TheSpacingNoticeGoesAtTheNextReading) {
    make({true, 1, 0});
    read(200, tabUsageBody);
    EXPECT_FALSE(tab->noticeLabel()->isVisibleTo(tab));
    scheduler.advance(10);
    QTest::mouseClick(button("Atualizar"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(tab->noticeLabel()->isVisibleTo(tab));
    EXPECT_EQ(tab->noticeLabel()->text(), "Espere alguns segundos antes de atualizar de novo.");
    EXPECT_EQ(http->requestCount(), 1u);
    read(200, tabUsageBody);
    EXPECT_FALSE(tab->noticeLabel()->isVisibleTo(tab));
    EXPECT_EQ(http->requestCount(), 2u);
}

}  // namespace
}  // namespace kelo
