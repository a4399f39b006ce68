// The Slack counter's rules as a 3-second poll runs them: the full diagnosis
// report over 200 launcher entries, the badge state with its line, and the
// search for Slack's entry among them.

#include "core/slack/SlackAXReport.hpp"
#include "core/slack/SlackBadgeState.hpp"
#include "core/slack/SlackDockMatcher.hpp"
#include "core/text/NumberText.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace kelo;

constexpr int kItems = 200;

std::string entryName(int i) {
    return "Aplicativo " + text::formatInteger(i) + " [org.exemplo.App" + text::formatInteger(i) + "]";
}

// Slack running but not among the 200 entries: step 5 lists every name.
SlackAXFacts fullFacts() {
    SlackAXFacts facts;
    facts.trusted = facts.trustedWithOptions = facts.dockProcessFound = true;
    facts.dockChildrenError = 0;
    facts.dockChildrenCount = kItems;
    facts.listFound = true;
    facts.listCount = 1;
    facts.itemCount = kItems;
    facts.slackRunning = true;
    for (int i = 0; i < kItems; ++i) facts.dockItemNames.push_back(entryName(i));
    return facts;
}

void BM_RenderFullReport(benchmark::State& state) {
    const SlackAXFacts facts = fullFacts();
    SlackAXReportContext context;
    context.bundlePath = "/home/ana/src/kelo/build/bin/kelo";
    context.bundleID = "app.kelo.Kelo";
    context.location = AppLocation::buildFolder;
    context.signingError = "não consegui rodar o codesign: No such file or directory";
    const Date checkedAt = std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + std::chrono::hours{17};
    for (auto _ : state) {
        benchmark::DoNotOptimize(SlackAXReport::render(facts, context, checkedAt, "America/Sao_Paulo"));
    }
}
BENCHMARK(BM_RenderFullReport)->Unit(benchmark::kMicrosecond);

void BM_EvaluateAndMessage(benchmark::State& state) {
    const char* labels[] = {"12", "99+", "\u2022", "new", "1.234", ""};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto badge = SlackBadgeState::evaluate(true, true, kItems, true, labels[i++ % 6], 0);
        benchmark::DoNotOptimize(badge.message());
    }
}
BENCHMARK(BM_EvaluateAndMessage)->Unit(benchmark::kNanosecond);

// Slack's entry last of 200, found by its Flatpak id.
void BM_PickAmong200(benchmark::State& state) {
    std::vector<std::string> titles;
    std::vector<std::optional<std::string>> ids;
    for (int i = 0; i < kItems - 1; ++i) {
        titles.push_back("Aplicativo " + text::formatInteger(i));
        ids.push_back("org.exemplo.App" + text::formatInteger(i));
    }
    titles.push_back("Slack");
    ids.push_back("com.slack.Slack");
    for (auto _ : state) benchmark::DoNotOptimize(SlackDockMatcher::pick(titles, ids));
}
BENCHMARK(BM_PickAmong200)->Unit(benchmark::kMicrosecond);

}  // namespace
