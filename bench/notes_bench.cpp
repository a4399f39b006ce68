/*
 * Times listing, sorting, searching and saving notes in real temporary folders of 1,000 and 10,000
 * Markdown files. `folderOf` builds each folder once per count and caches it for the whole run,
 * and `summariesOf` turns it into the sorted list that the sort and search benchmarks share. The
 * search benchmarks feed one-character-longer prefixes of a fixed query, and compare a reused fold
 * cache with one made afresh for every keystroke. The save benchmark drives a `NotesSession` over
 * the 1,000-note folder and removes its extra file afterwards, so later listings of that folder
 * still see 1,000 notes.
 */
#include "core/notes/NoteSearch.hpp"
#include "core/notes/NoteSorting.hpp"
#include "core/notes/NotesRepository.hpp"
#include "core/notes/NotesSession.hpp"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>

namespace {

using namespace kelo;
namespace fs = std::filesystem;

const std::vector<std::string> words = {"reunião", "pauta",  "orçamento", "café",  "compras", "leite", "projeto",
                                        "prazo",   "ideias", "revisão",   "ação",  "cliente", "notas", "viagem",
                                        "semana",  "tarefa", "código",    "teste", "entrega", "Kelo"};

// A Markdown note of about `bytes` bytes: a title line, then lines of words.
std::string makeNote(std::mt19937& random, std::size_t bytes) {
    // The bounds are inclusive, so the last index is `words.size() - 1`.
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::string text = "# " + words[pick(random)] + " " + words[pick(random)] + " " + std::to_string(random() % 1000);
    text += "\n\n";
    while (text.size() < bytes) {
        std::string line = "- ";
        for (int i = 0; i < 10; ++i) line += words[pick(random)] + " ";
        text += line + "\n";
    }
    // Cuts the text to exactly `bytes`, because the loop above can overshoot by up to one line.
    text.resize(bytes);
    return text;
}

// One folder of `count` notes of 4 KB, made once per size and removed at exit.
const fs::path& folderOf(int count) {
    // The cache lets every benchmark and argument that asks for the same count share one folder
    // instead of writing thousands of files again.
    static std::map<int, fs::path> folders;
    auto it = folders.find(count);
    if (it != folders.end()) return it->second;
    const fs::path dir = fs::temp_directory_path() / fmt::format("kelo-notes-bench-{}-{}", ::getpid(), count);
    // Clears any folder left with the same process id and count, so the count of files is exactly
    // `count`.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Seeding with the count makes a folder of a given size get the same note texts on every run.
    std::mt19937 random(static_cast<unsigned>(count));
    // Dates a minute apart, as notes edited over time have.
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < count; ++i) {
        const fs::path file = dir / fmt::format("nota {}.md", i);
        std::ofstream(file) << makeNote(random, 4096);
        // Offsets stay within 0 to count − 1 minutes; with 1,000 notes, note 1 is set 7919 % 1000
        // = 919 minutes back.
        fs::last_write_time(file, now - std::chrono::minutes((i * 7919) % count));
    }
    // Created after `folders`, so it is destroyed before the map and can still walk it to delete
    // every folder at exit.
    static const struct Cleanup {
        ~Cleanup() {
            for (const auto& [n, path] : folders) fs::remove_all(path);
        }
    } cleanup;
    return folders.emplace(count, dir).first->second;
}

std::vector<NoteSummary> summariesOf(int count) {
    return NoteSorting::sorted(NotesRepository(folderOf(count)).list(), NoteSortOrder::modifiedNewestFirst);
}

void BM_ListAndSort(benchmark::State& state) {
    // The arguments are the note count and a `NoteSortOrder` given as an integer; the folder is
    // read again inside each iteration, so disk listing is part of the time.
    const NotesRepository repository(folderOf(static_cast<int>(state.range(0))));
    const auto order = static_cast<NoteSortOrder>(state.range(1));
    for (auto _ : state) {
        auto notes = NoteSorting::sorted(repository.list(), order);
        benchmark::DoNotOptimize(notes);
    }
    state.SetLabel(std::string(toString(order)));
}
BENCHMARK(BM_ListAndSort)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// The re-sort after a save: the list is moved in and out, as the session does.
void BM_Sort(benchmark::State& state) {
    const auto notes = summariesOf(static_cast<int>(state.range(0)));
    const auto order = static_cast<NoteSortOrder>(state.range(1));
    for (auto _ : state) {
        // The copy is left out of the timing so that only the sort of a list moved into it is
        // measured.
        state.PauseTiming();
        auto copy = notes;
        state.ResumeTiming();
        benchmark::DoNotOptimize(NoteSorting::sorted(std::move(copy), order));
    }
    state.SetLabel(std::string(toString(order)));
}
BENCHMARK(BM_Sort)->Args({1000, 0})->Args({1000, 1})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// One keystroke of typing "reuniao pauta" into the search box, cycling.
const std::vector<std::string>& keystrokes() {
    // Holds the 13 prefixes of the typed query, from "r" to the full text.
    static const std::vector<std::string> queries = [] {
        const std::string typed = "reuniao pauta";
        std::vector<std::string> out;
        for (std::size_t i = 1; i <= typed.size(); ++i) out.push_back(typed.substr(0, i));
        return out;
    }();
    return queries;
}

void BM_SearchKeystrokeUncached(benchmark::State& state) {
    const auto notes = summariesOf(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NoteSearch::filter(notes, keystrokes()[i++ % keystrokes().size()]));
    }
}
BENCHMARK(BM_SearchKeystrokeUncached)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokeCached(benchmark::State& state) {
    const auto notes = summariesOf(static_cast<int>(state.range(0)));
    NoteSearch::FoldCache cache;
    // The cache is kept across iterations, so the timed keystrokes reuse folded text.
    NoteSearch::matchingIndices(notes, "x", cache);  // the first keystroke folds every note
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NoteSearch::matchingIndices(notes, keystrokes()[i++ % keystrokes().size()], cache));
    }
}
BENCHMARK(BM_SearchKeystrokeCached)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SearchFirstKeystrokeCold(benchmark::State& state) {
    const auto notes = summariesOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new cache in each iteration makes every timed search include folding all the notes.
        NoteSearch::FoldCache cache;
        benchmark::DoNotOptimize(NoteSearch::matchingIndices(notes, "r", cache));
    }
}
BENCHMARK(BM_SearchFirstKeystrokeCold)->Arg(1000)->Unit(benchmark::kMillisecond);

// The autosave of a 2 MB note in a folder of 1,000: the atomic write (with
// its fsync), the summary rebuilt and the list sorted again.
void BM_Save2MBWithResort(benchmark::State& state) {
    const fs::path dir = folderOf(1000);
    std::mt19937 random(7);
    const std::string big = makeNote(random, 2'000'000);
    std::ofstream(dir / "grande.md") << big;
    NotesSession session(NotesFolder{dir.string(), false, std::nullopt}, NoteSortOrder::modifiedNewestFirst, {});
    session.activate(NotesFolder{dir.string(), false, std::nullopt});
    session.select("grande.md");
    std::string a = big;
    std::string b = big;
    // Changing one byte makes `a` and `b` differ, so the alternate edits below always hand the
    // session new text to save.
    b[big.size() / 2] = '#';
    bool flip = false;
    for (auto _ : state) {
        session.editorTextChanged((flip = !flip) ? b : a);
        const NotesEffects effects = session.saveNow();
        benchmark::DoNotOptimize(effects);
    }
    // Only the state after the last save is checked.
    if (session.saveState() != NoteSaveState::saved()) state.SkipWithError("the save failed");
    // Removes the big note so the shared 1,000-note folder again holds only its cached notes.
    fs::remove(dir / "grande.md");
}
BENCHMARK(BM_Save2MBWithResort)->Unit(benchmark::kMillisecond);

}  // namespace
