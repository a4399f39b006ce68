#pragma once

#include "Kelo/platform/CalendarStore.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// A calendar under a test's control. `requestAccess` keeps the answer until
// `answer()`; `read` hands out `reading` and counts the reads.
class FakeCalendarStore final : public CalendarStore {
public:
    CalendarAuthorization authorization() const override { return status; }
    void requestAccess(std::function<void(bool granted)> answered) override {
        ++requests;
        pendingAnswer = std::move(answered);
    }
    // The user's answer to the chooser: a choice grants, a cancel denies.
    void answer(bool granted) {
        status = granted ? CalendarAuthorization::granted : CalendarAuthorization::denied;
        if (granted && !path) path = "/calendars/work.ics";
        auto answered = std::move(pendingAnswer);
        pendingAnswer = nullptr;
        if (answered) answered(granted);
    }
    CalendarReading read(Date from, Date to) override {
        ++reads;
        lastFrom = from;
        lastTo = to;
        return reading;
    }
    void watch(const std::vector<std::string>& folders, std::function<void()> changed) override {
        watched = folders;
        onChanged = std::move(changed);
        ++watchCalls;
    }
    std::optional<std::string> chosenPath() const override { return path; }
    std::vector<std::string> ownAddresses() const override { return addresses; }
    void setOwnAddresses(std::vector<std::string> value) override { addresses = std::move(value); }

    // A change in the watched folders.
    void change() {
        if (onChanged) onChanged();
    }

    CalendarAuthorization status = CalendarAuthorization::notDetermined;
    CalendarReading reading;
    std::optional<std::string> path;
    std::vector<std::string> addresses;
    std::function<void(bool)> pendingAnswer;
    std::vector<std::string> watched;
    std::function<void()> onChanged;
    int requests = 0;
    int reads = 0;
    int watchCalls = 0;
    Date lastFrom{};
    Date lastTo{};
};

}  // namespace kelo
