#include "core/settings/JSONFileDefaults.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/AtomicFile.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class JSONFileDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kelo-defaults-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        file_ = dir_ / "Kelo" / "defaults.json";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    fs::path file_;
    DiagnosticsLog log_{200, 30};
};

TEST_F(JSONFileDefaultsTest, EveryTypeSurvivesARestart) {
    const Date when = *dateFromSecondsSince1970(1797254192.125);
    {
        JSONFileDefaults defaults(file_, &log_);
        defaults.set("bool", true);
        defaults.set("int", 1);
        defaults.set("double", 1.0);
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
    EXPECT_EQ(reread.object("int"), DefaultsValue(1));  // still an integer
    EXPECT_EQ(reread.object("double"), DefaultsValue(1.0));  // still a double
    EXPECT_TRUE(std::isnan(*reread.object("nan")->get<double>()));
    EXPECT_EQ(reread.string("text"), "ação \"aspas\"");
    EXPECT_EQ(reread.data("bytes"), (Bytes{0, 255, 10}));
    EXPECT_EQ(reread.date("date"), when);
    EXPECT_EQ(reread.object("array"), DefaultsValue(DefaultsValue::Array{"a", 2, DefaultsValue::Array{}}));
    EXPECT_EQ(reread.dictionary("dict")->at("n"), DefaultsValue(3.5));
    EXPECT_TRUE(log_.errors().empty());
}

TEST_F(JSONFileDefaultsTest, RemovalIsPersistedAndManyChangesCoalesce) {
    {
        JSONFileDefaults defaults(file_, &log_);
        for (int i = 0; i < 1000; ++i) defaults.set("counter", i);
        defaults.set("gone", "x");
        defaults.remove("gone");
    }  // the destructor writes what is pending
    JSONFileDefaults reread(file_, &log_);
    EXPECT_EQ(reread.integer("counter"), 999);
    EXPECT_FALSE(reread.contains("gone"));
}

TEST_F(JSONFileDefaultsTest, UnreadableDocumentIsSetAsideNotOverwritten) {
    fs::create_directories(file_.parent_path());
    ASSERT_TRUE(AtomicFile::write(file_, "{ not json"));
    {
        JSONFileDefaults defaults(file_, &log_);
        EXPECT_TRUE(defaults.keys().empty());
        defaults.set("fresh", true);
    }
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
    EXPECT_TRUE(JSONFileDefaults(file_, &log_).boolValue("fresh"));

    // A second bad document within the same second gets a name of its own.
    ASSERT_TRUE(AtomicFile::write(file_, "{ also not json"));
    { JSONFileDefaults again(file_, &log_); }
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

TEST_F(JSONFileDefaultsTest, DecodeRejectsForeignOrDamagedDocuments) {
    EXPECT_TRUE(JSONFileDefaults::decode(JSONFileDefaults::encode({})));
    for (const char* bad : {"[]", "{}", R"({"format":"other","version":1,"values":{}})",
                            R"({"format":"kelo.defaults","version":99,"values":{}})",
                            R"({"format":"kelo.defaults","version":1,"values":{"k":{"int":"x"}}})",
                            R"({"format":"kelo.defaults","version":1,"values":{"k":{"data":"%%%"}}})",
                            R"({"format":"kelo.defaults","version":1,"values":{"k":{"bool":true,"int":1}}})"}) {
        EXPECT_FALSE(JSONFileDefaults::decode(bad)) << bad;
    }
    // Whitespace and key order do not matter.
    EXPECT_TRUE(
        JSONFileDefaults::decode(R"({ "values" : { "k" : { "int" : 1 } }, "version":1, "format":"kelo.defaults" })"));
}

}  // namespace
}  // namespace kelo
