/*
 * Tests drive the Pomodoro tab, built by the module over a model whose settings, audio output,
 * scheduler and clock are all in-memory or fake, and check what the ring, buttons, sound row and
 * foot line show in each state, saving a screenshot per state. Time moves only when a test calls
 * advance, which steps the model's clock and the scheduler together. A last test checks that the
 * Pomodoro settings section writes each control through to the tool settings and follows outside
 * changes without writing back. Members are built in declaration order, so everything the model
 * takes is declared above it.
 */
#include "Kelo/pomodoro/PomodoroTabView.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/pomodoro/FocusSoundCatalog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloLinesLabel.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"
#include "Kelo/platform/AudioOutput.hpp"
#include "Kelo/platform/testing/FakeAudioOutput.hpp"
#include "Kelo/pomodoro/EndBellPlayer.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/pomodoro/PomodoroModel.hpp"
#include "Kelo/pomodoro/PomodoroModule.hpp"
#include "Kelo/pomodoro/PomodoroSettingsSection.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace kelo {
namespace {

class PomodoroTabViewTest : public ::testing::Test {
protected:
    PomodoroTabViewTest() {
        module_.setActive(true);
        tab_ = static_cast<PomodoroTabView*>(module_.makeTabView(host_.surface()));
        host_.column()->addWidget(tab_);
        host_.resize(496 + 28, 180 + 20);
        host_.show();
    }
    // The destructor body runs before any member is destroyed, so the model leaves the active
    // state while the tab, module and players still exist.
    ~PomodoroTabViewTest() override { model_.setModuleActive(false); }

    // Takes seconds × 4 steps of 250 ms and truncates, so advance(600) runs 2400 steps and
    // advance(0.1) runs none. The clock and the scheduler move together, so the model's elapsed
    // time and its scheduled ticks agree.
    void advance(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 4); ++i) {
            clock_ += std::chrono::milliseconds(250);
            scheduler_.advance(0.25);
        }
    }

    // Pending events are processed before the grab so layout and painting are current. The
    // directory is created first because the save fails when it is missing.
    void savePNG(const QString& name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/pomodoro");
        QDir().mkpath(dir);
        EXPECT_TRUE(host_.grab().save(dir + "/" + name + ".png"));
    }

    MemoryDataStore store_;
    ToolsSettingsModel tools_{store_};
    FakeAudioOutput output_;
    ManualScheduler scheduler_;
    DiagnosticsLog log_{200, 30};
    // An empty temporary folder, so no loop or bell file is ever found; the bell's path points at
    // a name inside it that does not exist.
    QTemporaryDir emptyFolder_;
    FocusSoundPlayer sounds_{{output_, scheduler_, log_, emptyFolder_.path()}};
    EndBellPlayer bell_{{output_, log_, emptyFolder_.path(), emptyFolder_.filePath("none.oga"), [] {}}};
    // A fixed start instant, 24 × 365 × 50 hours past the default Date, so every run reads the
    // same times.
    Date clock_ = Date{} + std::chrono::hours(24 * 365 * 50);
    // The model reads the time only through this lambda, so advance is its sole source of passing
    // time.
    PomodoroModel model_{{tools_, sounds_, bell_, [this] { return clock_; }, scheduler_, log_, nullptr}};
    PomodoroModule module_{model_};
    testing::PanelStandIn host_{QMargins(14, 10, 14, 10)};
    PomodoroTabView* tab_ = nullptr;
};

// With the default 25-minute focus, ten minutes leave 15:00 and a progress of 10 / 25 = 0.4. The
// remaining 15 minutes finish the focus, and the short break then waits idle for a start.
TEST_F(PomodoroTabViewTest, StatesAndPictures) {
    EXPECT_EQ(tab_->ring()->size(), QSize(104, 104));
    EXPECT_EQ(tab_->ring()->clockText(), "25:00");
    EXPECT_EQ(tab_->ring()->phaseLabel(), "Foco");
    EXPECT_EQ(tab_->counterLabel()->text(), "Foco 1 de 4");
    EXPECT_EQ(tab_->mainButton()->text(), "Iniciar");
    EXPECT_EQ(tab_->mainButton()->symbol(), "play.fill");
    EXPECT_EQ(tab_->resetButton()->symbol(), "arrow.counterclockwise");
    EXPECT_EQ(tab_->resetButton()->toolTip(), "Reiniciar");
    EXPECT_EQ(tab_->skipButton()->symbol(), "forward.end.fill");
    EXPECT_EQ(tab_->skipButton()->toolTip(), "Pular para a próxima fase");
    EXPECT_EQ(tab_->speakerButton()->symbol(), "speaker.slash");
    EXPECT_EQ(tab_->speakerButton()->toolTip(), "Ouvir ou parar o som agora");
    EXPECT_EQ(tab_->volumeSlider()->width(), 80);
    EXPECT_EQ(tab_->volumeSlider()->value(), 500);
    EXPECT_EQ(tab_->footLabel()->text(), "0 focos concluídos nesta sessão");
    savePNG("idle");

    // The first click starts the focus; the same button later pauses and resumes it.
    QTest::mouseClick(tab_->mainButton(), Qt::LeftButton);
    advance(10 * 60);
    EXPECT_EQ(tab_->mainButton()->text(), "Pausar");
    EXPECT_EQ(tab_->mainButton()->symbol(), "pause.fill");
    EXPECT_EQ(tab_->ring()->clockText(), "15:00");
    EXPECT_NEAR(tab_->ring()->progress(), 0.4, 1e-3);
    EXPECT_EQ(tab_->ring()->arcColor(), KeloColor::accent());
    savePNG("running-focus");

    QTest::mouseClick(tab_->mainButton(), Qt::LeftButton);
    EXPECT_EQ(tab_->mainButton()->text(), "Continuar");
    EXPECT_EQ(tab_->mainButton()->symbol(), "play.fill");
    savePNG("paused");

    // Through to the end of the focus: a short break, idle, counted below.
    QTest::mouseClick(tab_->mainButton(), Qt::LeftButton);
    advance(15 * 60);
    EXPECT_EQ(tab_->ring()->phaseLabel(), "Pausa curta");
    EXPECT_EQ(tab_->mainButton()->text(), "Iniciar");
    // The foot line uses the singular for one completed focus and the plural for zero.
    EXPECT_EQ(tab_->footLabel()->text(), "1 foco concluído nesta sessão");
    QTest::mouseClick(tab_->mainButton(), Qt::LeftButton);
    advance(2 * 60);
    // In a break the arc switches from the accent colour to green.
    EXPECT_EQ(tab_->ring()->arcColor(), KeloColor::green());
    EXPECT_EQ(tab_->counterLabel()->text(), "Pausa curta (após o foco 1 de 4)");
    savePNG("short-break");

    // Reset goes back to the focus; skip moves on without counting.
    QTest::mouseClick(tab_->resetButton(), Qt::LeftButton);
    EXPECT_EQ(tab_->ring()->phaseLabel(), "Foco");
    EXPECT_EQ(tab_->ring()->clockText(), "25:00");
    // Skipping from the focus moves to the short break without adding a completed focus, so the
    // count stays at 1.
    QTest::mouseClick(tab_->skipButton(), Qt::LeftButton);
    EXPECT_EQ(tab_->ring()->phaseLabel(), "Pausa curta");
    EXPECT_EQ(tab_->footLabel()->text(), "1 foco concluído nesta sessão");
}

// Entry 0 is "Sem som" with an empty id. Entry i + 1 is the catalog's loop i, and its item data
// holds the loop's id, which findData looks up.
TEST_F(PomodoroTabViewTest, TheSoundRow) {
    FocusSoundPicker* picker = tab_->soundPicker();
    EXPECT_EQ(picker->title(), "Som");
    EXPECT_LE(picker->maximumWidth(), 150);
    ASSERT_EQ(picker->count(), 1 + static_cast<int>(FocusSoundCatalog::loops().size()));
    EXPECT_EQ(picker->itemText(0), "Sem som");
    EXPECT_EQ(picker->idAt(0), "");
    for (std::size_t i = 0; i < FocusSoundCatalog::loops().size(); ++i) {
        EXPECT_EQ(picker->itemText(static_cast<int>(i) + 1).toStdString(), FocusSoundCatalog::loops()[i].name);
        EXPECT_EQ(picker->idAt(static_cast<int>(i) + 1), FocusSoundCatalog::loops()[i].id);
    }
    EXPECT_EQ(picker->currentIndex(), 0);

    // A loop whose file is not there: its noise plays, the notice shows in orange.
    picker->setCurrentIndex(picker->findData(QStringLiteral("chuva-suave")));
    // Choosing an entry writes its id straight into the tool settings.
    EXPECT_EQ(tools_.pomodoro().focusSoundID, std::optional<std::string>("chuva-suave"));
    // The speaker plays the chosen loop now, outside a running focus. Its file is missing, so the
    // player's notice replaces the foot line in orange and wraps to two lines.
    QTest::mouseClick(tab_->speakerButton(), Qt::LeftButton);
    EXPECT_TRUE(model_.manualSoundOn());
    EXPECT_EQ(tab_->speakerButton()->symbol(), "speaker.wave.2.fill");
    EXPECT_EQ(tab_->footLabel()->text().toStdString(), sounds_.notice());
    EXPECT_EQ(tab_->footLabel()->color(), KeloColor::orange());
    EXPECT_EQ(tab_->footLabel()->shownLines().size(), 2);
    savePNG("sound-notice");

    // The slider's integer value is the volume × 1000: 250 gives 0.25 in the settings and in the
    // player, and the default 0.5 shows as 500.
    tab_->volumeSlider()->setValue(250);
    EXPECT_DOUBLE_EQ(tools_.pomodoro().soundVolume, 0.25);
    EXPECT_DOUBLE_EQ(sounds_.volume(), 0.25);

    // "Sem som": silence, the notice gone, the completed line back.
    picker->setCurrentIndex(0);
    EXPECT_EQ(tools_.pomodoro().focusSoundID, std::nullopt);
    // Two seconds of ticks pass before the speaker and foot line are checked again.
    advance(2);
    EXPECT_EQ(tab_->speakerButton()->symbol(), "speaker.slash");
    EXPECT_EQ(tab_->footLabel()->text(), "0 focos concluídos nesta sessão");
    EXPECT_EQ(tab_->footLabel()->color(), KeloColor::secondary());

    // Changes from elsewhere show in the row without writing back.
    PomodoroSettings settings = tools_.pomodoro();
    settings.focusSoundID = "ruido-marrom";
    settings.soundVolume = 0.8;
    tools_.setPomodoro(settings);
    EXPECT_EQ(picker->currentText(), "Ruído marrom");
    EXPECT_EQ(tab_->volumeSlider()->value(), 800);
    // An id the catalog does not know reads as silence.
    settings.focusSoundID = "desconhecido";
    tools_.setPomodoro(settings);
    // The picker falls back to index 0 for an unknown id, yet the stored id keeps its value,
    // because that change does not write back.
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(tools_.pomodoro().focusSoundID, std::optional<std::string>("desconhecido"));
}

TEST_F(PomodoroTabViewTest, WithoutASoundServerTheNoticeShowsAndTheTimerRuns) {
    // The fake output refuses to open, so the loop cannot play. The notice shows the sound's name
    // and the refusal's reason, and the one-minute focus still ends after 60 seconds with one
    // completed focus.
    output_.refusal = AudioOutput::OpenFailure{false, "Connection refused"};
    PomodoroSettings settings = tools_.pomodoro();
    settings.focusSoundID = "ruido-marrom";
    settings.focusMinutes = 1;
    tools_.setPomodoro(settings);
    QTest::mouseClick(tab_->mainButton(), Qt::LeftButton);
    EXPECT_EQ(tab_->footLabel()->text(), "Som indisponível (Ruído marrom): o áudio não iniciou (Connection refused).");
    EXPECT_EQ(tab_->footLabel()->color(), KeloColor::orange());
    EXPECT_EQ(tab_->speakerButton()->symbol(), "speaker.slash");
    advance(60);
    EXPECT_EQ(tab_->ring()->phaseLabel(), "Pausa curta");
    EXPECT_EQ(model_.completedCount(), 1);
}

// Nine controls are each changed once and each change announces once, giving 9; one outside
// setPomodoro makes 10. Showing the page announces nothing, and the defaults read back as a
// 25-minute focus and 4 cycles.
TEST(PomodoroSettingsSectionTest, WritesThroughTheToolSettingsAndFollowsThem) {
    MemoryDataStore store;
    ToolsSettingsModel tools(store);
    int announced = 0;
    tools.onPomodoroChanged = [&](const PomodoroSettings&) { ++announced; };
    KeloSettingsPage page;
    auto* section = new PomodoroSettingsSection(tools, page.body());
    page.add(section);
    EXPECT_EQ(section->focusBox()->value(), 25);
    EXPECT_EQ(section->cyclesBox()->minimum(), 2);
    EXPECT_EQ(section->cyclesBox()->maximum(), 12);
    EXPECT_EQ(section->autoStartBox()->text(), "Iniciar a próxima fase sozinho");
    EXPECT_EQ(section->notifyBox()->text(), "Avisar no fim de cada fase");
    EXPECT_EQ(section->endSoundBox()->text(), "Tocar o sino no fim de cada fase");
    EXPECT_EQ(section->menuBarBox()->text(), "Mostrar o contador na barra de menus");
    EXPECT_EQ(section->breaksSoundBox()->text(), "Som também nas pausas");
    EXPECT_EQ(announced, 0);  // showing the page writes nothing

    section->focusBox()->setValue(50);
    section->shortBreakBox()->setValue(10);
    section->longBreakBox()->setValue(30);
    section->cyclesBox()->setValue(3);
    section->autoStartBox()->setChecked(true);
    section->notifyBox()->setChecked(false);
    section->endSoundBox()->setChecked(false);
    section->menuBarBox()->setChecked(true);
    section->breaksSoundBox()->setChecked(true);
    PomodoroSettings expected;
    expected.focusMinutes = 50;
    expected.shortBreakMinutes = 10;
    expected.longBreakMinutes = 30;
    expected.cyclesBeforeLongBreak = 3;
    expected.autoStartNext = true;
    expected.notifyOnPhaseEnd = false;
    expected.endSoundEnabled = false;
    expected.showCounterInMenuBar = true;
    expected.soundDuringBreaks = true;
    EXPECT_EQ(tools.pomodoro(), expected);
    EXPECT_EQ(announced, 9);
    EXPECT_TRUE(store.storedData("kelo.settings.pomodoro"));

    // A change from elsewhere (an import, the tab's sound row) shows here without writing back.
    tools.setPomodoro(PomodoroSettings{});
    EXPECT_EQ(announced, 10);
    EXPECT_EQ(section->focusBox()->value(), 25);
    EXPECT_EQ(section->cyclesBox()->value(), 4);
    EXPECT_FALSE(section->autoStartBox()->isChecked());
    EXPECT_TRUE(section->notifyBox()->isChecked());
    EXPECT_FALSE(section->menuBarBox()->isChecked());

    // A black background behind the scroll area and its content for the screenshot.
    page.setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }");
    page.resize(560, 460);
    page.show();
    QApplication::processEvents();
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
    QDir().mkpath(dir);
    EXPECT_TRUE(page.grab().save(dir + "/extras-pomodoro.png"));
}

}  // namespace
}  // namespace kelo
