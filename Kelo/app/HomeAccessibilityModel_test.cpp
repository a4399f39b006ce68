/*
 * Drives HomeAccessibilityModel with a fake access checker, settings held in memory, a hand-moved
 * uptime and a signing class the test sets. A recording system log collects the "split" lines,
 * while the diagnostics log keeps the user-facing ones, so the tests check both. runScheduledCheck
 * moves the clock by exactly the booked delay and fires it, so each check lands when the cadence
 * asks. The tests cover showing after three spaced refusals, hiding on success, trusted access
 * without a target, folding of overlapping checks, signing changes turning the text to re-add, the
 * click's faster checks, and a repeated start.
 */
#include "Kelo/app/HomeAccessibilityModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/platform/SystemLog.hpp"
#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/split/testing/FakeAccessibilityAccess.hpp"

#include <gtest/gtest.h>
#include <mutex>

namespace kelo {
namespace {

using Card = KeloAccessibilityCard;
using R = Card::Reason;

// Keeps only lines of the "split" category, under a mutex the tests also take before reading them.
class RecordingSystemLog final : public SystemLog {
public:
    void write(std::string_view category, Level, std::string_view message) override {
        std::lock_guard lock(mutex);
        if (category == "split") lines.emplace_back(message);
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

class HomeAccessibilityModelTest : public ::testing::Test {
protected:
    // Swaps in the recording log as the shared system log, so the model's split-log lines land
    // here.
    HomeAccessibilityModelTest() { SystemLog::replaceShared(systemLog_); }

    // The signing class is read at each call, so a test can change or clear it between checks;
    // each prefetch request is counted.
    std::unique_ptr<HomeAccessibilityModel> makeModel() {
        return std::make_unique<HomeAccessibilityModel>(
            HomeAccessibilityModel::Dependencies{access_, defaults_, log_, [this] { return now_; },
                                                 [this] { return signingClass_; }, [this] { ++prefetches_; }});
    }

    // Moves the clock to the pending check's time and runs it.
    void runScheduledCheck(HomeAccessibilityModel& model) {
        // Fails the test rather than adding nothing when no check is booked.
        ASSERT_TRUE(model.scheduledDelay());
        now_ += *model.scheduledDelay();
        model.fireScheduledCheck();
    }

    // Scans the diagnostics log's lines for those containing the given text.
    std::vector<std::string> logLinesWith(const std::string& part) const {
        std::vector<std::string> out;
        for (const auto& line : log_.lines()) {
            if (line.find(part) != std::string::npos) out.push_back(line);
        }
        return out;
    }

    FakeAccessibilityAccess access_;
    MemoryDefaults defaults_;
    DiagnosticsLog log_{200, 30};
    double now_ = 100;
    std::optional<std::string> signingClass_;
    int prefetches_ = 0;
    std::shared_ptr<RecordingSystemLog> systemLog_ = std::make_shared<RecordingSystemLog>();
};

TEST_F(HomeAccessibilityModelTest, UntrustedFromLaunchShowsTheCardOnTheThirdSpacedCheck) {
    auto model = makeModel();
    int cardChanges = 0;
    QObject::connect(model.get(), &HomeAccessibilityModel::cardChanged, [&] { ++cardChanges; });
    model->start();
    // The launch check is booked 2 s out.
    EXPECT_EQ(model->scheduledDelay(), 2.0);

    runScheduledCheck(*model);  // 2.0 s, reason launch
    EXPECT_EQ(model->card().consecutiveNegatives, 1);
    // After the first refusal the next check comes 1 s later.
    EXPECT_EQ(model->scheduledDelay(), 1.0);
    runScheduledCheck(*model);  // 3.0 s
    EXPECT_FALSE(model->card().isVisible);
    runScheduledCheck(*model);  // 4.0 s
    EXPECT_TRUE(model->card().isVisible);
    EXPECT_EQ(now_, 104);
    EXPECT_EQ(model->copy(), Card::Copy::enable);
    // Once the card is shown, checks space out to 10 s.
    EXPECT_EQ(model->scheduledDelay(), 10.0);
    // One change per refusal, since each one raises the negative count on the card.
    EXPECT_EQ(cardChanges, 3);

    const auto shown = logLinesWith("card MOSTRADO");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("[acessibilidade] card MOSTRADO (trusted=false, probe=noTarget, assinatura=?, "
                            "motivo=timer)"),
              std::string::npos)
        << shown[0];
    // With the class unknown, every answer asks for the read.
    EXPECT_GE(prefetches_, 1);  // the class was unknown: its read was asked for
    // Refusals never store a signing class.
    EXPECT_FALSE(defaults_.contains(HomeAccessibilityModel::lastTrustedSigningKey));

    std::lock_guard lock(systemLog_->mutex);
    ASSERT_GE(systemLog_->lines.size(), 4u);
    // The first split line is the launch check's info line; the last is the notice for the shown
    // card.
    EXPECT_EQ(systemLog_->lines[0],
              "ax check: motivo=launch trusted=false probe=noTarget evidencia=negative negativas=1");
    EXPECT_EQ(systemLog_->lines.back(),
              "ax card MOSTRADO: trusted=false probe=noTarget assinatura=? assinaturaMudou=false motivo=timer "
              "texto=ativar");
}

TEST_F(HomeAccessibilityModelTest, SuccessHidesTheCardAndGoesQuiet) {
    auto model = makeModel();
    model->start();
    for (int i = 0; i < 3; ++i) runScheduledCheck(*model);
    ASSERT_TRUE(model->card().isVisible);

    access_.probe = AXProbeResult::success();
    now_ += 0.3;  // any time: a positive answer is never held back by the spacing
    model->check(R::becameActive);
    EXPECT_FALSE(model->card().isVisible);
    EXPECT_EQ(model->card().consecutiveNegatives, 0);
    // After a positive answer the card books no further check.
    EXPECT_EQ(model->scheduledDelay(), std::nullopt);  // no timer until something happens
    EXPECT_EQ(logLinesWith("card ESCONDIDO").size(), 1u);
    EXPECT_NE(logLinesWith("card ESCONDIDO")[0].find("motivo=becameActive)"), std::string::npos);
}

TEST_F(HomeAccessibilityModelTest, TrustedWithoutAWindowManagerNeverShowsTheCard) {
    // Trusted with no target counts as positive; because the answer is usable, the known class is
    // stored.
    access_.trusted = true;
    access_.probe = AXProbeResult::noTarget();
    signingClass_ = "desconhecida";
    auto model = makeModel();
    model->start();
    runScheduledCheck(*model);
    EXPECT_EQ(model->card().lastEvidence, Card::Evidence::positive);
    EXPECT_EQ(model->scheduledDelay(), std::nullopt);
    EXPECT_FALSE(model->card().isVisible);
    EXPECT_EQ(defaults_.string(HomeAccessibilityModel::lastTrustedSigningKey), "desconhecida");
}

TEST_F(HomeAccessibilityModelTest, ChecksAskedWhileOneRunsCollapseIntoTheLatest) {
    // The fake holds each callback until answerNext, so checks overlap.
    access_.holdAnswers = true;
    auto model = makeModel();
    now_ = 103;
    model->panelOpened();
    EXPECT_TRUE(model->card().isPanelOpen);
    model->check(R::becameActive);
    model->check(R::timer);
    // The two requests made while the first runs start no evaluation of their own.
    EXPECT_EQ(access_.evaluations, 1);
    access_.answerNext();
    // Answering the first starts the latest pending request (timer) once; becameActive was
    // overwritten.
    EXPECT_EQ(access_.evaluations, 2);  // the pending one, once
    {
        std::lock_guard lock(systemLog_->mutex);
        EXPECT_NE(systemLog_->lines.back().find("motivo=panelOpened"), std::string::npos);
    }
    now_ += 1;
    access_.answerNext();
    // The second answer leaves nothing pending, so no third evaluation starts.
    EXPECT_EQ(access_.evaluations, 2);
    {
        std::lock_guard lock(systemLog_->mutex);
        EXPECT_NE(systemLog_->lines.back().find("motivo=timer"), std::string::npos);
    }
    model->panelClosed();
    EXPECT_FALSE(model->card().isPanelOpen);
}

TEST_F(HomeAccessibilityModelTest, ARefusalUnderADifferentSignatureTurnsTheTextToReAdd) {
    // A first process, signed "Apple Development", works.
    signingClass_ = "Apple Development";
    // The first model's success stores its class; the model is destroyed when the block ends.
    access_.probe = AXProbeResult::success();
    {
        auto first = makeModel();
        first->check(R::launch);
    }
    EXPECT_EQ(defaults_.string(HomeAccessibilityModel::lastTrustedSigningKey), "Apple Development");

    // A later one, signed ad hoc, is refused three times.
    signingClass_ = "ad-hoc";
    access_.probe = AXProbeResult::noTarget();
    now_ = 200;
    auto model = makeModel();
    model->start();
    for (int i = 0; i < 3; ++i) runScheduledCheck(*model);
    // The stored class differs from the current one, so refusals set the flag and the text turns
    // to re-add.
    EXPECT_TRUE(model->card().signingChanged);
    EXPECT_TRUE(model->card().isVisible);
    EXPECT_EQ(model->copy(), Card::Copy::reAdd);
    EXPECT_NE(logLinesWith("card MOSTRADO")[0].find("assinatura=ad-hoc"), std::string::npos);

    // While the class is unknown nothing is stored, and a refusal does not count as a change.
    signingClass_.reset();
    now_ += 1;
    model->check(R::timer);
    // With the class unknown the flag is cleared, and the stored class stays as it was.
    EXPECT_FALSE(model->card().signingChanged);
    EXPECT_EQ(defaults_.string(HomeAccessibilityModel::lastTrustedSigningKey), "Apple Development");
}

TEST_F(HomeAccessibilityModelTest, ClickAsksAgainAndQuickensTheChecks) {
    auto model = makeModel();
    model->start();
    for (int i = 0; i < 3; ++i) runScheduledCheck(*model);
    const int before = access_.evaluations;
    model->activate();
    EXPECT_TRUE(defaults_.boolValue(SplitScreenController::promptedAccessibilityKey));
    // The trust request is made once, with prompting on.
    EXPECT_EQ(access_.prompts, std::vector<bool>{true});
    EXPECT_EQ(access_.settingsOpened, 1);
    EXPECT_EQ(access_.evaluations, before + 1);  // the trust answer triggers a click check
    EXPECT_EQ(logLinesWith("card da Home: pedido de Acessibilidade").size(), 1u);
    // After the click the next check comes 1.5 s later.
    EXPECT_EQ(model->scheduledDelay(), 1.5);

    // From 8 s after the click, three counted refusals since it turn the text to re-add.
    const double clickedAt = now_;
    // Five checks leave the clock at least 7.5 s past the click, and the text is still enable.
    for (int i = 0; i < 5; ++i) runScheduledCheck(*model);
    EXPECT_GE(now_ - clickedAt, 7.5);
    EXPECT_EQ(model->copy(), Card::Copy::enable);
    // The sixth passes 8 s after the click, and the text turns to re-add.
    runScheduledCheck(*model);
    EXPECT_GE(now_ - clickedAt, 8.0);
    EXPECT_EQ(model->copy(), Card::Copy::reAdd);
}

TEST_F(HomeAccessibilityModelTest, SecondStartDoesNothing) {
    auto model = makeModel();
    model->start();
    now_ += 1;
    model->start();
    // Still the first launch delay: the second start booked nothing.
    EXPECT_EQ(model->scheduledDelay(), 2.0);  // not rescheduled for the remaining second
    EXPECT_EQ(access_.evaluations, 0);
}

}  // namespace
}  // namespace kelo
