// The shortcut recorder over the program's real grabs: what it records fires
// at once, the chord it replaced stops firing, and a chord another X client
// holds is reported under it.
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/app/GlobalShortcut.hpp"
#include "Kelo/app/GlobalShortcutRecording.hpp"
#include "Kelo/kit/ShortcutRecorder.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace kelo {
namespace {

void type(const char* chord) {
    testing::runServing("xdotool", {"key", chord});
}

class ShortcutRecorderX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        hotKeys_ = makeX11GlobalHotKeys();
        shortcut_ = std::make_unique<GlobalShortcut>(*hotKeys_, defaults_, log_);
        shortcut_->install([this] { ++toggles_; });
        // A second chord, pressed after one that must not fire, shows the
        // first was seen and passed over.
        shortcut_->installHandler(HotKeyCatalog::openClipboard, [this] { ++markers_; });
        recording_ = std::make_unique<GlobalShortcutRecording>(*shortcut_, defaults_);
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        recorder_ = new ShortcutRecorder(*recording_, HotKeyCatalog::togglePanel, window_.get());
        layout->addWidget(recorder_);
        window_->resize(360, 100);
        window_->show();
        ASSERT_TRUE(testing::processEventsUntil([this] { return window_->windowHandle()->isExposed(); }));
    }

    // Presses `chord`, then the marker chord, and waits for the marker.
    void typeThenMark(const char* chord) {
        // A chord nobody grabs reaches the focused window: not into the field.
        recorder_->field()->clearFocus();
        const int before = markers_;
        type(chord);
        type("ctrl+alt+super+v");
        ASSERT_TRUE(testing::processEventsUntil([&] { return markers_ > before; }));
    }

    void record(const char* chord) {
        recorder_->startListening();
        ASSERT_TRUE(recorder_->isListening());
        type(chord);
        ASSERT_TRUE(testing::processEventsUntil([this] { return !recorder_->isListening(); })) << chord;
    }

    MemoryDefaults defaults_;
    DiagnosticsLog log_{100, 100};
    std::unique_ptr<GlobalHotKeys> hotKeys_;
    std::unique_ptr<GlobalShortcut> shortcut_;
    std::unique_ptr<GlobalShortcutRecording> recording_;
    std::unique_ptr<QWidget> window_;
    ShortcutRecorder* recorder_ = nullptr;
    int toggles_ = 0;
    int markers_ = 0;
};

TEST_F(ShortcutRecorderX11Test, ARecordedChordFiresAtOnceAndTheOldOneNoLonger) {
    KELO_REQUIRE_X11();
    type("ctrl+alt+super+space");
    ASSERT_TRUE(testing::processEventsUntil([this] { return toggles_ == 1; }));

    record("ctrl+alt+k");
    EXPECT_EQ(recorder_->fieldText(), "Ctrl+Alt+K");
    EXPECT_TRUE(recorder_->warningText().isEmpty());
    EXPECT_EQ(HotKeyCatalog::current(defaults_, HotKeyCatalog::togglePanel), (KeyCombo{"k", {3}}));
    EXPECT_EQ(toggles_, 1) << "the press that was recorded does not toggle";

    type("ctrl+alt+k");
    EXPECT_TRUE(testing::processEventsUntil([this] { return toggles_ == 2; }));
    typeThenMark("ctrl+alt+super+space");
    EXPECT_EQ(toggles_, 2) << "the old chord is let go";

    // Clear: the chord no longer fires.
    recorder_->clearButton()->click();
    EXPECT_EQ(recorder_->fieldText(), ShortcutRecorder::emptyText);
    typeThenMark("ctrl+alt+k");
    EXPECT_EQ(toggles_, 2);

    // Reset: the default fires again.
    recorder_->reset();
    EXPECT_EQ(recorder_->fieldText(), "Ctrl+Alt+Super+Espaço");
    type("ctrl+alt+super+space");
    EXPECT_TRUE(testing::processEventsUntil([this] { return toggles_ == 3; }));
}

TEST_F(ShortcutRecorderX11Test, WhileListeningTheChordKeloHoldsIsRecordedNotFired) {
    KELO_REQUIRE_X11();
    record("ctrl+alt+super+v");  // the marker's own chord, grabbed by Kelo
    EXPECT_EQ(markers_, 0);
    EXPECT_EQ(recorder_->fieldText(), "Ctrl+Alt+Super+V");
    // Escape leaves the recording as it was.
    recorder_->startListening();
    type("Escape");
    ASSERT_TRUE(testing::processEventsUntil([this] { return !recorder_->isListening(); }));
    EXPECT_EQ(recorder_->fieldText(), "Ctrl+Alt+Super+V");
}

TEST_F(ShortcutRecorderX11Test, AChordAnotherClientHoldsShowsTheWarning) {
    KELO_REQUIRE_X11();
    // Another program grabs Ctrl+Alt+J first, on its own connection.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* code = xcb_key_symbols_get_keycode(symbols, XK_j);
    ASSERT_NE(code, nullptr);
    const auto cookie = xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, code[0],
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    ASSERT_EQ(xcb_request_check(other, cookie), nullptr);
    free(code);
    xcb_key_symbols_free(symbols);

    record("ctrl+alt+j");
    EXPECT_EQ(recorder_->fieldText(), "Ctrl+Alt+J");
    EXPECT_EQ(recorder_->warningText(), "Outro programa já usa Ctrl+Alt+J. Escolha outro atalho.");

    record("ctrl+alt+k");
    EXPECT_TRUE(recorder_->warningText().isEmpty());
    xcb_disconnect(other);
}

}  // namespace
}  // namespace kelo
