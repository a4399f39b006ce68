#pragma once

#include "Kelo/platform/CalendarStore.hpp"
#include "Kelo/platform/ICalendarReader.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

class Defaults;
class DiagnosticsLog;
class FolderWatch;
class MainExecutor;

// The calendar as iCalendar files: a .ics file, or a folder whose .ics files
// (and those of its immediate subfolders) a sync tool keeps. Choosing one is
// the grant; it is kept in the defaults, outside the settings backup.
class ICalendarStore final : public CalendarStore {
public:
    static constexpr const char* pathKey = "kelo.agenda.calendarPath";
    static constexpr const char* deniedKey = "kelo.agenda.calendarDenied";
    static constexpr const char* addressesKey = "kelo.agenda.ownAddresses";

    struct Environment {
        Defaults& defaults;
        MainExecutor& main;
        DiagnosticsLog* log = nullptr;
        // Shows the chooser; nothing when the user cancels. Main thread.
        std::function<std::optional<std::string>()> choose;
    };

    explicit ICalendarStore(Environment environment);
    ~ICalendarStore() override;

    CalendarAuthorization authorization() const override;
    void requestAccess(std::function<void(bool granted)> answered) override;
    CalendarReading read(Date from, Date to) override;
    void watch(const std::vector<std::string>& folders, std::function<void()> changed) override;
    std::optional<std::string> chosenPath() const override;
    std::vector<std::string> ownAddresses() const override;
    void setOwnAddresses(std::vector<std::string> addresses) override;

    const std::vector<std::string>& watchedFolders() const { return watched_; }

private:
    Environment env_;
    // Set on the main thread, read on the agenda queue.
    mutable std::mutex mutex_;
    std::optional<std::string> path_;
    std::vector<std::string> addresses_;
    ICalendarReader reader_;  // agenda queue only
    std::vector<std::string> watched_;
    std::vector<std::unique_ptr<FolderWatch>> watches_;
    std::shared_ptr<std::function<void()>> changed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelo
