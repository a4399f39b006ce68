// The shortcut store over the user defaults: what it reads, what it keeps of
// a damaged list, and the stored form another program can read back.
#include "Kelo/home/KeloShortcutStore.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/home/KeloUserShortcuts.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/Defaults.hpp"
#include "core/settings/JSONFileDefaults.hpp"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <string>

namespace kelo {
namespace {

// Raw bytes of a text, for writing stored values directly.
Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// EXPECT_TRUE records a failure but lets the test continue to the dereference.
KeloShortcut made(std::string_view name, std::string_view link, std::string id) {
    auto made = KeloUserShortcuts::make(name, link, std::move(id));
    EXPECT_TRUE(made.hasValue());
    return *made;
}

// Runs a shell command and returns its standard output, read in chunks of up to 255 characters;
// the output is empty if the pipe cannot be opened.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    return out;
}

// Seeds the defaults with a six-element list in which only the first element is valid; the store
// must keep exactly that one.
TEST(KeloShortcutStore, ReadsOnceKeepsTheGoodElementsAndSavesOnlyWhenAsked) {
    MemoryDefaults defaults;
    DefaultsDataStore data(defaults);
    // One good element among a nameless one, a built-in id, an ftp link, no link and a repeat.
    data.storeData(bytes(R"([{"id":"user-1","title":"Um","iconSystemName":"link","url":"https://um.example"},)"
                         R"({"id":"user-2","iconSystemName":"link","url":"https://dois.example"},)"
                         R"({"id":"reportar-bug","title":"B","iconSystemName":"link","url":"https://b.example"},)"
                         R"({"id":"user-3","title":"F","iconSystemName":"link","url":"ftp://f.example"},)"
                         R"({"id":"user-4","title":"Sem","iconSystemName":"link"},)"
                         R"({"id":"user-1","title":"De novo","iconSystemName":"link","url":"https://x.example"}])"),
                   KeloUserShortcuts::storageKey);
    // The log's clock always returns a default Date, so its lines do not depend on the time.
    DiagnosticsLog log(50, 10, [] { return Date{}; });
    KeloShortcutStore store(defaults, &log);
    ASSERT_EQ(store.user().size(), 1u);
    EXPECT_EQ(store.user()[0].title, "Um");
    // At least one log line must have been written for the dropped elements.
    EXPECT_FALSE(log.lines().empty()) << "the nameless element is dropped with a line";

    // Changes stay in memory until save().
    QSignalSpy changed(&store, &KeloShortcutStore::userChanged);
    auto list = store.user();
    list.push_back(made("Dois", "dois.example", "user-2"));
    store.setUser(list);
    // Setting an equal list a second time must not emit, so the count stays at 1.
    store.setUser(list);
    EXPECT_EQ(changed.count(), 1);
    // Before save() the stored value is untouched: decoding it still yields only the one good
    // element.
    EXPECT_EQ(KeloUserShortcuts::decode(data.storedData(KeloUserShortcuts::storageKey)).size(), 1u);
    ASSERT_TRUE(store.save());
    // After save() the stored value decodes to exactly the in-memory list.
    EXPECT_EQ(KeloUserShortcuts::decode(data.storedData(KeloUserShortcuts::storageKey)), list);

    // A store made later reads what was saved.
    KeloShortcutStore again(defaults);
    // A store built later over the same defaults reads the saved list, because loading happens in
    // the constructor.
    EXPECT_EQ(again.user(), list);
}

// Three cases: no value stored, unparsable JSON, and a JSON object instead of an array. Each gives
// an empty list, and loading leaves the stored bytes as they were.
TEST(KeloShortcutStore, UnreadableOrMissingValuesGiveAnEmptyListAndStayUntilTheNextSave) {
    for (const std::optional<std::string>& stored : {std::optional<std::string>(), std::optional<std::string>("{"),
                                                     std::optional<std::string>(R"({"id":"user-1"})")}) {
        MemoryDefaults defaults;
        DefaultsDataStore data(defaults);
        if (stored) data.storeData(bytes(*stored), KeloUserShortcuts::storageKey);
        KeloShortcutStore store(defaults);
        EXPECT_TRUE(store.user().empty());
        // Reading must not rewrite the stored value.
        if (stored) { EXPECT_EQ(data.storedData(KeloUserShortcuts::storageKey), bytes(*stored)); }
    }
    // A value that is not data counts as none.
    MemoryDefaults defaults;
    // A plain string under the key, not data.
    defaults.set(std::string(KeloUserShortcuts::storageKey), std::string("texto"));
    KeloShortcutStore store(defaults);
    EXPECT_TRUE(store.user().empty());
}

// Writes through file-backed defaults, then checks the file with an external python3 script and
// reads it back.
TEST(KeloShortcutStore, TheSettingsFileHoldsTheListAsBase64JSONThatOtherProgramsRead) {
    QTemporaryDir folder;
    const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "defaults.json";
    {
        // Scoped so the defaults and the store are destroyed before the file is read;
        // synchronize() must succeed for the file to hold the value.
        JSONFileDefaults defaults(file, nullptr);
        KeloShortcutStore store(defaults);
        store.setUser({made("  Exemplo  ", "exemplo.com", KeloUserShortcuts::newID())});
        ASSERT_TRUE(store.save());
        ASSERT_TRUE(defaults.synchronize());
    }
    // The script walks the slot for the first dictionary whose only key is 'data', base64-decodes
    // that value, parses it as JSON and prints the count, the first URL, whether the id starts
    // with 'user-', and the title.
    const std::string script =
        "import json,base64,sys\n"
        "doc=json.load(open(sys.argv[1]))\n"
        "def find(v):\n"
        "  if isinstance(v,dict):\n"
        "    if 'data' in v and len(v)==1: return v['data']\n"
        "    for x in v.values():\n"
        "      r=find(x)\n"
        "      if r is not None: return r\n"
        "  return None\n"
        "slot=doc['values']['kelo.shortcuts.user.v1']\n"
        "items=json.loads(base64.b64decode(find(slot)))\n"
        "print(len(items), items[0]['url'], items[0]['id'].startswith('user-'), items[0]['title'])\n";
    const std::filesystem::path py = std::filesystem::path(folder.path().toStdString()) / "read.py";
    FILE* out = std::fopen(py.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(script.c_str(), out);
    std::fclose(out);
    // Both paths are single-quoted for the shell; python3 must be on the PATH.
    EXPECT_EQ(run("python3 '" + py.string() + "' '" + file.string() + "'"), "1 https://exemplo.com True Exemplo\n");

    // And the program reads its own file back.
    JSONFileDefaults defaults(file, nullptr);
    // The same file read back by a fresh store gives the one saved shortcut.
    KeloShortcutStore store(defaults);
    ASSERT_EQ(store.user().size(), 1u);
    EXPECT_EQ(store.user()[0].url->string(), "https://exemplo.com");
}

}  // namespace
}  // namespace kelo
