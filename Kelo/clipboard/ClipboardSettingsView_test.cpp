// The clipboard's settings offscreen over the real model (fake clipboard,
// memory keyring, temporary folders): the history switches, the ignored
// applications, the two confirmations, the capture folder and the reveal.
#include "Kelo/clipboard/ClipboardSettingsView.hpp"

#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/ClipboardPolicy.hpp"
#include "Kelo/clipboard/CaptureSettingsSection.hpp"
#include "Kelo/clipboard/ClipboardTabView.hpp"
#include "Kelo/clipboard/testing/ClipboardModelTestSupport.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/kit/ShortcutRecorder.hpp"
#include "Kelo/kit/testing/FakeShortcutRecording.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kelo {
namespace {

// Runs the real model on the shared model fixture, which provides the defaults store, the
// environment, settle, copy, the key store, the scheduler and the folders. The fields below steer
// the capture callbacks and the services.
class ClipboardSettingsViewTest : public ClipboardModelTest {
protected:
    // The page owns the view, so one delete removes both before the fixture's model is destroyed.
    void TearDown() override { delete page_; }

    // The model switched on (recording on) and its page at the settings window's width.
    ClipboardSettingsView& open(QWidget* tail = nullptr) {
        // Recording is set on before the model is built, so the model starts with history on.
        defaults_.set(ClipboardSettings::recordingKey, true);
        auto env = environment();
        // The callbacks read consent_ and chosen_ each time they are called, so a test may change
        // them between clicks.
        env.capture.askConsent = [this](const std::string&) { return consent_; };
        env.capture.chooseFolder = [this] { return chosen_; };
        model_ = std::make_unique<ClipboardModel>(defaults_, std::move(env));
        model_->activate();
        settle();
        ClipboardSettingsServices services;
        services.files = &files_;
        // Leaving withShortcuts_ false keeps the service null, which leaves the recorders null.
        if (withShortcuts_) services.shortcuts = &shortcuts_;
        page_ = ClipboardSettingsView::makePage(*model_, std::move(services), tail);
        page_->resize(560, 900);
        page_->show();
        // Lets the layout and visibility settle before a test asks what is shown.
        QApplication::processEvents();
        view_ = page_->findChild<ClipboardSettingsView*>();
        return *view_;
    }
    // Clearing, then typing key by key, fires textChanged for each character as real typing does,
    // so Add's enabled state follows.
    void type(const QString& text) {
        view_->appField()->clear();
        QTest::keyClicks(view_->appField(), text);
    }
    // Visibility is judged against the top-level window, so a widget counts as hidden when any
    // ancestor is hidden. A null widget counts as hidden.
    static bool shown(const QWidget* w) { return w && w->isVisibleTo(w->window()); }

    FakeDesktopFiles files_;
    testing::FakeShortcutRecording shortcuts_;
    bool withShortcuts_ = true;
    bool consent_ = true;
    std::optional<std::string> chosen_;
    KeloSettingsPage* page_ = nullptr;
    ClipboardSettingsView* view_ = nullptr;
};

TEST_F(ClipboardSettingsViewTest, HistoryControlsWriteThroughTheModelAndFollowItsChanges) {
    auto& view = open();
    EXPECT_FALSE(shown(view.moduleOffCard()));
    EXPECT_TRUE(view.recordingSwitch()->isChecked());
    // Expects five retention choices, "30 dias" third, and "7 dias" chosen when nothing has been
    // stored.
    EXPECT_EQ(view.retentionPicker()->count(), 5);
    EXPECT_EQ(view.retentionPicker()->itemText(2), "30 dias");
    EXPECT_EQ(view.retentionPicker()->currentText(), "7 dias");

    view.recordingSwitch()->click();
    EXPECT_FALSE(model_->recordingEnabled());
    EXPECT_EQ(defaults_.boolValue(ClipboardSettings::recordingKey), false);

    // The picker's choice reaches the model; a change made elsewhere (an import) shows on it.
    view.retentionPicker()->activated(3);
    EXPECT_EQ(model_->retentionDays(), 60);
    // A change made straight on the model must reach the picker through the model's signal and
    // sync.
    model_->setRetentionDays(90);
    EXPECT_EQ(view.retentionPicker()->currentText(), "90 dias");

    // Paste-on-click is stored at once.
    view.pasteOnClickSwitch()->click();
    EXPECT_TRUE(model_->pasteOnClick());
    EXPECT_EQ(defaults_.boolValue(ClipboardSettings::pasteOnClickKey), true);

    // Switching the module off brings the warning first; the rest stays usable.
    model_->deactivate();
    settle();
    EXPECT_TRUE(shown(view.moduleOffCard()));
    view.pasteOnClickSwitch()->click();
    EXPECT_FALSE(model_->pasteOnClick());
    model_->activate();
    settle();
    EXPECT_FALSE(shown(view.moduleOffCard()));
}

TEST_F(ClipboardSettingsViewTest, AddingAnAppKeepsARefusedTextWithTheModelsMessage) {
    auto& view = open();
    struct Case {
        QString typed;
        bool addEnabled;
        bool accepted;
        const char* message;  // the part the orange line shows, when refused
    };
    // The padded entry is expected to be accepted, so the model trims it. The upper-case duplicate
    // is expected to be refused, so the model compares without case. The blank entry never reaches
    // a click because Add stays disabled.
    const Case cases[] = {
        {"   \t ", false, false, nullptr},
        {"semponto", true, false, "Bundle id inválido"},
        {"org.keepassxc.keepassxc", true, false, "org.keepassxc.keepassxc já está na lista."},
        {"ORG.KEEPASSXC.KEEPASSXC", true, false, "já está na lista."},
        {"  com.exemplo.Cofre  ", true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        type(c.typed);
        EXPECT_EQ(view.addButton()->isEnabled(), c.addEnabled);
        if (!c.addEnabled) continue;
        view.addButton()->click();
        if (c.accepted) {
            EXPECT_TRUE(view.appField()->text().isEmpty());
            EXPECT_FALSE(shown(view.appMessageLabel()));
        } else {
            // A refusal must keep exactly what was typed, padding included.
            EXPECT_EQ(view.appField()->text(), c.typed);
            EXPECT_TRUE(shown(view.appMessageLabel()));
            EXPECT_TRUE(view.appMessageLabel()->text().contains(QString::fromUtf8(c.message)));
        }
    }
    const auto& apps = model_->ignoredApps();
    EXPECT_NE(std::find(apps.begin(), apps.end(), "com.exemplo.Cofre"), apps.end());
    // One remove button for each ignored app shows that the rows were rebuilt after the accepted
    // add.
    ASSERT_EQ(view.removeButtons().size(), apps.size());

    // Return in the field adds nothing; typing leaves an earlier refusal in place.
    type("com.exemplo.Outro");
    // Return must add nothing, since Add is neither the default button nor connected to Return.
    QTest::keyClick(view.appField(), Qt::Key_Return);
    EXPECT_EQ(model_->ignoredApps().size(), apps.size());
    // "x" is refused, and the later typing of "x.y.z" must leave that refusal showing, because
    // only addApp changes the message.
    type("x");
    view.addButton()->click();
    type("x.y.z");
    EXPECT_TRUE(shown(view.appMessageLabel()));
}

TEST_F(ClipboardSettingsViewTest, RemovingAndRestoringTheListReachTheThreePlacesAndTheNextLaunch) {
    auto& view = open();
    type("com.exemplo.Cofre");
    view.addButton()->click();
    // A row's remove button takes its identifier out.
    const auto row = std::find_if(view.removeButtons().begin(), view.removeButtons().end(),
                                  [](KeloIconButton* b) { return b->objectName() == "org.keepassxc.keepassxc"; });
    ASSERT_NE(row, view.removeButtons().end());
    (*row)->click();
    // Lets the deferred delete of the old rows run after the click.
    QApplication::processEvents();
    // The three places are the history's policy, the model's sorted list and the stored array. The
    // new model below then checks the next launch.
    EXPECT_FALSE(model_->history().policy.ignoredBundleIDs.contains("org.keepassxc.keepassxc"));
    EXPECT_EQ(view.removeButtons().size(), model_->ignoredApps().size());

    view.restoreButton()->click();
    const auto& defaults = ClipboardPolicy::defaultIgnoredBundleIDs();
    EXPECT_EQ(model_->history().policy.ignoredBundleIDs, defaults);
    ClipboardPolicy policy;
    EXPECT_EQ(model_->ignoredApps(), policy.sortedIgnoredApps());
    const auto stored = defaults_.array(ClipboardSettings::ignoredAppsKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), defaults.size());

    // The next launch reads the default list.
    delete page_;
    page_ = nullptr;
    model_.reset();
    ClipboardModel again(defaults_, environment());
    EXPECT_EQ(again.ignoredApps(), policy.sortedIgnoredApps());
    EXPECT_EQ(again.history().policy.ignoredBundleIDs, defaults);
}

TEST_F(ClipboardSettingsViewTest, ALongListScrollsInsideItsCardAndALongIdentifierIsCut) {
    std::vector<std::string> many;
    // 200 generated identifiers and one 255-character one. Sorted, "com.aaaa…" comes before
    // "com.exemplo…", so the long row is the first remove button's row.
    for (int i = 0; i < 200; ++i) many.push_back("com.exemplo.app" + QString::number(1000 + i).toStdString());
    many.push_back("com." + std::string(251, 'a'));
    auto& view = open();
    model_->setIgnoredApps(many);
    QApplication::processEvents();
    EXPECT_EQ(view.removeButtons().size(), 201u);
    // The list is capped at 180 points, so it scrolls vertically and never sideways.
    EXPECT_LE(view.appList()->height(), 200);
    EXPECT_GT(view.appList()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.appList()->horizontalScrollBar()->maximum(), 0);
    auto* longRow = view.removeButtons().front()->parentWidget()->findChild<KeloOneLineLabel*>();
    ASSERT_NE(longRow, nullptr);
    EXPECT_TRUE(longRow->text().startsWith("com.aaaa"));
    EXPECT_TRUE(longRow->isElided());
}

TEST_F(ClipboardSettingsViewTest, BothConfirmationsOpenInPlaceAndCancellingErasesNothing) {
    auto& view = open();
    copy("guardado");
    ASSERT_EQ(model_->items().size(), 1u);
    const auto key = keys_->secret;
    // The key is saved so the test can show that cancelling leaves it unchanged and that erasing
    // removes it.
    ASSERT_TRUE(key);

    view.clearButton()->click();
    // Both confirmations may be open at the same time.
    view.eraseButton()->click();
    ASSERT_NE(view.clearConfirmation(), nullptr);
    EXPECT_TRUE(shown(view.clearConfirmation()));
    EXPECT_TRUE(shown(view.eraseConfirmation()));
    EXPECT_FALSE(shown(view.clearButton()));
    EXPECT_FALSE(shown(view.eraseButton()));
    // The clear confirmation sits above the erase one.
    EXPECT_LT(view.clearConfirmation()->mapTo(&view, QPoint()).y(),
              view.eraseConfirmation()->mapTo(&view, QPoint()).y());

    view.eraseCancelButton()->click();
    view.clearConfirmation()->cancelButton()->click();
    // The clear confirmation is deleted only after its cancel click returns, so events are
    // processed first.
    QApplication::processEvents();
    EXPECT_EQ(view.clearConfirmation(), nullptr);
    EXPECT_TRUE(shown(view.clearButton()));
    EXPECT_TRUE(shown(view.eraseButton()));
    EXPECT_FALSE(shown(view.eraseConfirmation()));
    EXPECT_EQ(model_->items().size(), 1u);
    EXPECT_EQ(keys_->secret, key);

    view.eraseButton()->click();
    view.eraseConfirmButton()->click();
    // After erasing, both the items and the key must be gone, and the erase button must come back.
    settle();
    EXPECT_TRUE(model_->items().empty());
    EXPECT_FALSE(keys_->secret);
    EXPECT_FALSE(shown(view.eraseConfirmation()));
    EXPECT_TRUE(shown(view.eraseButton()));
}

TEST_F(ClipboardSettingsViewTest, TheModelsBannerShowsUnderTheStorageButtons) {
    auto& view = open();
    EXPECT_FALSE(shown(view.bannerLabel()));
    // The banner must appear through bannerChanged and disappear once the scheduler passes its
    // duration of 4.
    model_->showBanner("Histórico limpo.", 4);
    EXPECT_TRUE(shown(view.bannerLabel()));
    EXPECT_EQ(view.bannerLabel()->text(), "Histórico limpo.");
    scheduler_.advance(5);
    EXPECT_FALSE(shown(view.bannerLabel()));
}

TEST_F(ClipboardSettingsViewTest, RevealNamesTheStoresFolder) {
    auto& view = open();
    view.revealButton()->click();
    ASSERT_EQ(files_.revealed.size(), 1u);
    // Reveal must receive the store's folder, and the storage anchor must be the reveal button.
    EXPECT_EQ(files_.revealed[0], folder());
    EXPECT_EQ(KeloSettingsAnchor::find(&view, KeloSettingsOptionID::clipboardStorage), view.revealButton());
}

TEST_F(ClipboardSettingsViewTest, TheSystemFolderButtonExistsOnlyWhileAFolderIsChosen) {
    const std::string chosen = home_.path().toStdString() + "/Capturas";
    std::filesystem::create_directories(chosen);
    auto& view = open();
    CaptureSettingsSection& section = *view.captureSection();
    EXPECT_FALSE(shown(section.systemFolderButton()));
    EXPECT_FALSE(shown(section.folderNote()));

    // A cancelled chooser changes nothing.
    section.chooseButton()->click();
    EXPECT_FALSE(shown(section.systemFolderButton()));

    chosen_ = chosen;
    section.chooseButton()->click();
    EXPECT_TRUE(shown(section.systemFolderButton()));
    EXPECT_EQ(defaults_.string(CaptureTexts::folderKey), chosen);
    // The chosen folder is shown with the home directory as "~".
    EXPECT_TRUE(section.folderValue()->text().startsWith("~/Capturas"));

    section.systemFolderButton()->click();
    EXPECT_FALSE(defaults_.object(CaptureTexts::folderKey));
    EXPECT_FALSE(shown(section.systemFolderButton()));
    EXPECT_FALSE(section.folderValue()->text().startsWith("~/Capturas"));
}

TEST_F(ClipboardSettingsViewTest, AChosenCaptureFolderThatIsGoneShowsTheNoteAndTheDefaultFolder) {
    // The stored folder does not exist, so the view must note it and fall back to the default
    // folder.
    defaults_.set(CaptureTexts::folderKey, home_.path().toStdString() + "/sumiu");
    auto& view = open();
    CaptureSettingsSection& section = *view.captureSection();
    EXPECT_TRUE(shown(section.folderNote()));
    EXPECT_TRUE(section.folderNote()->text().startsWith("a pasta escolhida não existe mais"));
    EXPECT_TRUE(shown(section.systemFolderButton()));
    EXPECT_FALSE(section.folderValue()->text().contains("sumiu"));
}

TEST_F(ClipboardSettingsViewTest, ARefusedConsentLeavesTheCaptureSwitchOff) {
    // A refused consent must keep both the switch and the capture off. A later consent turns both
    // on.
    consent_ = false;
    auto& view = open();
    auto* toggle = view.captureSection()->enabledSwitch();
    toggle->click();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(model_->capture().enabled());

    consent_ = true;
    toggle->click();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(model_->capture().enabled());
    toggle->click();
    EXPECT_FALSE(model_->capture().enabled());
}

TEST_F(ClipboardSettingsViewTest, TheShortcutsCardRecordsBothChordsAndAPlainTextChordIsGrabbed) {
    auto& view = open();
    ShortcutRecorder* open = view.openClipboardRecorder();
    ShortcutRecorder* plain = view.pastePlainTextRecorder();
    ASSERT_NE(open, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(open->name(), "openClipboard");
    EXPECT_EQ(plain->name(), "pastePlainText");
    // The shortcuts anchor is the open-clipboard recorder's row, not the recorder itself.
    EXPECT_EQ(KeloSettingsAnchor::find(&view, KeloSettingsOptionID::clipboardShortcuts), open->parentWidget());
    // No default chord for plain-text paste.
    EXPECT_EQ(plain->fieldText(), ShortcutRecorder::emptyText);

    // The recorder must be listening before the key press, or the press would not be recorded.
    plain->startListening();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, 0, 0x76, 0);
    QApplication::sendEvent(plain->field(), &press);
    // The fake recording stores each grabbed chord by its name.
    ASSERT_TRUE(shortcuts_.grabbed.contains("pastePlainText"));
    EXPECT_EQ(HotKeyCatalog::describe(shortcuts_.grabbed.at("pastePlainText")), "Ctrl+Alt+V");
    EXPECT_NE(plain->fieldText(), ShortcutRecorder::emptyText);
}

TEST_F(ClipboardSettingsViewTest, WithoutShortcutsTheCardHoldsItsHelpAsTheAnchor) {
    withShortcuts_ = false;
    auto& view = open();
    EXPECT_EQ(view.openClipboardRecorder(), nullptr);
    // Without a shortcut service, the help label must become the card's anchor.
    auto* anchor = qobject_cast<QLabel*>(KeloSettingsAnchor::find(&view, KeloSettingsOptionID::clipboardShortcuts));
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->text(), "Texto simples cola sem formatação. Sem atalho padrão.");
}

TEST_F(ClipboardSettingsViewTest, TheGivenTailEndsTheViewAndEveryAnchorIsPlaced) {
    auto* tail = new QLabel("notas");
    auto& view = open(tail);
    auto* column = view.layout();
    // The tail must be the column's last item, and each of the five anchors must be found in the
    // view.
    EXPECT_EQ(column->itemAt(column->count() - 1)->widget(), tail);
    for (auto option : {KeloSettingsOptionID::clipboardHistory, KeloSettingsOptionID::clipboardCapture,
                        KeloSettingsOptionID::clipboardShortcuts, KeloSettingsOptionID::clipboardIgnoredApps,
                        KeloSettingsOptionID::clipboardStorage}) {
        EXPECT_NE(KeloSettingsAnchor::find(&view, option), nullptr);
    }
}

}  // namespace
}  // namespace kelo
