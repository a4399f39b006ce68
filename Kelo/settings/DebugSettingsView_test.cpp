/*
 * Tests the Debug settings page through DebugPageFixture. Two plain TESTs check the static helpers
 * that build the opacity texts and the copy message. Each TEST_F sets up the fixture's fakes
 * first: prefs, coordinator, the split controller, trusted, report and scheduler. It then opens
 * the page with open() and drives it through the widgets the view exposes. Counters such as
 * copies, prefChanges and coordinator.calls show what reached the services. scheduler.advance runs
 * the page's timed work without real waiting, and save() stores snapshots of the whole page or of
 * single areas.
 */
#include "Kelo/settings/DebugSettingsView.hpp"

#include "core/text/Graphemes.hpp"
#include "Kelo/clipboard/DebugClipboardCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/music/SafariSettingsSection.hpp"
#include "Kelo/music/SystemNowPlayingSettingsSection.hpp"
#include "Kelo/settings/testing/DebugPageFixture.hpp"

#include <cmath>
#include <limits>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace kelo {
namespace {

using DebugPageTest = testing::DebugPageFixture;
using testing::processEventsFor;

// Selects an item by its visible title and also emits activated by hand, as a user's choice would,
// because setCurrentIndex alone does not emit that signal. The ASSERT ends the helper when the
// title is absent and prints the title it looked for.
void choose(KeloSettingsPicker& picker, const QString& title) {
    const int index = picker.combo()->findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    picker.combo()->setCurrentIndex(index);
    emit picker.combo()->activated(index);
}

// The value label and the help text do not round alike: 0.625 reads "62%" in the value but 63% in
// the help. 0.55 gives notch 60%, because the notch never goes under its 60% floor, while the pill
// keeps 55% above its 50% floor. NaN and infinity both read as 100%.
TEST(DebugPageTexts, OpacityValueAndHelp) {
    struct Case {
        double opacity;
        const char* value;
        const char* help;
    };
    const Case cases[] = {
        {0.55, "55%", "Só no Preto sólido. Real aberto: notch 60% (mín. 60%), pílula 55% (mín. 50%)."},
        {1.0, "100%", "Só no Preto sólido. Real aberto: notch 100% (mín. 60%), pílula 100% (mín. 50%)."},
        {std::numeric_limits<double>::quiet_NaN(), "100%",
         "Só no Preto sólido. Real aberto: notch 100% (mín. 60%), pílula 100% (mín. 50%)."},
        {std::numeric_limits<double>::infinity(), "100%",
         "Só no Preto sólido. Real aberto: notch 100% (mín. 60%), pílula 100% (mín. 50%)."},
        // 0.57 × 100 is 56.99… in binary: the truncation still reads the step.
        {0.57, "57%", "Só no Preto sólido. Real aberto: notch 60% (mín. 60%), pílula 57% (mín. 50%)."},
        {0.625, "62%", "Só no Preto sólido. Real aberto: notch 63% (mín. 60%), pílula 63% (mín. 50%)."},
    };
    // SCOPED_TRACE tags every failure with the opacity of the case that produced it, since the
    // rows share one pair of EXPECTs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        EXPECT_EQ(DebugSettingsView::opacityValueText(c.opacity), c.value);
        EXPECT_EQ(DebugSettingsView::opacityHelpText(c.opacity), c.help);
    }
}

TEST(DebugPageTexts, TheCopyCountsUserPerceivedCharacters) {
    // "é" as e + combining accent, and a family emoji: one character each.
    std::string report;
    // 1232 plain letters plus the two clusters come to 1234. A count of bytes or of code points
    // would come out higher, so the expected text pins grapheme counting. The empty report still
    // yields a message, with 0.
    for (int i = 0; i < 1232; ++i) report += "a";
    report += "e\xCC\x81";
    report += "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
    EXPECT_EQ(DebugSettingsView::copiedMessage(report), "Copiado (1234 caracteres).");
    EXPECT_EQ(DebugSettingsView::copiedMessage(""), "Copiado (0 caracteres).");
}

TEST_F(DebugPageTest, TheNineSectionsComeInOrderWithEmptyMessages) {
    // The first checks are the page as first built: both messages empty, the diagnostics line
    // hidden, the Safari section unfolded, and the fourth split line naming the log command.
    DebugSettingsView& v = open();
    EXPECT_TRUE(v.diagnosticsMessage().empty());
    EXPECT_TRUE(v.pillMessage().empty());
    EXPECT_FALSE(v.diagnosticsLine()->isVisible());
    EXPECT_TRUE(v.safariSection()->isExpanded());
    EXPECT_EQ(v.splitLines()[3]->text(), "Log: journalctl -f -t app.kelo");
    // The order on the page, top to bottom.
    const std::vector<QWidget*> order{v.copyButton(),       v.splitLines()[0], v.nowPlayingSection(),
                                      v.safariSection(),    v.opacitySlider(), v.screenPickers()[0],
                                      v.pillScreenPicker(), v.clipboardCard(), v.guide()};
    // Each widget's top edge, mapped into the page's coordinates, must lie strictly below the
    // previous one's. The streamed index names the pair that broke the order.
    for (std::size_t i = 1; i < order.size(); ++i) {
        EXPECT_LT(order[i - 1]->mapTo(&v, QPoint()).y(), order[i]->mapTo(&v, QPoint()).y()) << i;
    }
    // The guide must keep at least guideMinimumHeight, and its command block must be present.
    EXPECT_GE(v.guide()->height(), DebugSettingsView::guideMinimumHeight);
    EXPECT_TRUE(v.guide()->includesCommands());
    EXPECT_TRUE(save("debug-top"));
    EXPECT_TRUE(save("debug-now-playing", v.nowPlayingSection()));
    EXPECT_TRUE(save("debug-guide-commands", v.guide()));
}

TEST_F(DebugPageTest, CopyingTheReportSaysHowManyCharacters) {
    DebugSettingsView& v = open();
    // A million-character report checks that the count is printed whole, with no digit grouping or
    // shortening. The click also makes the hidden diagnostics line visible.
    report = std::string(1'000'000, 'x');
    QTest::mouseClick(v.copyButton(), Qt::LeftButton);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(v.diagnosticsMessage(), "Copiado (1000000 caracteres).");
    EXPECT_TRUE(v.diagnosticsLine()->isVisible());
}

TEST_F(DebugPageTest, TheSplitLinesFollowTheController) {
    // Enabling the controller before open() means the first texts already read "sim". Trust is
    // still false at that point.
    split().setEnabled(true);
    DebugSettingsView& v = open();
    EXPECT_EQ(v.splitLines()[0]->text(), "Ligado: sim · AXIsProcessTrusted: Não confiável");
    EXPECT_EQ(v.splitLines()[1]->text().toStdString(), "Monitores: " + split().monitorSummary());
    EXPECT_EQ(v.splitLines()[2]->text(), "Último evento: nenhum");
    // Setting trusted changes nothing on screen by itself. Only the trust poll, run here by
    // advancing the scheduler 2 s, picks it up and rebuilds the first two lines.
    trusted = true;
    scheduler.advance(2);  // the trust poll
    ASSERT_TRUE(split().isTrusted());
    EXPECT_EQ(v.splitLines()[0]->text(), "Ligado: sim · AXIsProcessTrusted: Confiável");
    EXPECT_EQ(v.splitLines()[1]->text().toStdString(), "Monitores: " + split().monitorSummary());
    // Disabling reaches the lines at once, with no scheduler step, and the monitor line falls back
    // to "nenhum".
    split().setEnabled(false);
    EXPECT_EQ(v.splitLines()[0]->text(), "Ligado: não · AXIsProcessTrusted: Confiável");
    EXPECT_EQ(v.splitLines()[1]->text(), "Monitores: nenhum");
}

TEST_F(DebugPageTest, SurfaceControlsWriteThroughTheUpdateRule) {
    DebugSettingsView& v = open();
    EXPECT_EQ(v.closedSurfacePicker()->combo()->currentText(), "Preto (padrão)");
    // The value already stored: nothing saved, nobody told.
    choose(*v.closedSurfacePicker(), "Preto (padrão)");
    EXPECT_EQ(prefChanges, 0);
    // prefChanges counts writes to the store: the first choose kept the stored value and left it
    // at 0, this one moves it to 1.
    choose(*v.closedSurfacePicker(), "Igual ao painel");
    EXPECT_EQ(prefs.prefs().closedSurface, ClosedSurfacePreference::matchPanel);
    EXPECT_EQ(prefChanges, 1);

    // Each slider step writes the preference at once and rewrites both labels in the same call, so
    // the checks need no event processing.
    v.opacitySlider()->setValue(55);
    EXPECT_DOUBLE_EQ(prefs.prefs().backgroundOpacity, 0.55);
    EXPECT_EQ(prefChanges, 2);
    EXPECT_EQ(v.opacityValue()->text(), "55%");
    EXPECT_EQ(v.opacityHelp()->text(), "Só no Preto sólido. Real aberto: notch 60% (mín. 60%), pílula 55% (mín. 50%).");
    // Between two steps the slider lands on one; below the floor it cannot go.
    v.opacitySlider()->setValue(72);
    // 72 lands on 0.7, and 10 is raised to the 0.5 floor, so the stored value never holds a slider
    // position that is off its steps.
    EXPECT_DOUBLE_EQ(prefs.prefs().backgroundOpacity, 0.7);
    v.opacitySlider()->setValue(10);
    EXPECT_DOUBLE_EQ(prefs.prefs().backgroundOpacity, 0.5);
    // A change made elsewhere shows at once.
    prefs.update([](ShellPreferences& p) { p.backgroundOpacity = 1; });
    // An update made straight on the store moves the slider to 100 and rewrites the value label,
    // without any interaction with the page.
    EXPECT_EQ(v.opacitySlider()->value(), 100);
    EXPECT_EQ(v.opacityValue()->text(), "100%");
}

TEST_F(DebugPageTest, AScreenOverrideIsWrittenAndRemoved) {
    DebugSettingsView& v = open();
    // The fixture offers two screens, so there is one picker per screen. DP-1 has no notch, which
    // adds the "(sem notch)" suffix and the page's only warning.
    ASSERT_EQ(v.screenPickers().size(), 2u);
    KeloSettingsPicker& first = *v.screenPickers()[0];
    EXPECT_EQ(first.label()->text(), "DP-1 (sem notch)");
    EXPECT_EQ(first.combo()->currentText(), "Seguir o modo geral");
    const auto warnings = v.findChildren<KeloSettingsWarning*>();
    ASSERT_EQ(warnings.size(), 1) << "only the screen that falls back warns";
    EXPECT_EQ(warnings[0]->text(), "Sem notch: o Kelo usa uma barra no centro do topo.");

    choose(first, "Notch");
    // Overrides are keyed by the screen's id with its "#" suffix, not by its name.
    EXPECT_EQ(prefs.prefs().screenOverrides, (std::map<std::string, ShellStyle>{{"DP-1#a", ShellStyle::notch}}));
    choose(*v.screenPickers()[1], "Pílula");
    EXPECT_EQ(prefs.prefs().screenOverrides.size(), 2u);
    choose(first, "Seguir o modo geral");
    // Choosing "Seguir o modo geral" removes DP-1's key rather than storing a value. Two additions
    // and one removal make the three prefChanges.
    EXPECT_EQ(prefs.prefs().screenOverrides, (std::map<std::string, ShellStyle>{{"HDMI-1#b", ShellStyle::pill}}));
    EXPECT_EQ(prefChanges, 3);
    // Reloaded from what was saved.
    EXPECT_EQ(ShellPreferencesStore(defaults).load().screenOverrides, prefs.prefs().screenOverrides);
}

TEST_F(DebugPageTest, ThePillCardAsksTheShell) {
    // With no pill text at open(), the area shows the "Clique em Atualizar." placeholder instead
    // of an empty label.
    coordinator.pillText.clear();
    DebugSettingsView& v = open();
    EXPECT_EQ(v.pillText()->text(), "Clique em Atualizar.");
    EXPECT_EQ(v.pillScreenPicker()->combo()->currentText(), "DP-1");

    // The new coordinator text appears only after Atualizar is clicked; the label is not bound to
    // it live.
    coordinator.pillText = "DP-1: pílula por falta de notch";
    QTest::mouseClick(v.refreshButton(), Qt::LeftButton);
    EXPECT_EQ(v.pillText()->text(), "DP-1: pílula por falta de notch");
    EXPECT_TRUE(v.pillText()->textInteractionFlags() & Qt::TextSelectableByMouse);

    // With nothing picked, the first screen; the text comes back half a second later.
    coordinator.pillText = "depois do teste";
    QTest::mouseClick(v.testPillButton(), Qt::LeftButton);
    // The call names the first screen's id, DP-1#a, and the text stays unchanged right after the
    // click. It updates at exactly 0.5 s: 0.49 s is too early, and the next 0.01 s reaches it.
    EXPECT_EQ(coordinator.calls.back(), "testPill DP-1#a");
    EXPECT_EQ(v.pillMessage(), "Teste aberto; fecha sozinho em 5 s.");
    EXPECT_EQ(v.pillText()->text(), "DP-1: pílula por falta de notch");
    scheduler.advance(0.49);
    EXPECT_EQ(v.pillText()->text(), "DP-1: pílula por falta de notch");
    scheduler.advance(0.01);
    EXPECT_EQ(v.pillText()->text(), "depois do teste");

    choose(*v.pillScreenPicker(), "HDMI-1");
    // A false answer from the coordinator is shown as the "no panel" message for the chosen
    // screen, HDMI-1#b.
    coordinator.testPillAnswer = false;
    QTest::mouseClick(v.testPillButton(), Qt::LeftButton);
    EXPECT_EQ(coordinator.calls.back(), "testPill HDMI-1#b");
    EXPECT_EQ(v.pillMessage(), "Essa tela não tem painel.");
    EXPECT_TRUE(save("debug-pill", v.pillArea()));

    coordinator.pillText = "recriados";
    // Recreating the panels rereads the pill text straight away, without the half-second wait used
    // after a test pill.
    QTest::mouseClick(v.recreateButton(), Qt::LeftButton);
    EXPECT_EQ(coordinator.calls.back(), "recreatePanels");
    EXPECT_EQ(v.pillMessage(), "Painéis recriados.");
    EXPECT_EQ(v.pillText()->text(), "recriados");

    // A long line is not cut: the area scrolls sideways.
    coordinator.pillText = std::string(400, 'w');
    // 400 characters make the label wider than the viewport, so the horizontal scroll bar gets a
    // positive maximum.
    QTest::mouseClick(v.refreshButton(), Qt::LeftButton);
    EXPECT_GT(v.pillText()->width(), v.pillArea()->viewport()->width());
    EXPECT_TRUE(v.pillArea()->horizontalScrollBar()->maximum() > 0);
}

TEST_F(DebugPageTest, ThePillTextIsReadEachTimeTheAreaComesOnScreen) {
    DebugSettingsView& v = open();
    EXPECT_EQ(v.pillText()->text(), "pílula ok");
    coordinator.pillText = "outra vez";
    // Hiding and showing the area again rereads the coordinator's text, with no click involved.
    v.pillArea()->hide();
    v.pillArea()->show();
    EXPECT_EQ(v.pillText()->text(), "outra vez");
}

TEST_F(DebugPageTest, WithoutScreensTheTestPillHasNoPanel) {
    coordinator.screens.clear();
    DebugSettingsView& v = open();
    // With no screens, both the pill picker and the per-screen pickers are empty, and the test
    // screen id is "".
    EXPECT_EQ(v.pillScreenPicker()->combo()->count(), 0);
    EXPECT_TRUE(v.screenPickers().empty());
    EXPECT_EQ(v.pillTestScreen(), "");
    QTest::mouseClick(v.testPillButton(), Qt::LeftButton);
    EXPECT_EQ(v.pillMessage(), "Essa tela não tem painel.");
    // rfind with position 0 tests for a prefix, so the loop fails if any recorded call starts with
    // "testPill". The click must answer with the message alone and never reach the coordinator.
    for (const std::string& call : coordinator.calls) EXPECT_NE(call.rfind("testPill", 0), 0u) << call;
}

TEST_F(DebugPageTest, TheSafariOptInAsksFirstAndShowsWhatTheSourceSays) {
    DebugSettingsView& v = open();
    SafariSettingsSection& safari = *v.safariSection();
    // The click lands 8 px in from the switch's left edge, at half its height. Turning the source
    // on shows the warning first; it is enabled only after the confirm button.
    QTest::mouseClick(safari.enableSwitch(), Qt::LeftButton, {}, QPoint(8, safari.enableSwitch()->height() / 2));
    EXPECT_TRUE(safari.showingWarning());
    EXPECT_TRUE(save("debug-safari-confirm", safari.confirmation()));
    QTest::mouseClick(safari.confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(music->sources().safari().isEnabled());
    // Long report lines wrap: nothing is cut at the sheet's right edge.
    processEventsFor(50);
    // After 50 ms of event processing the page's minimum width must fit in the sheet's viewport.
    EXPECT_LE(v.minimumSizeHint().width(), page->viewport()->width());
    EXPECT_TRUE(save("debug-safari-on", safari.enabledBlock()));
}

TEST_F(DebugPageTest, TheGuideCopiesTheSessionCommand) {
    DebugSettingsView& v = open();
    QPushButton* copy = nullptr;
    // The copy button is found by its visible text, and guideCopies records exactly the command it
    // handed on.
    for (QPushButton* button : v.guide()->findChildren<QPushButton*>()) {
        if (button->text() == "Copiar comando") copy = button;
    }
    ASSERT_TRUE(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(guideCopies, std::vector<std::string>{"echo $XDG_SESSION_TYPE"});
}

}  // namespace
}  // namespace kelo
