/*
 * Exercises ShortcutRecorder against FakeShortcutRecording for the togglePanel name, whose default
 * chord the fake reports as Ctrl+Alt+Super+Espaço. Key presses go straight to the field in the
 * form the X11 platform delivers them. The tests then read back the stored chord, the fake's grabs
 * and call log, the field and warning texts, and the changed signal.
 */
#include "Kelo/kit/ShortcutRecorder.hpp"

#include "Kelo/kit/testing/FakeShortcutRecording.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>

namespace kelo {
namespace {

using testing::FakeShortcutRecording;

constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// A press as the X11 platform delivers it: Qt's key, and the keysym as the native virtual key.
void press(ShortcutRecorder& recorder, int key, Qt::KeyboardModifiers modifiers, quint32 keysym) {
    // The arguments are scan code 0, the keysym as the native virtual key and native modifiers 0;
    // sending to the field lets the recorder's filter see the press first.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, 0, keysym, 0);
    QApplication::sendEvent(recorder.field(), &event);
}

// recording is declared before window, so it outlives the recorder that the window owns and that
// refers to it.
struct Recorder {
    FakeShortcutRecording recording;
    QWidget window;
    ShortcutRecorder* recorder = new ShortcutRecorder(recording, HotKeyCatalog::togglePanel, &window);

    Recorder() {
        window.resize(360, 80);
        window.show();
        QApplication::processEvents();
    }
    std::string stored() const {
        const auto combo = recording.current(HotKeyCatalog::togglePanel);
        // "nenhum" stands for no stored chord in the comparisons.
        return combo ? HotKeyCatalog::describe(*combo) : "nenhum";
    }
};

TEST(ShortcutRecorderTest, TheNextChordIsStoredAndGrabbedWhileModifiersAloneAndKeysWithoutASymbolAreNot) {
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keysym;
        const char* stored;  // null: nothing stored, still listening
    };
    const Case cases[] = {
        {"Ctrl+Alt+K", Qt::Key_K, kCtrlAlt, 0x6b, "Ctrl+Alt+K"},
        {"Shift gives the upper-case keysym; the key is stored by its own name", Qt::Key_K,
         Qt::ControlModifier | Qt::ShiftModifier, 0x4b, "Ctrl+Shift+K"},
        {"Super is Meta to Qt", Qt::Key_F5, Qt::MetaModifier, 0xffc2, "Super+F5"},
        {"all four", Qt::Key_Space, kCtrlAlt | Qt::ShiftModifier | Qt::MetaModifier, 0x20,
         "Ctrl+Alt+Shift+Super+Espaço"},
        {"a bare key is taken (the advice speaks against it)", Qt::Key_K, Qt::NoModifier, 0x6b, "K"},
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, 0xffe3, nullptr},
        {"Super alone", Qt::Key_Super_L, Qt::MetaModifier, 0xffeb, nullptr},
        {"a dead key", Qt::Key_Dead_Acute, kCtrlAlt, 0xfe51, nullptr},
        {"an unmapped code", Qt::Key_unknown, kCtrlAlt, 0, nullptr},
    };
    // Each case gets a fresh Recorder, so every press starts from the default chord with no calls
    // logged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        QSignalSpy changed(r.recorder, &ShortcutRecorder::changed);
        // A click rather than startListening covers the field's clicked connection.
        r.recorder->field()->click();
        ASSERT_TRUE(r.recorder->isListening());
        EXPECT_EQ(r.recorder->fieldText(), ShortcutRecorder::listeningText);
        press(*r.recorder, c.key, c.modifiers, c.keysym);
        if (c.stored) {
            EXPECT_FALSE(r.recorder->isListening());
            EXPECT_EQ(r.stored(), c.stored);
            EXPECT_EQ(r.recorder->fieldText().toStdString(), c.stored);
            ASSERT_TRUE(r.recording.grabbed.count(HotKeyCatalog::togglePanel));
            EXPECT_EQ(HotKeyCatalog::describe(r.recording.grabbed[HotKeyCatalog::togglePanel]), c.stored);
            EXPECT_EQ(changed.count(), 1);
        } else {
            EXPECT_TRUE(r.recorder->isListening());
            // A press that names no chord leaves the default stored, with no call on the recording
            // and no signal.
            EXPECT_EQ(r.stored(), "Ctrl+Alt+Super+Espaço");
            EXPECT_TRUE(r.recording.calls.empty());
            EXPECT_EQ(changed.count(), 0);
        }
        // No case here ends with a warning, recorded or not.
        EXPECT_TRUE(r.recorder->warningText().isEmpty());
    }
}

TEST(ShortcutRecorderTest, ABareKeyBringsTheTypingAdvice) {
    Recorder r;
    r.recorder->startListening();
    press(*r.recorder, Qt::Key_K, Qt::NoModifier, 0x6b);
    // The advice text comes from the recording; the test checks only that a bare chord reaches it.
    EXPECT_EQ(r.recording.advice(HotKeyCatalog::togglePanel),
              std::vector<std::string>{"Sem ⌘, ⌃ ou ⌥ o atalho atrapalha a digitação. Inclua pelo menos um deles."});
}

TEST(ShortcutRecorderTest, BackspaceClearsEscCancelsAndTheClearButtonShowsOnlyWithAChord) {
    Recorder r;
    // The default chord is stored, so the clear button starts visible.
    EXPECT_TRUE(r.recorder->clearButton()->isVisibleTo(&r.window));

    r.recorder->startListening();
    // Bare Esc only cancels: nothing is called on the recording.
    press(*r.recorder, Qt::Key_Escape, Qt::NoModifier, 0xff1b);
    EXPECT_FALSE(r.recorder->isListening());
    EXPECT_EQ(r.stored(), "Ctrl+Alt+Super+Espaço");
    EXPECT_TRUE(r.recording.calls.empty());

    QSignalSpy changed(r.recorder, &ShortcutRecorder::changed);
    r.recorder->startListening();
    // Bare Backspace clears: nothing stored, the field shows emptyText, the clear button hides and
    // changed fires once.
    press(*r.recorder, Qt::Key_Backspace, Qt::NoModifier, 0xff08);
    EXPECT_FALSE(r.recorder->isListening());
    EXPECT_EQ(r.stored(), "nenhum");
    EXPECT_EQ(r.recorder->fieldText(), ShortcutRecorder::emptyText);
    EXPECT_FALSE(r.recorder->clearButton()->isVisibleTo(&r.window));
    EXPECT_EQ(changed.count(), 1);

    // With a modifier, Esc and Backspace are chords like any other.
    r.recorder->startListening();
    press(*r.recorder, Qt::Key_Backspace, kCtrlAlt, 0xff08);
    EXPECT_EQ(r.stored(), "Ctrl+Alt+BackSpace");
    r.recorder->clearButton()->click();
    EXPECT_EQ(r.stored(), "nenhum");
    // The clear button goes through recording_.clear, the last call in the fake's log.
    EXPECT_EQ(r.recording.calls.back(), "clear togglePanel");
}

TEST(ShortcutRecorderTest, LeavingTheFieldCancels) {
    Recorder r;
    r.recorder->startListening();
    // Hiding the recorder hides its field too, and the filter's Hide case stops listening without
    // recording anything.
    r.recorder->hide();
    EXPECT_FALSE(r.recorder->isListening());
    EXPECT_TRUE(r.recording.calls.empty());
}

TEST(ShortcutRecorderTest, AChordAnotherProgramHoldsShowsAWarningUntilAGrabTakes) {
    Recorder r;
    r.recording.held = {"Ctrl+Alt+K"};
    r.recorder->startListening();
    press(*r.recorder, Qt::Key_K, kCtrlAlt, 0x6b);
    // Stored all the same, as the user chose it; it only does not fire.
    EXPECT_EQ(r.stored(), "Ctrl+Alt+K");
    EXPECT_EQ(r.recorder->warningText(), "Outro programa já usa Ctrl+Alt+K. Escolha outro atalho.");

    // A chord nobody holds grabs, and showGrab hides the previous warning.
    r.recorder->startListening();
    press(*r.recorder, Qt::Key_J, kCtrlAlt, 0x6a);
    EXPECT_EQ(r.stored(), "Ctrl+Alt+J");
    EXPECT_TRUE(r.recorder->warningText().isEmpty());

    r.recording.held = {"Ctrl+Alt+Super+Espaço"};
    // reset warns for the default chord when another program holds it.
    r.recorder->reset();
    EXPECT_EQ(r.recorder->warningText(), "Outro programa já usa Ctrl+Alt+Super+Espaço. Escolha outro atalho.");
    // Clearing leaves nothing to warn about.
    r.recorder->clearButton()->click();
    EXPECT_TRUE(r.recorder->warningText().isEmpty());
}

TEST(ShortcutRecorderTest, ResetGoesBackToTheDefaultAndRefreshReadsAChangeMadeElsewhere) {
    Recorder r;
    r.recorder->startListening();
    press(*r.recorder, Qt::Key_K, kCtrlAlt, 0x6b);
    QSignalSpy changed(r.recorder, &ShortcutRecorder::changed);
    r.recorder->reset();
    EXPECT_EQ(r.stored(), "Ctrl+Alt+Super+Espaço");
    EXPECT_EQ(r.recorder->fieldText(), "Ctrl+Alt+Super+Espaço");
    EXPECT_EQ(r.recording.calls.back(), "reset togglePanel");
    EXPECT_EQ(changed.count(), 1);

    // Changes the fake's defaults behind the recorder; the field keeps its old text until refresh
    // calls sync.
    HotKeyCatalog::record(r.recording.defaults, HotKeyCatalog::togglePanel,
                          KeyCombo{"v", {ShortcutModifiers::control}});
    EXPECT_EQ(r.recorder->fieldText(), "Ctrl+Alt+Super+Espaço");
    r.recorder->refresh();
    EXPECT_EQ(r.recorder->fieldText(), "Ctrl+V");
}

TEST(ShortcutRecorderTest, ANameWithoutADefaultStartsEmpty) {
    FakeShortcutRecording recording;
    ShortcutRecorder recorder(recording, HotKeyCatalog::pastePlainText);
    EXPECT_EQ(recorder.fieldText(), ShortcutRecorder::emptyText);
    // With no default, reset leaves nothing stored, so the field stays at emptyText and no warning
    // shows.
    recorder.reset();
    EXPECT_EQ(recorder.fieldText(), ShortcutRecorder::emptyText);
    EXPECT_TRUE(recorder.warningText().isEmpty());
}

}  // namespace
}  // namespace kelo
