/*
 * Checks that an edit clamped back to the current value emits nothing, and that a real edit
 * publishes, saves and notifies in that order and reaches the defaults.
 */
#include "Kelo/shell/ShellPreferencesModel.hpp"

#include "core/settings/Defaults.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelo {
namespace {

// Records saves so the publish, save, notify order can be checked.
class RecordingDefaults final : public MemoryDefaults {
public:
    explicit RecordingDefaults(std::vector<std::string>& events) : events_(events) {}
    void set(std::string_view key, DefaultsValue value) override {
        // Only writes of the width key are logged, one "save" each; writes to any other key add no
        // event.
        if (key == "kelo.shell.panelWidth") events_.push_back("save");
        MemoryDefaults::set(key, std::move(value));
    }

private:
    std::vector<std::string>& events_;
};

TEST(ShellPreferencesModelTest, PublishesThenSavesThenNotifiesOnlyOnRealChanges) {
    std::vector<std::string> events;
    RecordingDefaults defaults(events);
    defaults.set("kelo.shell.panelWidth", 760);
    // Seeding the width is itself logged as a save, so the log is cleared before the model loads.
    events.clear();
    ShellPreferencesModel model{ShellPreferencesStore(defaults)};
    QObject::connect(&model, &ShellPreferencesModel::prefsChanged, [&](const ShellPreferences& p) {
        events.push_back("publish " + std::to_string(int(p.panelWidth)));
    });
    model.onChange = [&](const ShellPreferences& p) {
        events.push_back("onChange " + std::to_string(int(p.panelWidth)));
    };

    model.update([](ShellPreferences& p) { p.panelWidth = 900; });  // clamps to the current 760
    EXPECT_TRUE(events.empty());

    // 700 differs from the loaded 760 and is kept by clamping, so this is a real change.
    model.update([](ShellPreferences& p) { p.panelWidth = 700; });
    EXPECT_EQ(events, (std::vector<std::string>{"publish 700", "save", "onChange 700"}));
    EXPECT_EQ(model.prefs().panelWidth, 700);
    EXPECT_DOUBLE_EQ(defaults.doubleValue("kelo.shell.panelWidth"), 700);
}

}  // namespace
}  // namespace kelo
