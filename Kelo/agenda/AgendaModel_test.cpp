/*
 * Drives AgendaModel through fakes: a FakeCalendarStore whose status, reading, change events and
 * chooser answers each test sets; a manual scheduler and main executor; and an offMain hook that
 * only queues jobs, so each test decides when a read runs. settle() runs the queued reads and then
 * the main thread's pending answers, which is how a read's result reaches the model. Table tests
 * cover the access states and the link checks. The last test leaves offMain empty so the model
 * reads on its own queue, and it waits for the answer on the main executor.
 */
#include "Kelo/agenda/AgendaModel.hpp"

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/testing/FakeCalendarStore.hpp"
#include "Kelo/platform/testing/FakeUserNotificationCenter.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <string>
#include <vector>

namespace kelo {
namespace {

using kelo::testing::after;
using kelo::testing::kNow;
using Kind = AgendaState::Kind;

// A half-hour occurrence that starts startIn seconds after kNow; for example, 600 gives a start of
// after(600) and an end of after(2400). Notes can carry a meeting URL for the link search.
CalendarOccurrence occurrence(std::string id, double startIn, std::string title = "Daily",
                              std::optional<std::string> notes = std::nullopt) {
    CalendarOccurrence o;
    o.id = std::move(id);
    o.title = std::move(title);
    o.start = after(startIn);
    o.end = after(startIn + 1800);
    o.notes = std::move(notes);
    return o;
}

// model_ is declared last because environment() takes references to the store, tools, scheduler,
// executor and log declared above it, so those must already be built when the model is built.
class AgendaModelTest : public ::testing::Test {
protected:
    AgendaModelTest() {
        // NotificationRouter is global, so it is reset before install here and again in the
        // destructor, which keeps one test's fake center out of the next test.
        NotificationRouter::reset();
        NotificationRouter::install(&center_, main_);
    }
    ~AgendaModelTest() override {
        // The model is stopped while the fakes and the router it was given are still alive.
        model_.stop();
        NotificationRouter::reset();
    }

    AgendaModel::Environment environment() {
        // The two empty functions are replaced just below. offMain must not stay empty, because an
        // empty one sends reads to the model's own queue.
        AgendaModel::Environment env{store_, tools_, scheduler_, main_, [this] { return now_; }, log_, {}, {}};
        // Reads wait until the test runs them, as a queue's would.
        env.offMain = [this](std::function<void()> job) { jobs_.push_back(std::move(job)); };
        env.openLink = [this](const std::string& url) { opened_.push_back(url); };
        return env;
    }

    // Runs the queued reads and the main thread's answers.
    void settle() {
        // A read's answer may queue more work, so the loop repeats until neither queued jobs nor
        // main-thread tasks remain.
        while (!jobs_.empty() || main_.pendingCount() > 0) {
            // Moving the jobs out first means jobs queued while these run go into jobs_ and are
            // not added to the vector being iterated. The clear makes the moved-from vector
            // certainly empty.
            auto jobs = std::move(jobs_);
            jobs_.clear();
            for (auto& job : jobs) job();
            main_.runPending();
        }
    }

    void startReady() {
        store_.status = CalendarAuthorization::granted;
        model_.start();
        settle();
    }

    // Counts lines that contain the text rather than lines equal to it, so a row can match on a
    // prefix such as "autorização: failed(".
    long count(const std::string& line) const {
        const auto lines = log_.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }

    MemoryDefaults defaults_;
    DefaultsDataStore dataStore_{defaults_};
    ToolsSettingsModel tools_{dataStore_};
    FakeCalendarStore store_;
    FakeUserNotificationCenter center_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    DiagnosticsLog log_{200, 30, [] { return kNow; }};
    Date now_ = kNow;
    std::vector<std::function<void()>> jobs_;
    std::vector<std::string> opened_;
    AgendaModel model_{environment()};
};

// Each row starts from a fresh store and an empty log. It expects exactly one matching log line
// for one start, and expects stop to bring the state back to the default, off.
TEST_F(AgendaModelTest, StateFollowsTheChoiceOfCalendar) {
    struct Row {
        const char* name;
        CalendarAuthorization status;
        std::optional<bool> answer;  // the chooser's answer, when it is opened
        std::optional<std::string> failure;  // what the read gives
        AgendaState expected;
        const char* logLine;
    };
    const std::vector<Row> rows = {
        {"never asked: the chooser at once",
         CalendarAuthorization::notDetermined,
         std::nullopt,
         std::nullopt,
         {Kind::requesting, {}},
         "autorização: requesting"},
        {"cancelled",
         CalendarAuthorization::notDetermined,
         false,
         std::nullopt,
         {Kind::denied, {}},
         "acesso negado pelo usuário"},
        {"chosen", CalendarAuthorization::notDetermined, true, std::nullopt, {Kind::ready, {}}, "acesso concedido"},
        {"cancelled before",
         CalendarAuthorization::denied,
         std::nullopt,
         std::nullopt,
         {Kind::denied, {}},
         "autorização: denied"},
        {"unreadable", CalendarAuthorization::granted, std::nullopt, "sem permissão de leitura: /cal",
         AgendaState::failed("sem permissão de leitura: /cal"), "não consegui ler a agenda"},
        {"vanished", CalendarAuthorization::granted, std::nullopt, "a agenda escolhida não existe mais: /cal",
         AgendaState::failed("a agenda escolhida não existe mais: /cal"), "autorização: failed("},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The store is assigned in place, not replaced, because the model holds a reference to
        // store_.
        store_ = FakeCalendarStore();
        store_.status = row.status;
        store_.reading.failure = row.failure;
        log_.clear();
        model_.start();
        // The answer comes after start because start is what opens the chooser when the status is
        // notDetermined. Without an answer, the state stays at requesting.
        if (row.answer) store_.answer(*row.answer);
        settle();
        EXPECT_EQ(model_.state(), row.expected);
        EXPECT_EQ(count(row.logLine), 1);
        model_.stop();
        EXPECT_EQ(model_.state(), AgendaState{});
    }
}

// After a failed read, requestAccess opens the chooser again. The failure is cleared before the
// answer, so the read that follows the answer succeeds and the state reaches ready.
TEST_F(AgendaModelTest, AFailedReadOffersTheChooserAgain) {
    store_.reading.failure = "a agenda escolhida não existe mais: /cal";
    startReady();
    ASSERT_EQ(model_.state().kind, Kind::failed);
    EXPECT_EQ(toString(model_.state()), "failed(\"a agenda escolhida não existe mais: /cal\")");
    model_.requestAccess();
    EXPECT_EQ(model_.state().kind, Kind::requesting);
    store_.reading.failure.reset();
    store_.answer(true);
    settle();
    EXPECT_EQ(model_.state().kind, Kind::ready);
}

// A second start on a running model must not read again and must not add a tick: reads stays at 1
// and the scheduler's pending count does not change.
TEST_F(AgendaModelTest, StartTwiceStartsOnce) {
    startReady();
    const auto pending = scheduler_.pendingCount();
    model_.start();
    settle();
    EXPECT_EQ(store_.reads, 1);
    EXPECT_EQ(scheduler_.pendingCount(), pending);
    EXPECT_EQ(count("autorização: ready"), 1);
    EXPECT_TRUE(model_.meetings().isActive());
}

// With access denied, the 30 s tick still fires. now() takes the injected clock's new value, but
// the store is never read.
TEST_F(AgendaModelTest, ATickWithoutAccessOnlyMovesNow) {
    model_.start();  // never asked: the chooser stays open
    store_.answer(false);
    settle();
    ASSERT_EQ(model_.state().kind, Kind::denied);
    now_ = after(30);
    scheduler_.advance(AgendaModel::reloadInterval);
    settle();
    EXPECT_EQ(model_.now(), now_);
    EXPECT_EQ(store_.reads, 0);
}

// Two reads return the same two events, so eventsChanged fires only once and the per-event link
// summary is logged only once. The first event's link is in its notes; the second has none.
TEST_F(AgendaModelTest, TheSameContentReplacesTheListOnceAndLogsTheLinksOnce) {
    store_.reading.occurrences = {occurrence("a", 600, "Daily", "https://meet.google.com/abc-defg-hij"),
                                  occurrence("b", 1200, "Almoço")};
    QSignalSpy changes(&model_, &AgendaModel::eventsChanged);
    startReady();
    scheduler_.advance(AgendaModel::reloadInterval);
    settle();
    EXPECT_EQ(store_.reads, 2);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(count("evento 1: link Google Meet no campo notes; evento 2: sem link"), 1);
}

// Six occurrences are given out of start order. The list keeps the first three by start: a at 600,
// b at 1200 and c at 3000. The alert samples keep all six in the store's order.
TEST_F(AgendaModelTest, ListsThreeAndHandsEveryOccurrenceToTheAlerts) {
    CalendarOccurrence allDay = occurrence("day", 3600 * 20);
    allDay.isAllDay = true;
    CalendarOccurrence untitled = occurrence("", 4000);
    untitled.title.reset();
    store_.reading.occurrences = {
        occurrence("d", 4000), occurrence("a", 600), occurrence("c", 3000), occurrence("b", 1200), allDay, untitled};
    startReady();
    std::vector<std::string> listed;
    for (const auto& e : model_.events()) listed.push_back(e.id);
    EXPECT_EQ(listed, (std::vector<std::string>{"a", "b", "c"}));
    const auto& samples = model_.meetings().samples();
    ASSERT_EQ(samples.size(), 6u);
    EXPECT_TRUE(samples[4].isAllDay);
    // An untitled occurrence takes the title "(sem título)", and its empty id is replaced by a
    // fallback ID built from that title and its start.
    EXPECT_EQ(samples[5].title, "(sem título)");
    EXPECT_EQ(samples[5].id, AgendaModel::fallbackID("(sem título)", after(4000)));
    // fallbackID uses the start in whole seconds, so 4000 and 4000.7 give the same ID.
    EXPECT_EQ(AgendaModel::fallbackID("(sem título)", after(4000)),
              AgendaModel::fallbackID("(sem título)", after(4000.7)));
    EXPECT_TRUE(samples[5].id.starts_with("noid-"));
    // 13 characters in all: the five of "noid-" and eight more.
    EXPECT_EQ(samples[5].id.size(), 13u);
}

// The reload is queued but not run before stop. When settle runs it afterwards, the list, the
// state and the alerts stay cleared.
TEST_F(AgendaModelTest, StopEmptiesTheListAndDropsLateReads) {
    store_.reading.occurrences = {occurrence("a", 600)};
    startReady();
    ASSERT_EQ(model_.events().size(), 1u);
    model_.reload();  // a read under way when the module is switched off
    model_.stop();
    settle();
    EXPECT_TRUE(model_.events().empty());
    EXPECT_EQ(model_.state().kind, Kind::off);
    EXPECT_FALSE(model_.meetings().isActive());
    EXPECT_TRUE(model_.meetings().samples().empty());
    EXPECT_TRUE(store_.watched.empty());
    // A chooser answered after the stop changes nothing either.
    store_.status = CalendarAuthorization::notDetermined;
    model_.start();
    model_.stop();
    store_.answer(true);
    settle();
    EXPECT_EQ(model_.state().kind, Kind::off);
}

// Three quick folder changes cause no read at once. After changeDebounce (1 s), they cause exactly
// one read, so reads goes from 1 to 2.
TEST_F(AgendaModelTest, ChangesInTheCalendarFolderCostOneReadAfterTheDebounce) {
    store_.reading.watchFolders = {"/cal"};
    startReady();
    EXPECT_EQ(store_.watched, std::vector<std::string>{"/cal"});
    store_.change();
    store_.change();
    store_.change();
    settle();
    EXPECT_EQ(store_.reads, 1);
    scheduler_.advance(AgendaModel::changeDebounce);
    settle();
    EXPECT_EQ(store_.reads, 2);
}

// Each row hands openEventLink an event with a Google Meet link. Only the https URL on the exact
// host reaches openLink. The http URL and the host that merely begins with meet.google.com are
// refused, and each case logs its own line.
TEST_F(AgendaModelTest, ARowOpensOnlySafeMeetingLinks) {
    struct Row {
        const char* url;
        bool opened;
        const char* logLine;
    };
    const std::vector<Row> rows = {
        {"https://meet.google.com/abc-defg-hij", true, "abriu link Google Meet"},
        {"http://meet.google.com/abc-defg-hij", false, "link recusado (fora da lista de provedores)"},
        {"https://meet.google.com.evil.example/abc-defg-hij", false, "link recusado (fora da lista de provedores)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        opened_.clear();
        log_.clear();
        UpcomingEvent event{"a", "Daily", after(60), after(1860),
                            MeetingLink{MeetingProvider::googleMeet, row.url, "notes"}};
        model_.openEventLink(event);
        EXPECT_EQ(opened_.size(), row.opened ? 1u : 0u);
        EXPECT_EQ(count(row.logLine), 1);
    }
}

// The diagnostics start with the state and the number of events in the next 12 h, and they report
// the count of cut occurrences taken from the reading.
TEST_F(AgendaModelTest, DiagnosticsNameTheStateTheListAndWhatWasCut) {
    store_.reading.occurrences = {occurrence("a", 600)};
    store_.reading.cutOccurrences = 12;
    startReady();
    const std::string text = model_.diagnosticText();
    EXPECT_TRUE(text.starts_with("estado: ready; eventos nas próximas 12 h: 1; ")) << text;
    EXPECT_NE(text.find("12 ocorrências cortadas"), std::string::npos) << text;
}

// The model's own queue: the read runs on "app.kelo.agenda.io" and its result comes back through `main`.
TEST(AgendaModelQueueTest, ReadsOnItsOwnQueueAndHandsTheResultToTheMainThread) {
    MemoryDefaults defaults;
    DefaultsDataStore dataStore(defaults);
    ToolsSettingsModel tools(dataStore);
    FakeCalendarStore store;
    store.status = CalendarAuthorization::granted;
    store.reading.occurrences = {occurrence("a", 600)};
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log{200, 30, [] { return kNow; }};
    FakeUserNotificationCenter center;
    NotificationRouter::reset();
    NotificationRouter::install(&center, main);
    {
        // Both trailing functions are empty, so reads go to the model's own queue. runUntil keeps
        // running main-thread tasks until the list fills, for up to 10 s.
        AgendaModel model({store, tools, scheduler, main, [] { return kNow; }, log, {}, {}});
        model.start();
        ASSERT_TRUE(main.runUntil([&] { return model.events().size() == 1; }, std::chrono::seconds(10)));
        // A read still under way when the model goes: it finishes, and its answer finds no model.
        model.reload();
        model.stop();
    }
    // Runs whatever the unfinished read posted to the main executor after the model's scope ended.
    main.runPending();
    NotificationRouter::reset();
}

}  // namespace
}  // namespace kelo
