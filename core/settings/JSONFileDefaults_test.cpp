/*
 * Exercises JSONFileDefaults end to end. Each test builds one or more instances on a document in a
 * per-process temporary directory, changes or reads values, and then checks the file, the
 * set-aside copies and the shared diagnostics log. Instances live in blocks, so the destructor's
 * final write finishes before the next instance reads the file; synchronize forces that write
 * without waiting out the delay. The static encode and decode pair is tested without any file, for
 * exact drop reasons and whole-document errors. Helpers build typed documents and deep nesting,
 * and find set-aside copies by their name prefix.
 */
#include "core/settings/JSONFileDefaults.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/AtomicFile.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <string>
#include <vector>

#include <set>

namespace kelo {

// Lets gtest print a DroppedValue as "key: reason" when a comparison of dropped lists fails; it
// sits in namespace kelo so argument-dependent lookup finds it.
void PrintTo(const JSONFileDefaults::DroppedValue& dropped, std::ostream* out) {
    *out << dropped.key << ": " << dropped.reason;
}

namespace {

namespace fs = std::filesystem;

class JSONFileDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes out of each other's directory, and
        // removing it first clears whatever a crashed earlier run left.
        dir_ = fs::temp_directory_path() / ("kelo-defaults-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        file_ = dir_ / "Kelo" / "defaults.json";
    }
    void TearDown() override { fs::remove_all(dir_); }

    void writeDocument(std::string_view text) {
        fs::create_directories(file_.parent_path());
        // ASSERT inside a void helper returns only from the helper, so a failed write here does
        // not stop the calling test by itself.
        ASSERT_TRUE(AtomicFile::write(file_, text));
    }

    // Matches only the "defaults.json.unreadable-" prefix, so any form of the stamp passes; the
    // directory must exist, or directory_iterator throws.
    std::vector<fs::path> setAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
            if (entry.path().filename().string().starts_with("defaults.json.unreadable-"))
                found.push_back(entry.path());
        }
        return found;
    }

    // Substring search over every logged error, so a test can check that a key or a file name
    // appears without matching the whole sanitised message.
    bool errorsMention(std::string_view text) const {
        for (const auto& line : log_.errors()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    fs::path dir_;
    fs::path file_;
    // Shared by every instance a test creates, so errors from several starts pile up until
    // log_.clear().
    DiagnosticsLog log_{200, 30};
};

// The typed form of one value nested `levels` arrays deep.
std::string nestedArrays(std::size_t levels) {
    std::string text;
    // For levels = 2 this gives {"array":[{"array":[{"int":1}]}]}: each level opens an object and
    // an array and closes them in reverse, adding two JSON levels.
    for (std::size_t i = 0; i < levels; ++i) text += R"({"array":[)";
    text += R"({"int":1})";
    for (std::size_t i = 0; i < levels; ++i) text += "]}";
    return text;
}

// Wraps the pairs in the header decode accepts (format "kelo.defaults", version 1, a values
// object); the caller passes comma-separated pairs without braces.
std::string documentWith(std::string_view values) {
    return R"({"format":"kelo.defaults","version":1,"values":{)" + std::string(values) + "}}";
}

TEST_F(JSONFileDefaultsTest, EveryTypeSurvivesARestart) {
    // A fraction that is exact in binary, so the reread date can be compared with ==.
    const Date when = *dateFromSecondsSince1970(1797254192.125);
    {
        JSONFileDefaults defaults(file_, &log_);
        defaults.set("bool", true);
        defaults.set("int", 1);
        defaults.set("double", 1.0);
        // Checked after the reread with isnan, since NaN never compares equal to itself.
        defaults.set("nan", std::nan(""));
        defaults.set("text", "ação \"aspas\"");
        defaults.set("bytes", Bytes{0, 255, 10});
        defaults.set("date", when);
        defaults.set("array", DefaultsValue::Array{"a", 2, DefaultsValue::Array{}});
        defaults.set("dict", DefaultsValue::Dictionary{{"tela#1", "pill"}, {"n", 3.5}});
        EXPECT_TRUE(defaults.synchronize());
    }
    JSONFileDefaults reread(file_, &log_);
    EXPECT_EQ(reread.object("bool"), DefaultsValue(true));
    // These two checks show the type tag survives: 1 and 1.0 would otherwise look alike in JSON.
    EXPECT_EQ(reread.object("int"), DefaultsValue(1));  // still an integer
    EXPECT_EQ(reread.object("double"), DefaultsValue(1.0));  // still a double
    EXPECT_TRUE(std::isnan(*reread.object("nan")->get<double>()));
    EXPECT_EQ(reread.string("text"), "ação \"aspas\"");
    EXPECT_EQ(reread.data("bytes"), (Bytes{0, 255, 10}));
    EXPECT_EQ(reread.date("date"), when);
    EXPECT_EQ(reread.object("array"), DefaultsValue(DefaultsValue::Array{"a", 2, DefaultsValue::Array{}}));
    EXPECT_EQ(reread.dictionary("dict")->at("n"), DefaultsValue(3.5));
    // No error line at all means no value was dropped and nothing was set aside.
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(JSONFileDefaultsTest, RemovalIsPersistedAndManyChangesCoalesce) {
    {
        JSONFileDefaults defaults(file_, &log_);
        // 1002 changes reach the destructor; the reread must see only counter's last value and no
        // "gone".
        for (int i = 0; i < 1000; ++i) defaults.set("counter", i);
        defaults.set("gone", "x");
        defaults.remove("gone");
    }  // the destructor writes what is pending
    JSONFileDefaults reread(file_, &log_);
    EXPECT_EQ(reread.integer("counter"), 999);
    EXPECT_FALSE(reread.contains("gone"));
}

// A launch sets a handful of keys, some to what they already hold: one write
// at most, and none when nothing changed.
TEST_F(JSONFileDefaultsTest, ALaunchWritesOnceAndAnUnchangedValueNotAtAll) {
    {
        JSONFileDefaults first(file_, &log_);
        first.set("kelo.shell.onboardingDone", true);
        first.set("kelo.module.order", DefaultsValue::Array{DefaultsValue("musica")});
        ASSERT_TRUE(first.synchronize());
        // Two sets in a fresh instance give exactly one write.
        EXPECT_EQ(first.writeCount(), 1);
    }
    // A 200 ms delay and a 400 ms sleep give any write the unchanged sets might have scheduled
    // time to run before the count is checked.
    JSONFileDefaults second(file_, &log_, {}, std::chrono::milliseconds(200));
    const auto before = fs::last_write_time(file_);
    second.set("kelo.shell.onboardingDone", true);  // as it was
    second.set("kelo.module.order", DefaultsValue::Array{DefaultsValue("musica")});
    // Removing a key that is absent is also no change.
    second.remove("never.there");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(second.writeCount(), 0);
    // The modification time is checked as well as the counter, so the file on disk is shown
    // untouched.
    EXPECT_EQ(fs::last_write_time(file_), before);

    second.set("a", 1);
    second.set("b", 2);
    // "a" changes twice inside the delay; the single write carries the later value, 3.
    second.set("a", 3);
    ASSERT_TRUE(second.synchronize());
    EXPECT_EQ(second.writeCount(), 1) << "changes inside the delay go out together";
    EXPECT_EQ(JSONFileDefaults(file_, &log_).integer("a"), 3);
}

TEST_F(JSONFileDefaultsTest, SynchronizeDoesNotWaitOutTheDelay) {
    // With an hour's delay, a synchronize that waited it out would block far past the one-minute
    // bound checked below.
    JSONFileDefaults defaults(file_, &log_, {}, std::chrono::hours(1));
    defaults.set("x", 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
    EXPECT_EQ(defaults.writeCount(), 1);
    EXPECT_EQ(JSONFileDefaults(file_, &log_).integer("x"), 1);
}

TEST_F(JSONFileDefaultsTest, UnreadableDocumentIsSetAsideNotOverwritten) {
    fs::create_directories(file_.parent_path());
    // Not JSON at all, so decode rejects the whole document and no value is kept.
    ASSERT_TRUE(AtomicFile::write(file_, "{ not json"));
    {
        JSONFileDefaults defaults(file_, &log_);
        EXPECT_TRUE(defaults.keys().empty());
        defaults.set("fresh", true);
    }
    // Exactly one error: the rejection; the later set and the destructor's write add none.
    ASSERT_EQ(log_.errors().size(), 1u);
    EXPECT_NE(log_.errors()[0].find("preferências ilegíveis"), std::string::npos);
    int asideCount = 0;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
        if (entry.path().filename().string().starts_with("defaults.json.unreadable-")) {
            ++asideCount;
            EXPECT_EQ(AtomicFile::read(entry.path()), "{ not json");
        }
    }
    EXPECT_EQ(asideCount, 1);
    // The value set after the bad document was moved aside now stands at the original path.
    EXPECT_TRUE(JSONFileDefaults(file_, &log_).boolValue("fresh"));

    // A second bad document within the same second gets a name of its own.
    ASSERT_TRUE(AtomicFile::write(file_, "{ also not json"));
    { JSONFileDefaults again(file_, &log_); }
    // Three distinct texts in the set below prove that no copy overwrote another, even within the
    // same second.
    ASSERT_TRUE(AtomicFile::write(file_, "[ third"));
    { JSONFileDefaults again(file_, &log_); }
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
        if (entry.path().filename().string().starts_with("defaults.json.unreadable-")) {
            kept.insert(*AtomicFile::read(entry.path()));
        }
    }
    EXPECT_EQ(kept, (std::set<std::string>{"{ not json", "{ also not json", "[ third"}));
}

// One value the reader cannot take costs that value only: the others are
// kept and written back, the original is set aside unchanged first, and the
// log names each dropped key with the reason.
TEST_F(JSONFileDefaultsTest, OneBadValueIsDroppedAloneAndTheDocumentSetAside) {
    // Good and bad values alternate in key order: b has content that does not fit its tag, d and e
    // dates out of range, f nesting far past kMaxNesting, g an integer past signed 64 bits, h an
    // unknown tag, and i one bad item; the fractional date j and the infinite double inside k are
    // kept.
    const std::string original = documentWith(
        R"("a.good":{"int":7},"b.wrongType":{"int":"x"},"c.text":{"string":"ok"},)"
        R"("d.future":{"date":10000000000},"e.past":{"date":-10000000000},"f.deep":)" +
        nestedArrays(100000) +
        R"(,"g.huge":{"int":18446744073709551615},"h.unknown":{"color":1},"i.list":{"array":[{"int":1},{"bool":2}]},)"
        R"("j.when":{"date":1797254192.5},"k.dict":{"dict":{"x":{"double":"inf"}}})");
    writeDocument(original);
    {
        JSONFileDefaults defaults(file_, &log_);
        // keys() comes back in key order, skipping every dropped key.
        EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"a.good", "c.text", "j.when", "k.dict"}));
        EXPECT_EQ(defaults.integer("a.good"), 7);
        EXPECT_EQ(defaults.date("j.when"), dateFromSecondsSince1970(1797254192.5));
        EXPECT_TRUE(std::isinf(defaults.dictionary("k.dict")->at("x").get<double>()[0]));
        EXPECT_TRUE(defaults.synchronize());
    }
    const auto aside = setAside();
    ASSERT_EQ(aside.size(), 1u);
    // The copy is byte for byte the original, dropped values included, so they can still be
    // recovered from it.
    EXPECT_EQ(AtomicFile::read(aside[0]), original);
    for (const char* key : {"b.wrongType", "d.future", "e.past", "f.deep", "g.huge", "h.unknown", "i.list"}) {
        EXPECT_TRUE(errorsMention(key)) << key;
    }
    EXPECT_FALSE(errorsMention("a.good"));
    // The error reporting the setting aside names the copy's file name.
    EXPECT_TRUE(errorsMention(aside[0].filename().string()));

    // The kept values were written back and read cleanly on the next start.
    log_.clear();
    // A second start must read the written-back document with no error and must not set aside
    // another copy.
    JSONFileDefaults reread(file_, &log_);
    EXPECT_EQ(reread.keys(), (std::vector<std::string>{"a.good", "c.text", "j.when", "k.dict"}));
    EXPECT_TRUE(log_.errors().empty());
    EXPECT_EQ(setAside().size(), 1u);
}

// A document cut short anywhere keeps every value that ends before the cut,
// drops the one the cut goes through, and never passes a shortened list or
// text off as whole.
TEST_F(JSONFileDefaultsTest, ADocumentCutShortKeepsEveryValueBeforeTheCut) {
    // Containers, a text and a date, so the cuts below pass through each kind of value.
    const DefaultsValue::Dictionary values{
        {"a", 1},
        {"b", DefaultsValue::Array{"x", "y", DefaultsValue::Array{1, 2}}},
        {"c", "texto"},
        {"d", DefaultsValue::Dictionary{{"k", 2.5}, {"l", true}}},
        {"e", *dateFromSecondsSince1970(1797254192.5)},
    };
    const std::string whole = JSONFileDefaults::encode(values);
    std::size_t keptBefore = 0;
    // Decodes every prefix of the encoded text, from empty up to one byte short of whole.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const auto decoded = JSONFileDefaults::decode(std::string_view(whole).substr(0, length));
        if (!decoded) {
            // Rejecting a prefix as a whole document is allowed only before any value was kept;
            // once a value is read, every longer prefix must still decode.
            EXPECT_EQ(keptBefore, 0u) << length;
            continue;
        }
        // Only a prefix lacking at most the final closing brace may come back without brokenOff;
        // anything shorter must say it breaks off.
        ASSERT_TRUE(decoded->brokenOff || length >= whole.find_last_of('}')) << length;
        // No kept value may differ from the original: a shortened array or text must be dropped,
        // not kept.
        for (const auto& [key, value] : decoded->values) EXPECT_EQ(value, values.at(key)) << key << " at " << length;
        // The kept count never shrinks as the prefix grows, and by the end all five values are
        // kept.
        EXPECT_GE(decoded->values.size(), keptBefore) << length;
        keptBefore = decoded->values.size();
    }
    EXPECT_EQ(keptBefore, values.size());

    // At start: the values before the cut stay, the one cut through is named, the file is set aside.
    const std::string cut = whole.substr(0, whole.find("\"x\"") + 3);
    // The cut falls just after "x", the first item of b's array, so a is whole and b is cut
    // through.
    writeDocument(cut);
    {
        JSONFileDefaults defaults(file_, &log_);
        EXPECT_EQ(defaults.keys(), std::vector<std::string>{"a"});
        EXPECT_TRUE(defaults.synchronize());
    }
    // The log names the key the cut runs through and why it was dropped.
    EXPECT_TRUE(errorsMention(R"("b" (o texto quebra no meio do valor))"));
    EXPECT_TRUE(errorsMention("defaults.json quebra no meio (JSON inválido perto do byte"));
    ASSERT_EQ(setAside().size(), 1u);
    EXPECT_EQ(AtomicFile::read(setAside()[0]), cut);
    EXPECT_EQ(JSONFileDefaults(file_, &log_).integer("a"), 1);
}

// Documents no start may choke on: each is set aside whole, never thrown out
// of the constructor, never read as something else.
TEST_F(JSONFileDefaultsTest, HostileDocumentsAreSetAsideWhole) {
    // Each fails a different whole-document check: a non-string format, an oversized integer
    // version, a version written as a double, values as an array, text cut inside the format,
    // 100000 open brackets, and bytes that are not JSON.
    const std::vector<std::string> documents = {
        R"({"format":1})",
        R"({"format":"kelo.defaults","version":4294967297,"values":{"k":{"int":1}}})",
        R"({"format":"kelo.defaults","version":1.0,"values":{"k":{"int":1}}})",
        R"({"format":"kelo.defaults","version":1,"values":[]})",
        R"({"format":"kelo.def)",  // cut short before it shows it is ours
        std::string(100000, '['),
        "\xff\xfe",
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.substr(0, 80));
        // Each document starts from an empty directory, so setAside() counts only this document's
        // copy.
        fs::remove_all(dir_);
        writeDocument(document);
        log_.clear();
        JSONFileDefaults defaults(file_, &log_);
        EXPECT_TRUE(defaults.keys().empty());
        ASSERT_EQ(setAside().size(), 1u);
        EXPECT_EQ(AtomicFile::read(setAside()[0]), document);
        // With no value kept, nothing is written back: the original path stays absent.
        EXPECT_FALSE(fs::exists(file_));
        EXPECT_TRUE(errorsMention("preferências ilegíveis"));
    }
}

// A document deeper than the reader goes, or bigger than any settings file,
// is unreadable; the nesting that once overflowed the stack is one of them.
TEST_F(JSONFileDefaultsTest, SizeAndNestingAreBounded) {
    // The deep value is dropped alone and the value after it is still read, so the reader skips
    // past the deep text instead of giving up the document.
    writeDocument(documentWith(R"("deep":)" + nestedArrays(17450) + R"(,"kept":{"bool":true})"));
    {
        JSONFileDefaults defaults(file_, &log_);
        EXPECT_TRUE(defaults.boolValue("kept"));
        EXPECT_FALSE(defaults.contains("deep"));
    }
    // Nesting within the bound is read and written back as it was.
    fs::remove_all(dir_);
    // 20 levels make 40 JSON levels plus the document's own, within kMaxNesting; setting another
    // key forces a rewrite, which must keep the nested value.
    writeDocument(documentWith(R"("nested":)" + nestedArrays(20)));
    {
        JSONFileDefaults defaults(file_, &log_);
        ASSERT_TRUE(defaults.contains("nested"));
        defaults.set("touch", 1);
    }
    EXPECT_TRUE(JSONFileDefaults(file_, &log_).contains("nested"));

    // Past the size bound: set aside without being parsed, even when valid.
    fs::remove_all(dir_);
    // 9 << 20 bytes of text exceed kMaxDocumentBytes (2 << 20), so the document is set aside
    // without decoding, though it is valid JSON.
    const std::string big = documentWith(R"("k":{"string":")" + std::string(9u << 20, 'x') + R"("})");
    writeDocument(big);
    log_.clear();
    JSONFileDefaults defaults(file_, &log_);
    EXPECT_TRUE(defaults.keys().empty());
    ASSERT_EQ(setAside().size(), 1u);
    // The copy's size equals the whole original's.
    EXPECT_EQ(fs::file_size(setAside()[0]), big.size());
}

// A kill in the middle of a write leaves the temporary behind; the next start removes it.
TEST_F(JSONFileDefaultsTest, StaleTemporariesOfTheDocumentAreRemovedAtStart) {
    writeDocument(documentWith(R"("k":{"int":1})"));
    // Shaped like a temporary of the document: a leading dot, the document's name and a suffix;
    // "other" has the same shape for another name and must survive.
    const fs::path stale = file_.parent_path() / ".defaults.json.Ab12Cd";
    const fs::path other = file_.parent_path() / ".other.json.Ab12Cd";
    ASSERT_TRUE(AtomicFile::write(stale, std::string(1000, 'x')));
    ASSERT_TRUE(AtomicFile::write(other, "keep"));
    JSONFileDefaults defaults(file_, &log_);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(defaults.integer("k"), 1);
}

TEST_F(JSONFileDefaultsTest, DecodeRejectsForeignOrDamagedDocuments) {
    // An empty dictionary encodes to a document decode accepts.
    EXPECT_TRUE(JSONFileDefaults::decode(JSONFileDefaults::encode({})));
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"[]", "não é um objeto JSON"},
        {"{}", "o formato não é kelo.defaults"},
        {R"({"format":1})", "o formato não é kelo.defaults"},
        {R"({"format":"other","version":1,"values":{}})", "o formato não é kelo.defaults"},
        {R"({"format":"kelo.defaults","values":{}})", "versão ausente ou inválida"},
        {R"({"format":"kelo.defaults","version":"1","values":{}})", "versão ausente ou inválida"},
        {R"({"format":"kelo.defaults","version":18446744073709551615,"values":{}})", "versão ausente ou inválida"},
        {R"({"format":"kelo.defaults","version":99,"values":{}})", "versão 99 é mais nova que a lida aqui (1)"},
        {R"({"format":"kelo.defaults","version":1})", "sem a lista de valores"},
        {R"({"format":"kelo.defaults","vers)", "JSON inválido perto do byte 32"},
        {R"({"format":"kelo.defaults","version":1,"values")", "JSON inválido perto do byte 47"},
    };
    // Reasons are compared as exact strings, so rewording one in decode breaks this test.
    for (const auto& [document, reason] : documents) {
        const auto decoded = JSONFileDefaults::decode(document);
        ASSERT_FALSE(decoded) << document;
        EXPECT_EQ(decoded.error(), reason) << document;
    }
    // Whitespace and key order do not matter.
    EXPECT_TRUE(
        JSONFileDefaults::decode(R"({ "values" : { "k" : { "int" : 1 } }, "version":1, "format":"kelo.defaults" })"));
}

TEST_F(JSONFileDefaultsTest, DecodeDropsEachBadValueWithItsReason) {
    // One value per drop reason; g's reason is prefixed with the item index, h's with each key on
    // the way down, and j, 40 levels deep, makes 80 JSON levels, past 64.
    const auto decoded = JSONFileDefaults::decode(documentWith(
        R"("a":{"int":"x"},"b":{"data":"%%%"},"c":{"bool":true,"int":1},"d":{"int":1},"e":{"int":9223372036854775808},)"
        R"("f":{"date":1e10},"g":{"array":[{"int":1},{"int":1.5}]},"h":{"dict":{"x":{"dict":{"y":[]}}}},"i":{"x":1},)"
        R"("j":)" +
        nestedArrays(40)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->values, (DefaultsValue::Dictionary{{"d", 1}}));
    // Dropped values come out in key order, each with its own reason.
    EXPECT_EQ(decoded->dropped, (std::vector<JSONFileDefaults::DroppedValue>{
                                    {"a", R"(conteúdo não serve para o tipo "int")"},
                                    {"b", "base64 inválido"},
                                    {"c", "não é um valor com tipo"},
                                    {"e", "inteiro fora do intervalo de 64 bits"},
                                    {"f", "data fora do intervalo (anos 1677 a 2262)"},
                                    {"g", R"(item 1: conteúdo não serve para o tipo "int")"},
                                    {"h", R"(chave "x": chave "y": não é um valor com tipo)"},
                                    {"i", R"(tipo desconhecido "x")"},
                                    {"j", "aninhado além de 64 níveis"},
                                }));
}

// Before the diagnostics log forwards to the system log, the errors found at
// start reach it through the sink; once it forwards, not twice.
TEST_F(JSONFileDefaultsTest, ErrorsReachTheSystemLogOnce) {
    std::vector<std::string> system;
    const auto sink = [&system](std::string_view category, std::string_view message) {
        system.push_back(std::string(category) + ": " + std::string(message));
    };
    // The raw string holds a JSON \n escape, so the key contains a newline, which reaches the sink
    // as a space.
    writeDocument(documentWith(R"("kept":{"int":1},"bad\nkey":{"int":"x"})"));
    { JSONFileDefaults defaults(file_, &log_, sink); }
    // Two messages reach the sink, the dropped value and the set-aside notice, and both are also
    // in log_.
    ASSERT_EQ(system.size(), 2u);
    EXPECT_EQ(system[0],
              R"(ajustes: valor descartado de defaults.json: "bad key" (conteúdo não serve para o tipo "int"))");
    EXPECT_TRUE(system[1].starts_with("ajustes: preferências com 1 valor(es) ilegível(is) em ")) << system[1];
    EXPECT_EQ(log_.errors().size(), 2u);

    system.clear();
    // With a sink installed, the log forwards to the system log itself, so the class's sink must
    // stay silent while the error still lands in log_.
    log_.setSink([](const std::string&, const std::string&, bool) {});
    // A lone brace fails as a whole document, giving the "preferências ilegíveis" error checked
    // below.
    writeDocument("{");
    { JSONFileDefaults defaults(file_, &log_, sink); }
    EXPECT_TRUE(system.empty());
    EXPECT_TRUE(errorsMention("preferências ilegíveis"));
}

}  // namespace
}  // namespace kelo
