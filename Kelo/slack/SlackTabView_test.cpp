#include "Kelo/slack/SlackTabView.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"
#include "Kelo/slack/SlackModel.hpp"
#include "Kelo/slack/SlackModule.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <thread>

namespace kelo {
namespace {

class SlackTabViewTest : public ::testing::Test {
protected:
    SlackTabViewTest() {
        SlackModelEnvironment env(main_, scheduler_, log_);
        env.trusted = [this] { return trusted_; };
        env.isSlackRunning = [this] { return running_; };
        env.inspect = [this](bool running) {
            SlackInspection out;
            out.probe = probe_;
            out.result.facts.trusted = trusted_;
            out.result.facts.trustedWithOptions = trusted_;
            out.result.facts.slackRunning = running;
            out.result.facts.dockProcessFound = trusted_;
            out.result.facts.dockChildrenError = 0;
            out.result.facts.listFound = true;
            out.result.facts.listCount = 1;
            out.result.items = items_;
            out.result.facts.itemCount = static_cast<int>(items_.size());
            return out;
        };
        env.context = [] {
            return SlackAXReportContext{"/opt/kelo/kelo", "app.kelo.Kelo", AppLocation::other, {}, {}};
        };
        env.openSlack = [this] { ++opened_; };
        env.copyToClipboard = [this](const std::string& text) { copied_ = text; };
        env.timeZoneID = "UTC";
        model_ = std::make_unique<SlackModel>(std::move(env));
        module_ = std::make_unique<SlackModule>(*model_);
        module_->relaunch = [this] { ++relaunched_; };
        tab_ = static_cast<SlackTabView*>(module_->makeTabView(host_.surface()));
        host_.column()->addWidget(tab_);
        host_.resize(496 + 28, 300 + 20);
        host_.show();
    }

    // One check with what the fakes say now.
    void check(bool user = false) {
        model_->refresh(user);
        for (int i = 0; i < 2000 && main_.pendingCount() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        main_.runPending();
        QApplication::processEvents();
    }

    void slackShows(std::optional<std::string> label) {
        items_ = {DockItemInfo{"Slack", "slack", label, label ? 0 : -25212}};
    }

    QAbstractButton* button(const QString& text) const {
        for (QAbstractButton* b : tab_->findChildren<QAbstractButton*>()) {
            if (b->text() == text && b->isVisibleTo(tab_)) return b;
        }
        return nullptr;
    }
    bool shows(const QString& text) const {
        for (QLabel* l : tab_->findChildren<QLabel*>()) {
            if (l->text() == text && l->isVisibleTo(tab_)) return true;
        }
        return false;
    }

    void savePNG(const QString& name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/slack");
        QDir().mkpath(dir);
        EXPECT_TRUE(host_.grab().save(dir + "/" + name + ".png"));
    }

    ManualMainExecutor main_;
    ManualScheduler scheduler_;
    DiagnosticsLog log_{200, 30};
    bool trusted_ = true;
    bool running_ = true;
    AXProbeResult probe_ = AXProbeResult::success();
    std::vector<DockItemInfo> items_;
    int opened_ = 0;
    int relaunched_ = 0;
    std::string copied_;
    std::unique_ptr<SlackModel> model_;
    std::unique_ptr<SlackModule> module_;
    testing::PanelStandIn host_{QMargins(14, 10, 14, 10)};
    SlackTabView* tab_ = nullptr;
};

TEST_F(SlackTabViewTest, BeforeAnyCheckThereAreNoDetails) {
    EXPECT_EQ(button("Detalhes técnicos"), nullptr);
    EXPECT_NE(button("Verificar agora"), nullptr);
}

TEST_F(SlackTabViewTest, CountsInLargeType) {
    const struct {
        const char* label;
        QString big;
        QString message;
        const char* png;
    } cases[] = {
        {"7", "7", "7 itens não lidos", "count"},
        {"120+", "120+", "120+ itens não lidos", "count-capped"},
        {"0", "0", "0 itens não lidos", nullptr},
        {"1", "1", "1 item não lido", nullptr},
    };
    for (const auto& c : cases) {
        slackShows(c.label);
        check();
        ASSERT_NE(tab_->countLabel(), nullptr) << c.label;
        EXPECT_EQ(tab_->countLabel()->text(), c.big);
        EXPECT_TRUE(shows(c.message)) << c.label;
        EXPECT_EQ(button("Detalhes técnicos"), nullptr);
        if (c.png) savePNG(c.png);
    }
}

TEST_F(SlackTabViewTest, ANewCountCountsToItsValue) {
    KeloEnvironment::setReduceMotion(&host_, false);
    slackShows("3");
    check();
    slackShows("9");
    check();
    ASSERT_NE(tab_->countAnimation(), nullptr);
    EXPECT_EQ(tab_->countAnimation()->startValue().toLongLong(), 3);
    EXPECT_EQ(tab_->countAnimation()->endValue().toLongLong(), 9);
    tab_->countAnimation()->setCurrentTime(tab_->countAnimation()->duration());
    QApplication::processEvents();
    EXPECT_EQ(tab_->countLabel()->text(), "9");
}

TEST_F(SlackTabViewTest, TheOtherScreensSayWhatIsWrong) {
    slackShows("\u2022");
    check();
    EXPECT_TRUE(shows("\u2022"));
    EXPECT_NE(button("Como resolver"), nullptr);
    savePNG("dot");

    slackShows(std::nullopt);
    check();
    EXPECT_TRUE(shows("Sem mensagens novas (0)"));
    EXPECT_TRUE(shows("O Kelo lê o contador do Slack a cada 3 segundos. Sem selo = 0."));
    savePNG("no-badge");

    // Slack runs but never published: said so, never "0 messages".
    items_ = {DockItemInfo{"Telegram", "org.telegram.desktop", "2", 0}};
    check();
    EXPECT_TRUE(shows("O Slack não publicou o contador"));
    EXPECT_FALSE(shows("Sem mensagens novas (0)"));
    QAbstractButton* details = button("Detalhes técnicos");
    ASSERT_NE(details, nullptr);
    savePNG("not-published");
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_TRUE(tab_->detailsOpen());
    QTest::mouseClick(button("Copiar passo a passo"), Qt::LeftButton);
    EXPECT_NE(copied_.find("Kelo \u2014 diagnóstico do Slack/Acessibilidade"), std::string::npos);
    savePNG("details-open");
    // The section stays open across checks.
    check();
    EXPECT_TRUE(tab_->detailsOpen());
    EXPECT_NE(button("Copiar passo a passo"), nullptr);

    running_ = false;
    check();
    EXPECT_TRUE(shows("O Slack está fechado"));
    EXPECT_EQ(button("Como resolver"), nullptr);
    EXPECT_EQ(button("Detalhes técnicos"), nullptr);
    QTest::mouseClick(button("Abrir o Slack"), Qt::LeftButton);
    EXPECT_EQ(opened_, 1);
    savePNG("not-running");
}

TEST_F(SlackTabViewTest, WithoutABusTheRestartComesOnlyAfterAnAttempt) {
    trusted_ = false;
    probe_ = AXProbeResult::noTarget();
    slackShows("4");
    check();
    EXPECT_TRUE(shows("Sem conexão com o barramento de sessão (D-Bus)"));
    EXPECT_EQ(button("Reiniciar o Kelo"), nullptr);
    savePNG("needs-bus");
    QTest::mouseClick(button("Verificar de novo"), Qt::LeftButton);
    for (int i = 0; i < 2000 && main_.pendingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    main_.runPending();
    QApplication::processEvents();
    QAbstractButton* restart = button("Reiniciar o Kelo");
    ASSERT_NE(restart, nullptr);
    QTest::mouseClick(restart, Qt::LeftButton);
    EXPECT_EQ(relaunched_, 1);

    // A bus that refuses the real call: the restart is offered at once.
    trusted_ = true;
    probe_ = AXProbeResult::apiDisabled();
    check();
    EXPECT_TRUE(shows("O barramento de sessão recusou o Kelo"));
    EXPECT_NE(button("Reiniciar o Kelo"), nullptr);
}

}  // namespace
}  // namespace kelo
