#include "Kelo/slack/SlackModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/slack/LauncherCounter.hpp"
#include "core/slack/SlackAXReport.hpp"
#include "core/slack/SlackBusTexts.hpp"
#include "core/slack/SlackDockMatcher.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

#include <array>
#include <dirent.h>
#include <unistd.h>

namespace kelo {

namespace {

constexpr const char* kCategory = "slack";

}  // namespace

struct SlackModel::Outcome {
    bool trusted = false;
    bool running = false;
    AXProbeResult probe;
    SlackAXInspector::Result result;
    SlackAXReportContext context;
};

SlackModel::SlackModel(SlackModelEnvironment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)) {}

SlackModel::~SlackModel() {
    stop();
    queue_.stop();
}

void SlackModel::setAttempted() {
    if (attempted_) return;
    attempted_ = true;
    emit attemptedChanged();
}

void SlackModel::refresh(bool userInitiated) {
    if (userInitiated) setAttempted();
    if (busy_) return;
    busy_ = true;
    const bool trusted = env_.trusted ? env_.trusted() : false;
    // The work needs only the environment's functions; the answer comes back
    // only while the model lives.
    queue_.async([env = &env_, trusted, alive = std::weak_ptr<int>(alive_), this] {
        auto outcome = std::make_shared<Outcome>();
        outcome->trusted = trusted;
        // The /proc scan is a few hundred small reads: kept off the main thread too.
        outcome->running = env->isSlackRunning ? env->isSlackRunning() : false;
        if (env->inspect) {
            SlackInspection inspection = env->inspect(outcome->running);
            outcome->probe = inspection.probe;
            outcome->result = std::move(inspection.result);
        }
        if (env->context) outcome->context = env->context();
        env->main.post([alive, outcome, this] {
            if (alive.expired()) return;
            finish(*outcome);
        });
    });
}

void SlackModel::finish(const Outcome& outcome) {
    busy_ = false;
    lastTrustedFlag_ = outcome.trusted;
    lastProbe_ = outcome.probe;
    axFacts_ = outcome.result.facts;
    axContext_ = outcome.context;
    const AccessibilityVerdict verdict = AccessibilityDiagnosis::evaluate(outcome.trusted, outcome.probe);
    if (verdict != verdict_) {
        verdict_ = verdict;
        emit verdictChanged();
    }
    const bool usable = isUsable(verdict);
    apply(usable, outcome.running, usable && outcome.running ? outcome.result.items : std::vector<DockItemInfo>{});
}

void SlackModel::apply(bool trusted, bool running, const std::vector<DockItemInfo>& items) {
    std::vector<std::string> titles;
    std::vector<std::optional<std::string>> bundleIDs;
    for (const DockItemInfo& item : items) {
        titles.push_back(item.title);
        bundleIDs.push_back(item.bundleID);
    }
    const auto match = SlackDockMatcher::pick(titles, bundleIDs);
    std::optional<std::string_view> raw;
    std::optional<int> labelError;
    if (match) {
        const DockItemInfo& slack = items[match->index];
        if (slack.statusLabel) raw = *slack.statusLabel;
        labelError = slack.statusLabelError;
    }
    const SlackBadgeState candidate =
        SlackBadgeState::evaluate(trusted, running, static_cast<int>(items.size()), match.has_value(), raw, labelError);
    lastCheck_ = env_.clock();
    if (!(candidate == state_)) {
        state_ = candidate;
        emit stateChanged();
    }
    emit checked();
    const std::string line = SlackBusTexts::plainState(state_) +
                             " (contadores: " + text::formatInteger(static_cast<std::int64_t>(items.size())) + "); " +
                             accessibilityDiagnosticText();
    if (line != lastLogged_) {
        lastLogged_ = line;
        env_.log.log(kCategory, line);
    }
}

void SlackModel::requestAccessibility() {
    setAttempted();
    env_.log.log(kCategory, "nova verificação do barramento de sessão pedida (não há permissão para liberar)");
    refresh(true);
}

void SlackModel::openSlack() {
    if (env_.openSlack) env_.openSlack();
}

void SlackModel::copyStepByStep() {
    std::vector<std::string> lines{"Kelo \u2014 diagnóstico do Slack/Acessibilidade", "",
                                   accessibilityDiagnosticText()};
    for (std::string& line : stepByStepLines()) lines.push_back(std::move(line));
    if (env_.copyToClipboard) env_.copyToClipboard(text::join(lines, "\n"));
}

void SlackModel::log(const std::string& line) {
    env_.log.log(kCategory, line);
}

void SlackModel::start() {
    if (polling_) return;
    polling_ = true;
    if (env_.setListening) env_.setListening(true);
    refresh(false);
    scheduleTick(++pollToken_);
}

void SlackModel::stop() {
    if (!polling_) return;
    polling_ = false;
    ++pollToken_;
    if (env_.setListening) env_.setListening(false);
}

void SlackModel::scheduleTick(unsigned token) {
    env_.scheduler.after(pollSeconds, [this, token, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired() || token != pollToken_) return;
        refresh(false);
        scheduleTick(token);
    });
}

std::string SlackModel::accessibilityDiagnosticText() const {
    return SlackBusTexts::accessText(lastTrustedFlag_, lastProbe_, verdict_);
}

std::vector<std::string> SlackModel::stepByStepLines() const {
    if (!axFacts_ || !axContext_) return {"(ainda não verificado)"};
    return SlackAXReport::render(*axFacts_, *axContext_, lastCheck_, env_.timeZoneID);
}

std::vector<std::string> SlackModel::summaryLines() const {
    if (!axFacts_ || !axContext_) return {};
    return SlackAXReport::summary(*axFacts_, *axContext_);
}

bool SlackModel::isSlackRunning() {
    DIR* proc = ::opendir("/proc");
    if (!proc) return false;
    bool found = false;
    while (const dirent* item = ::readdir(proc)) {
        const std::string_view name = item->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const std::string link = "/proc/" + std::string(name) + "/exe";
        std::array<char, 4096> buffer{};
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) continue;
        if (LauncherCounter::isSlackExecutable(std::string_view(buffer.data(), static_cast<std::size_t>(length)))) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace kelo
