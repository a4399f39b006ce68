/*
 * Drives the settings section as a user would, clicking widgets on a shown settings page over a
 * model with in-memory defaults and sessions and a login flow given an empty program. Each case
 * checks the model's settings, the stored session, the timer and which widgets are shown or
 * enabled. settle drains the model's IO queue and main executor, then Qt's events, so
 * signal-driven reloads have run before checking. Two cases save a picture of the page to the
 * artifacts directory.
 */
#include "Kelo/cursor/CursorSettingsSection.hpp"

#include "core/cursor/CursorSessionStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/settings/SettingsKeys.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/cursor/CursorLoginFlow.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace kelo {
namespace {

constexpr std::string_view sectionCookie = "sess.section-1";

// The section on a page of the settings window's size, over a model with an
// in-memory keyring and a login program that is not there.
class CursorSettingsSectionTest : public ::testing::Test {
protected:
    // The module is active from the start, so the timer depends only on the settings and the
    // session.
    CursorSettingsSectionTest() {
        sessions->setValue(sectionCookie);
        CursorModel::Environment env;
        env.defaults = &defaults;
        env.sessions = sessions;
        env.scheduler = &scheduler;
        env.main = &main;
        env.log = &log;
        model = std::make_unique<CursorModel>(std::move(env));
        model->setModuleActive(true);
        // With an empty program the login window cannot open, which the status case relies on.
        flow = std::make_unique<CursorLoginFlow>(*model, sessions, CursorLoginWindowController::Program{""}, main, log);
        page = std::make_unique<KeloSettingsPage>();
        section = new CursorSettingsSection(*model, *flow, page->body(),
                                            [this](const QUrl& url) { opened.push_back(url.toString()); });
        page->add(section);
        page->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }");
        page->resize(560, 900);
        page->show();
        settle();
    }
    // The page goes first because the section inside it holds references to the flow and the
    // model.
    ~CursorSettingsSectionTest() override {
        page.reset();
        flow.reset();
        model.reset();
    }

    void settle() {
        do {
            model->ioQueue().sync([] {});
        } while (main.runPending() > 0);
        QApplication::processEvents();
    }
    // Visible relative to the page, so hidden parents count even when the page itself is shown.
    bool shown(QWidget* w) const { return w->isVisibleTo(page.get()); }
    void savePNG(const char* name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        EXPECT_TRUE(page->grab().save(dir + "/" + name + ".png"));
    }

    MemoryDefaults defaults;
    std::shared_ptr<MemoryCursorSessionStore> sessions = std::make_shared<MemoryCursorSessionStore>();
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log{200, 30};
    std::unique_ptr<CursorModel> model;
    std::unique_ptr<CursorLoginFlow> flow;
    std::unique_ptr<KeloSettingsPage> page;
    CursorSettingsSection* section = nullptr;
    std::vector<QString> opened;
};

TEST_F(CursorSettingsSectionTest, SwitchOnThenConsentThenChooseTheInterval) {
    EXPECT_FALSE(section->featureBox()->isChecked());
    EXPECT_FALSE(shown(section->consentBlock()));
    EXPECT_FALSE(section->loginButton()->isEnabled());
    QStringList options;
    for (int i = 0; i < section->refreshBox()->count(); ++i) options << section->refreshBox()->itemText(i);
    EXPECT_EQ(options,
              (QStringList{"Só quando eu pedir", "A cada 5 min", "A cada 15 min", "A cada 30 min", "A cada 60 min"}));

    // Switching on alone asks for consent: consent stays 0 and login stays disabled.
    section->featureBox()->click();
    EXPECT_EQ(model->settings(), (CursorSettings{true, 0, 0}));
    EXPECT_TRUE(shown(section->consentBlock()));
    EXPECT_FALSE(section->confirmButton()->isEnabled());
    EXPECT_FALSE(section->loginButton()->isEnabled());
    // The four paragraphs under the title, then the box and the button.
    int paragraphs = 0;
    // Counts the warning paragraphs by their opening words among all labels in the consent block.
    for (QLabel* label : section->consentBlock()->findChildren<QLabel*>()) {
        if (label->text().startsWith("O Cursor não tem API") || label->text().startsWith("Isso pode violar") ||
            label->text().startsWith("Pode quebrar") || label->text().startsWith("Você faz o login")) {
            ++paragraphs;
        }
    }
    EXPECT_EQ(paragraphs, 4);
    EXPECT_EQ(section->consentBox()->text(), "Entendi o risco, inclusive o possível bloqueio da conta.");
    EXPECT_EQ(section->confirmButton()->text(), "Continuar e permitir o login");
    savePNG("consent");

    section->officialLink()->click();
    EXPECT_EQ(opened, std::vector<QString>{"https://cursor.com/settings"});

    section->consentBox()->click();
    EXPECT_TRUE(section->confirmButton()->isEnabled());
    // The confirm click grants consent, which hides the block and enables login.
    section->confirmButton()->click();
    EXPECT_EQ(model->settings(), (CursorSettings{true, 1, 0}));
    EXPECT_FALSE(shown(section->consentBlock()));
    EXPECT_TRUE(section->loginButton()->isEnabled());

    // Index 2 is "A cada 15 min", so 15 minutes are stored and the timer runs every 900 seconds.
    section->refreshBox()->setCurrentIndex(2);
    EXPECT_EQ(model->settings().refreshMinutes, 15);
    EXPECT_TRUE(defaults.contains(SettingsKeys::cursor));
    // The model found the session when it was made; the timer follows the change at once.
    EXPECT_EQ(model->timerInterval(), 900.0);
    savePNG("advanced");
}

TEST_F(CursorSettingsSectionTest, SwitchingOffWithdrawsTheConsentAndDeletesTheSession) {
    // Set on the model directly; its changed signal reloads the section, so the switch and the
    // combo follow.
    model->setSettings({true, 1, 30});
    settle();
    EXPECT_TRUE(section->featureBox()->isChecked());
    EXPECT_EQ(section->refreshBox()->currentText(), "A cada 30 min");
    // Switching off keeps the 30-minute interval but drops consent, deletes the stored secret and
    // stops the timer.
    section->featureBox()->click();
    settle();
    EXPECT_EQ(model->settings(), (CursorSettings{false, 0, 30}));
    EXPECT_EQ(sessions->secret(), std::nullopt);
    EXPECT_FALSE(model->hasCookie());
    EXPECT_EQ(model->timerInterval(), std::nullopt);
    // Switching on again asks for the consent again.
    section->featureBox()->click();
    EXPECT_TRUE(shown(section->consentBlock()));
    EXPECT_FALSE(section->consentBox()->isChecked());
}

TEST_F(CursorSettingsSectionTest, TheLoginAndDeleteButtonsSayWhatHappened) {
    model->setSettings({true, 1, 0});
    settle();
    // The login window cannot start, and the flow's status line says so.
    section->loginButton()->click();
    settle();
    EXPECT_TRUE(shown(section->statusLabel()));
    EXPECT_EQ(section->statusLabel()->text(), "Não consegui abrir a janela de login.");
    // Deleting the session clears the stored secret and reports it on the same status line.
    section->deleteButton()->click();
    settle();
    EXPECT_EQ(section->statusLabel()->text(), "Sessão apagada.");
    EXPECT_EQ(sessions->secret(), std::nullopt);
}

}  // namespace
}  // namespace kelo
