#include "Kelo/clipboard/DebugClipboardCard.hpp"

#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/ClipboardSettings.hpp"
#include "Kelo/clipboard/testing/ClipboardModelTestSupport.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"

#include <QComboBox>
#include <QLabel>
#include <QTest>

namespace kelo {
namespace {

using DebugClipboardCardTest = ClipboardModelTest;

QStringList limitOptionTitles(const KeloSettingsPicker& picker) {
    QStringList titles;
    for (int i = 0; i < picker.combo()->count(); ++i) titles << picker.combo()->itemText(i);
    return titles;
}

// Picks the option titled `title` as a user would: the choice is activated.
void pickLimit(KeloSettingsPicker& picker, const QString& title) {
    const int index = picker.combo()->findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    picker.combo()->setCurrentIndex(index);
    emit picker.combo()->activated(index);
}

TEST_F(DebugClipboardCardTest, ThePickersStoreTheirLimitsAndTheNextLaunchReadsThemBack) {
    ClipboardModel& model = start();
    DebugClipboardCard card(model, model.capture());
    EXPECT_EQ(limitOptionTitles(*card.itemLimitPicker()), (QStringList{"1 MB", "5 MB", "10 MB", "25 MB", "50 MB"}));
    EXPECT_EQ(limitOptionTitles(*card.videoLimitPicker()), (QStringList{"1 GB", "2 GB", "4 GB", "8 GB"}));
    EXPECT_EQ(card.itemLimitPicker()->combo()->currentText(), "10 MB");
    EXPECT_EQ(card.videoLimitPicker()->combo()->currentText(), "2 GB");

    pickLimit(*card.itemLimitPicker(), "25 MB");
    EXPECT_EQ(model.itemLimitMB(), 25);
    EXPECT_EQ(model.history().policy.maxItemBytes, 25'000'000);
    EXPECT_EQ(defaults_.integer(ClipboardSettings::itemLimitMBKey), 25);

    // Stored as an integer, whether or not a video tool is installed.
    pickLimit(*card.videoLimitPicker(), "4 GB");
    EXPECT_EQ(model.videoLimitGB(), 4);
    EXPECT_EQ(defaults_.integer(ClipboardSettings::videoLimitGBKey), 4);

    model_.reset();
    ClipboardModel& next = start();
    DebugClipboardCard again(next, next.capture());
    EXPECT_EQ(next.itemLimitMB(), 25);
    EXPECT_EQ(next.videoLimitGB(), 4);
    EXPECT_EQ(again.itemLimitPicker()->combo()->currentText(), "25 MB");
    EXPECT_EQ(again.videoLimitPicker()->combo()->currentText(), "4 GB");
}

TEST_F(DebugClipboardCardTest, TheCardFollowsChangesMadeElsewhere) {
    // Built over a model not switched on yet: the store has not opened.
    model_ = std::make_unique<ClipboardModel>(defaults_, environment());
    DebugClipboardCard card(*model_, model_->capture());
    const QString inactive = card.storageLine()->text();
    EXPECT_EQ(inactive.toStdString(), "Armazenamento: " + model_->storageStatus().label());
    EXPECT_EQ(card.captureLine()->text(), "Prints e gravações: desligado");

    defaults_.set(ClipboardSettings::recordingKey, true);
    model_->activate();
    settle();
    EXPECT_NE(card.storageLine()->text(), inactive);
    EXPECT_EQ(card.storageLine()->text().toStdString(), "Armazenamento: " + model_->storageStatus().label());

    // A settings import sets the item limit through the model.
    model_->setItemLimitMB(5);
    EXPECT_EQ(card.itemLimitPicker()->combo()->currentText(), "5 MB");
    // A value outside the options is clamped by the model, and the picker shows that.
    model_->setVideoLimitGB(3);
    EXPECT_EQ(card.videoLimitPicker()->combo()->currentText(), "2 GB");

    defaults_.set(CaptureTexts::consentGivenKey, true);
    model_->capture().setEnabled(true);
    EXPECT_EQ(card.captureLine()->text().toStdString(), "Prints e gravações: " + model_->capture().status());
    EXPECT_NE(card.captureLine()->text(), "Prints e gravações: desligado");
}

}  // namespace
}  // namespace kelo
