// The Notes tab's own costs on top of the core's: building the tab over a
// big folder, a search keystroke through to the list's rows, and one key
// typed in a 2 MB note (the editor hands the whole text to the model).
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/notes/NotesListView.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesTabView.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// A folder of `count` notes of about 4 KB each, and a 2 MB one.
struct Folder {
    explicit Folder(int count) {
        dir = fs::path(temp.path().toStdString()) / "Kelo/Notes";
        fs::create_directories(dir);
        const std::string line = "uma linha de texto comum com reunião, café e pauta da semana\n";
        std::string body;
        while (body.size() < 4000) body += line;
        for (int i = 0; i < count; ++i) {
            std::ofstream(dir / ("Nota " + std::to_string(i) + ".md")) << "Nota " << i << "\n" << body;
        }
        std::string big = "Grande\n";
        while (big.size() < 2'000'000 - line.size()) big += line;
        std::ofstream(dir / "Grande.md") << big;
    }
    QTemporaryDir temp;
    fs::path dir;
};

struct Tab {
    explicit Tab(Folder& folder) {
        NotesModel::Environment env;
        env.scheduler = &scheduler;
        env.dataDirectory = folder.dir.parent_path();
        env.home = folder.temp.path().toStdString();
        env.files = &files;
        model = std::make_unique<NotesModel>(defaults, env);
        model->activate();
    }
    ManualScheduler scheduler;
    MemoryDefaults defaults;
    FakeDesktopFiles files;
    std::unique_ptr<NotesModel> model;
};

void BM_TabBuildAndShow(benchmark::State& state) {
    Folder folder(static_cast<int>(state.range(0)));
    Tab tab(folder);
    for (auto _ : state) {
        NotesTabView view(*tab.model, nullptr);
        view.resize(496, 260);
        view.show();
        benchmark::DoNotOptimize(view.list()->rows().size());
    }
}
BENCHMARK(BM_TabBuildAndShow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TabSearchKeystroke(benchmark::State& state) {
    Folder folder(static_cast<int>(state.range(0)));
    Tab tab(folder);
    NotesTabView view(*tab.model, nullptr);
    view.resize(496, 260);
    view.show();
    tab.model->setQuery("reunia");  // the fold cache fills on the first key
    bool longer = true;
    for (auto _ : state) {
        tab.model->setQuery(longer ? "reuniao pauta" : "reuniao paut");
        longer = !longer;
        benchmark::DoNotOptimize(view.list()->rows().size());
    }
}
BENCHMARK(BM_TabSearchKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TabKeyIn2MBNote(benchmark::State& state) {
    Folder folder(10);
    Tab tab(folder);
    NotesTabView view(*tab.model, nullptr);
    view.resize(496, 260);
    view.show();
    tab.model->select("Grande.md");
    QPlainTextEdit* editor = view.editor();
    editor->moveCursor(QTextCursor::End);
    bool add = true;
    for (auto _ : state) {
        if (add) {
            editor->insertPlainText("x");
        } else {
            editor->textCursor().deletePreviousChar();
        }
        add = !add;
        benchmark::DoNotOptimize(tab.model->editorText().size());
    }
}
BENCHMARK(BM_TabKeyIn2MBNote)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelo
