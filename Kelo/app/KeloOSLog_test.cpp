/*
 * Checks that KeloOSLog::install forwards the shared diagnostics log to the system log, and that
 * launch and display lines reach the system log but not the in-memory list. A recording SystemLog
 * replaces the shared one and collects each write. Only entries logged after install are expected,
 * four in all, checked in order. The sink is cleared at the end so later tests in the process do
 * not forward into the recorder.
 */
#include "Kelo/app/KeloOSLog.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace kelo {
namespace {

class RecordingOSLog final : public SystemLog {
public:
    struct Entry {
        std::string category;
        Level level;
        std::string message;
    };
    void write(std::string_view category, Level level, std::string_view message) override {
        // Writes may come from more than one thread, so entries is only changed under the lock.
        std::lock_guard lock(mutex);
        entries.push_back({std::string(category), level, std::string(message)});
    }
    std::mutex mutex;
    std::vector<Entry> entries;
};

TEST(KeloLogTest, InstalledSinkForwardsWithLevelsAndChannelsStayOutOfMemory) {
    auto recorder = std::make_shared<RecordingOSLog>();
    SystemLog::replaceShared(recorder);
    // Logged before install, so it must not appear among the recorder's entries.
    KeloLog::shared().log("antes", "não encaminhado");
    KeloOSLog::install();
    KeloLog::shared().log("musica", "tocando\nagora");
    KeloLog::shared().error("letras", "falhou");
    const auto linesBefore = KeloLog::shared().lines().size();
    KeloOSLog::logLaunch();
    keloDisplayLog.info("só no sistema");
    // logLaunch and keloDisplayLog go only to the system log, so the in-memory line count must
    // stay the same.
    EXPECT_EQ(KeloLog::shared().lines().size(), linesBefore);

    ASSERT_EQ(recorder->entries.size(), 4u);
    EXPECT_EQ(recorder->entries[0].category, "musica");
    // The newline in "tocando\nagora" is expected to arrive as a space.
    EXPECT_EQ(recorder->entries[0].message, "tocando agora");
    EXPECT_EQ(recorder->entries[0].level, SystemLog::Level::info);
    EXPECT_EQ(recorder->entries[1].level, SystemLog::Level::error);
    EXPECT_EQ(recorder->entries[2].category, "app");
    EXPECT_TRUE(recorder->entries[2].message.starts_with("Kelo launch v"));
    EXPECT_NE(recorder->entries[2].message.find(" build "), std::string::npos);
    EXPECT_EQ(recorder->entries[3].category, "display");
    KeloLog::shared().setSink(nullptr);
}

}  // namespace
}  // namespace kelo
