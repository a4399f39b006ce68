#pragma once

#include <QWidget>

class QLabel;

namespace kelo {

class ClipboardModel;
class KeloSettingsCard;
class KeloSettingsPicker;
class ScreenshotWatcher;

// The debug page's clipboard card "Clipboard: limites e estado": the largest
// item kept, the video size above which no thumbnail is made, and one line
// each for the history store and the screen-capture watcher. No state of its
// own: the pickers write through the model and show what it holds, and every
// line follows its model live (an import, a store that fails, capture off).
// Main thread.
class DebugClipboardCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Clipboard: limites e estado";

    DebugClipboardCard(ClipboardModel& model, ScreenshotWatcher& capture, QWidget* parent = nullptr);

    KeloSettingsPicker* itemLimitPicker() const { return itemLimit_; }
    KeloSettingsPicker* videoLimitPicker() const { return videoLimit_; }
    QLabel* storageLine() const { return storage_; }
    QLabel* captureLine() const { return capture_; }

private:
    void sync();

    ClipboardModel& model_;
    ScreenshotWatcher& watcher_;
    KeloSettingsPicker* itemLimit_ = nullptr;
    KeloSettingsPicker* videoLimit_ = nullptr;
    QLabel* storage_ = nullptr;
    QLabel* capture_ = nullptr;
};

}  // namespace kelo
