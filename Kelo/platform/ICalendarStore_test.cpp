/*
 * Tests ICalendarStore through its Environment: MemoryDefaults for what persists, a
 * ManualMainExecutor that runs queued work only on runPending, and a chooser callback that counts
 * its calls and returns `choice`. The first test follows authorization through a cancel, a grant
 * and a later cancel, checking each state on a fresh store built over the same defaults. It also
 * shows that a store destroyed before its turn never opens the chooser. The second test writes and
 * removes a file in a temporary folder and counts the change callbacks.
 */
#include "Kelo/platform/ICalendarStore.hpp"

#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace kelo {
namespace {

TEST(ICalendarStoreTest, TheChoiceIsTheGrantAndACancelIsRemembered) {
    MemoryDefaults defaults;
    ManualMainExecutor main;
    std::optional<std::string> choice;
    int shown = 0;
    auto make = [&] {
        // Every store built here shares the same defaults, executor and chooser, so a fresh one
        // shows what an earlier store persisted.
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
    // The queued request runs the chooser only here; the chooser returns no path, so the answer is
    // false.
    main.runPending();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(store->authorization(), CalendarAuthorization::denied);
    // The denial outlives the store: a new one reading the same defaults starts denied.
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
    // Destroying the store before runPending must leave the queued request doing nothing: neither
    // the chooser nor the callback runs.
    store.reset();
    main.runPending();
    EXPECT_EQ(shown, before);
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

TEST(ICalendarStoreTest, AChangeInAWatchedFolderIsTold) {
    QTemporaryDir folder;
    MemoryDefaults defaults;
    ManualMainExecutor main;
    // No chooser is needed just to watch folders.
    ICalendarStore store({defaults, main, nullptr, nullptr});
    int changes = 0;
    store.watch({folder.path().toStdString()}, [&] { ++changes; });
    EXPECT_EQ(store.watchedFolders(), std::vector<std::string>{folder.path().toStdString()});
    QFile file(folder.filePath("work.ics"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    file.close();
    // Folder changes arrive through the Qt event loop, so the test pumps events for up to 5000 ms.
    EXPECT_TRUE(testing::processEventsUntil([&] { return changes > 0; }, 5000));

    // Watching nothing: later changes are not told.
    store.watch({}, nullptr);
    const int before = changes;
    QFile::remove(folder.filePath("work.ics"));
    // Events are pumped for 200 ms, so a change that was told would have been counted.
    testing::processEventsFor(200);
    EXPECT_EQ(changes, before);
}

}  // namespace
}  // namespace kelo
