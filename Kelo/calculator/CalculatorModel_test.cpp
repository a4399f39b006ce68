/*
 * Exercises the calculator model with a fake clock and job queue, and the module's activation and
 * diagnostics. Most tests inject FakeTime through the model's environment, so flash expiries run
 * only when a test advances time. One test uses the real event loop to check the default timer.
 * The system clipboard is seeded with a marker text first, so any unwanted write shows as a
 * change.
 */
#include "Kelo/calculator/CalculatorModel.hpp"

#include "core/settings/Defaults.hpp"
#include "Kelo/calculator/CalculatorModule.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

namespace kelo {
namespace {

using namespace std::chrono_literals;
using K = CalcKey::Kind;

// A clock and a timer queue under the test's control.
struct FakeTime {
    Date now = Date{} + 1'700'000'000s;
    struct Job {
        Date due;
        std::function<void()> run;
    };
    std::vector<Job> jobs;

    // Only now and runAfter are set; pasteboard stays null, so copies reach the system clipboard
    // unless a test sets one.
    CalculatorModel::Environment environment() {
        return {[this] { return now; },
                [this](std::chrono::milliseconds delay, std::function<void()> job) {
                    jobs.push_back({now + delay, std::move(job)});
                }};
    }
    // Moves the clock and runs the jobs that fell due, in order.
    void advance(std::chrono::milliseconds step) {
        now += step;
        // An index loop, because a job may push new jobs and reallocate the vector; exchange
        // clears each job before it runs, so it fires once.
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].run && jobs[i].due <= now) std::exchange(jobs[i].run, nullptr)();
        }
    }
};

std::string clipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

class CalculatorModelTest : public ::testing::Test {
protected:
    // A marker, so a test can tell whether a copy wrote to the clipboard.
    void SetUp() override { QGuiApplication::clipboard()->setText(QStringLiteral("antes")); }

    FakeTime time;
    // Declared after time, so the environment's lambdas capture an already constructed FakeTime.
    CalculatorModel model{time.environment()};
};

TEST_F(CalculatorModelTest, CommitRecordsValuesOnceAndKeepsTheLine) {
    int historyChanges = 0;
    QObject::connect(&model, &CalculatorModel::historyChanged, [&] { ++historyChanges; });
    model.setInput("2+2");
    model.commit();
    // The second commit of the same line is not recorded again.
    model.commit();
    EXPECT_EQ(model.input(), "2+2");
    ASSERT_EQ(model.history().entries().size(), 1u);
    EXPECT_EQ(model.history().entries()[0].result, "4");

    model.setInput("1/0");
    model.commit();
    model.setInput("   ");
    model.commit();
    // Neither the division by zero nor the blank line is recorded, and neither emits
    // historyChanged.
    EXPECT_EQ(model.history().entries().size(), 1u);
    EXPECT_EQ(historyChanges, 1);

    model.clearHistory();
    EXPECT_TRUE(model.history().entries().empty());
    EXPECT_EQ(historyChanges, 2);
}

TEST_F(CalculatorModelTest, CopyWritesTheTextMarkedTransient) {
    FakePasteboard pasteboard;
    auto environment = time.environment();
    environment.pasteboard = &pasteboard;
    CalculatorModel model(environment);
    model.copy("51");
    ASSERT_EQ(pasteboard.writes.size(), 1u);
    EXPECT_EQ(pasteboard.writes[0].text, "51");
    // transient is the flag that keeps clipboard histories from storing the result.
    EXPECT_EQ(pasteboard.writes[0].options, (Pasteboard::WriteOptions{.transient = true}));
    EXPECT_TRUE(model.isCopied("51"));
}

TEST_F(CalculatorModelTest, FlashLastsOneSecondFromTheLatestCopy) {
    int flashChanges = 0;
    QObject::connect(&model, &CalculatorModel::copyFlashChanged, [&] { ++flashChanges; });
    model.copy("A");
    EXPECT_TRUE(model.isCopied("A"));
    time.advance(500ms);
    model.copy("B");
    EXPECT_FALSE(model.isCopied("A")) << "copying another text moves the flash at once";
    EXPECT_TRUE(model.isCopied("B"));

    time.advance(500ms);  // the first copy's expiry runs and must not end the second flash
    EXPECT_TRUE(model.isCopied("B"));
    // itemID is the text currently flashing.
    EXPECT_EQ(model.copyFlash().itemID, "B");
    EXPECT_EQ(flashChanges, 2);

    // B was copied at 500 ms, so its flash ends at 1500 ms: still on 499 ms later, off after 1 ms
    // more.
    time.advance(499ms);
    EXPECT_TRUE(model.isCopied("B"));
    time.advance(1ms);
    EXPECT_FALSE(model.isCopied("B"));
    EXPECT_EQ(model.copyFlash().itemID, std::nullopt);
    EXPECT_EQ(flashChanges, 3) << "only the latest expiry publishes";
}

TEST_F(CalculatorModelTest, CopyWithNothingSelectedCopiesOnlyAResult) {
    model.setInput("2+2");
    // A nonzero selection length declines and leaves the clipboard untouched.
    EXPECT_FALSE(model.copyResultWhenNoSelection(2));
    EXPECT_EQ(clipboardText(), "antes") << "a selection is the field's to copy";
    EXPECT_FALSE(model.isCopied("4"));

    EXPECT_TRUE(model.copyResultWhenNoSelection(0));
    EXPECT_EQ(clipboardText(), "4");
    EXPECT_TRUE(model.isCopied("4"));

    // Empty, blank, error and incomplete lines all have no result to copy.
    for (const char* input : {"", "  ", "1/0", "2+"}) {
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        model.setInput(input);
        EXPECT_FALSE(model.copyResultWhenNoSelection(0)) << input;
        EXPECT_EQ(clipboardText(), "antes") << input;
    }
}

TEST_F(CalculatorModelTest, KeysWithoutAFieldActOnTheLineAtItsEnd) {
    model.setInput("12");
    model.pressKey(CalcKey::of(K::decimal));
    model.pressKey(CalcKey::digitKey(5));
    model.pressKey(CalcKey::of(K::multiply));
    model.pressKey(CalcKey::digitKey(2));
    // With no field the keys append at the end; decimal appears as a comma and multiply as ×.
    EXPECT_EQ(model.input(), "12,5\u00D72");
    model.pressKey(CalcKey::of(K::equals));
    EXPECT_EQ(model.input(), "12,5\u00D72");
    ASSERT_EQ(model.history().entries().size(), 1u);
    EXPECT_EQ(model.history().entries()[0].result, "25");
    model.pressKey(CalcKey::of(K::clear));
    EXPECT_EQ(model.input(), "");
}

TEST_F(CalculatorModelTest, BridgeUsesTheLastSelectionOfAFieldWithoutFocus) {
    QLineEdit field;
    field.setText(QStringLiteral("1234"));
    model.setInput("1234");
    CalculatorFieldBridge& bridge = model.fieldBridge();
    bridge.setField(&field);
    EXPECT_EQ(bridge.currentState("ignored"), (CalcEditState{"1234", 4, 0})) << "no selection seen: caret at the end";

    // {1, 2} covers "23"; the plus replaces it, leaving the caret after it at 2.
    bridge.setLastSelection(CalculatorFieldBridge::Selection{1, 2});
    model.pressKey(CalcKey::of(K::add));
    EXPECT_EQ(field.text(), "1+4");
    EXPECT_EQ(model.input(), "1+4");
    EXPECT_EQ(bridge.lastSelection(), (CalculatorFieldBridge::Selection{2, 0}));

    bridge.setLastSelection(CalculatorFieldBridge::Selection{9, 9});
    EXPECT_EQ(bridge.currentState(""), (CalcEditState{"1+4", 3, 0})) << "a stale selection is clamped";

    // Claiming any other field, even null, resets the remembered selection.
    bridge.claim(nullptr);
    EXPECT_EQ(bridge.lastSelection(), std::nullopt) << "another field's selection is forgotten";
}

TEST(CalculatorModelTimerTest, TheEventLoopEndsTheFlash) {
    CalculatorModel model;
    model.copy("8");
    EXPECT_TRUE(model.isCopied("8"));
    // The real timer: waits up to 5 s for the one-second flash to expire through the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(model.copyFlash().itemID, std::nullopt, 5000);
    EXPECT_FALSE(model.isCopied("8"));
}

TEST(CalculatorModuleTest, DescriptorActivationAndDiagnostics) {
    MemoryDefaults defaults;
    auto module = CalculatorModule::make(defaults);
    EXPECT_EQ(module->descriptor(), ModuleDescriptors::calculator());
    EXPECT_EQ(module->compactState(), std::nullopt);
    EXPECT_EQ(module->diagnosticSummary(), "desligada; histórico da sessão: 0 conta(s) (só em memória)");

    module->setActive(true);
    CalculatorModel& model = module->model();
    for (const char* input : {"1+1", "2+2", "12*3"}) {
        model.setInput(input);
        model.commit();
    }
    EXPECT_EQ(module->diagnosticSummary(), "ligada; histórico da sessão: 3 conta(s) (só em memória)");

    // Deactivating empties the line but keeps the session history.
    module->setActive(false);
    EXPECT_EQ(model.input(), "");
    EXPECT_EQ(model.history().entries().size(), 3u);
    EXPECT_EQ(module->diagnosticSummary(), "desligada; histórico da sessão: 3 conta(s) (só em memória)");
}

}  // namespace
}  // namespace kelo
