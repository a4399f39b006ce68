#include "Kelo/platform/ICalendarStore.hpp"

#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(ICalendarStoreTest, TheChoiceIsTheGrantAndACancelIsRemembered) {
    MemoryDefaults defaults;
    ManualMainExecutor main;
    std::optional<std::string> choice;
    int shown = 0;
    auto make = [&] {
        return std::make_unique<ICalendarStore>(ICalendarStore::Environment{defaults, main, nullptr, [&] {
                                                                                ++shown;
                                                                                return choice;
                                                                            }});
    };
    auto store = make();
    EXPECT_EQ(store->authorization(), CalendarAuthorization::notDetermined);

    std::optional<bool> answer;
    store->requestAccess([&](bool granted) { answer = granted; });
    EXPECT_EQ(shown, 0);  // never inside the caller
    main.runPending();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(store->authorization(), CalendarAuthorization::denied);
    EXPECT_EQ(make()->authorization(), CalendarAuthorization::denied);

    choice = "/home/user/.calendars/work";
    store->requestAccess([&](bool granted) { answer = granted; });
    main.runPending();
    EXPECT_EQ(answer, true);
    EXPECT_EQ(store->authorization(), CalendarAuthorization::granted);
    auto again = make();
    EXPECT_EQ(again->authorization(), CalendarAuthorization::granted);
    EXPECT_EQ(again->chosenPath(), choice);

    // Cancelling "Trocar…" keeps the calendar already chosen.
    choice.reset();
    store->requestAccess([&](bool granted) { answer = granted; });
    main.runPending();
    EXPECT_EQ(store->authorization(), CalendarAuthorization::granted);

    store->setOwnAddresses({"me@example.com"});
    EXPECT_EQ(make()->ownAddresses(), std::vector<std::string>{"me@example.com"});

    // A store gone before the chooser's turn shows nothing.
    store->requestAccess([&](bool) { ADD_FAILURE(); });
    const int before = shown;
    store.reset();
    main.runPending();
    EXPECT_EQ(shown, before);
}

}  // namespace
}  // namespace kelo
