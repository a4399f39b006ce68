#include "core/home/KeloUserShortcuts.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/UUID.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string text(const Bytes& data) {
    return std::string(data.begin(), data.end());
}

std::vector<std::string> ids(const std::vector<KeloShortcut>& list) {
    std::vector<std::string> out;
    for (const auto& shortcut : list) out.push_back(shortcut.id);
    return out;
}

KeloShortcut user(std::string id, std::string link = "https://exemplo.com") {
    return KeloShortcut{std::move(id), "Exemplo", "link", std::nullopt, *URL::parse(link)};
}

TEST(KeloShortcutsTest, BuiltInsAreFixedHTTPSLinks) {
    const auto& builtIns = KeloShortcuts::defaults();
    ASSERT_EQ(builtIns.size(), 2u);
    EXPECT_EQ(builtIns[0].id, "jogos-do-felpo");
    EXPECT_EQ(builtIns[0].title, "Jogos do Felpo");
    EXPECT_EQ(builtIns[0].iconSystemName, "gamecontroller");
    EXPECT_EQ(builtIns[0].iconAssetName, "felpo-jogo");
    EXPECT_EQ(builtIns[1].id, "reportar-bug");
    EXPECT_EQ(builtIns[1].title, "Reportar bug");
    EXPECT_EQ(builtIns[1].iconSystemName, "ladybug");
    EXPECT_EQ(builtIns[1].iconAssetName, "felpo-bug");
    for (const auto& shortcut : builtIns) {
        ASSERT_TRUE(shortcut.url) << shortcut.id;
        EXPECT_EQ(shortcut.url->scheme, "https");
        EXPECT_TRUE(shortcut.url->host.ends_with(".example")) << shortcut.url->host;
        EXPECT_TRUE(shortcut.isEnabled());
    }
    // The games site's root page; the quick report form behind its fragment.
    EXPECT_EQ(builtIns[0].url->path, "");
    EXPECT_EQ(builtIns[1].url->string().substr(builtIns[1].url->string().find('/', 8)), "/#/suporte/quick-report");
    EXPECT_EQ(KeloShortcuts::enabledCount(), 2u);
}

TEST(KeloShortcutTest, EnabledOnlyForWebLinks) {
    EXPECT_TRUE(user("u", "HTTPS://Exemplo.com").isEnabled());
    EXPECT_TRUE(user("u", "http://localhost:8080").isEnabled());
    EXPECT_FALSE(user("u", "ftp://exemplo.com").isEnabled());
    KeloShortcut noLink = user("u");
    noLink.url.reset();
    EXPECT_FALSE(noLink.isEnabled());
}

TEST(KeloUserShortcutsTest, NormalizedURL) {
    const struct {
        std::string typed;
        std::optional<std::string> url;
    } cases[] = {
        {"exemplo.com", "https://exemplo.com"},
        {"  exemplo.com/caminho?x=1\n", "https://exemplo.com/caminho?x=1"},
        {"localhost:3000", "https://localhost:3000"},
        {"http://localhost:8080/a", "http://localhost:8080/a"},
        {"HTTPS://Exemplo.COM/Caminho", "https://exemplo.com/Caminho"},
        {"http://exemplo.com", "http://exemplo.com"},
        {"sub.exemplo.com.br/#/x", "https://sub.exemplo.com.br/#/x"},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {"exemplo", std::nullopt},  // a bare word has no dot
        {"https://intranet", std::nullopt},
        {"exemplo .com", std::nullopt},  // an inner space
        {"https://exemplo.com/a b", std::nullopt},
        {"ftp://exemplo.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"mailto:ana@exemplo.com", std::nullopt},  // read as user info, which a link may not carry
        {"https://eu:senha@docs.exemplo.com", std::nullopt},
        {"banco.exemplo.com@outro.exemplo.com/x", std::nullopt},
        {"https://", std::nullopt},
        {"https://exemplo.com:99999", std::nullopt},
        {"exemplo.com/%zz", std::nullopt},
        {"café.com", std::nullopt},  // the parser takes ASCII addresses only
        {"[::1]:80", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto url = KeloUserShortcuts::normalizedURL(c.typed);
        EXPECT_EQ(url ? std::optional<std::string>(url->string()) : std::nullopt, c.url) << "typed: " << c.typed;
    }
}

TEST(KeloUserShortcutsTest, MakeChecksTheNameFirstAndCutsItTo40Characters) {
    using E = KeloShortcutInputError;
    const std::string fortyOne = std::string(40, 'a') + "b";
    // 41 accented characters, each "e" plus a combining acute: a byte cut would split one.
    std::string accented;
    for (int i = 0; i < 41; ++i) accented += "e\u0301";
    const struct {
        std::string name;
        std::string link;
        std::optional<E> error;
        std::string title;
        std::string url;
    } cases[] = {
        {"", "", E::emptyName, "", ""},
        {"   \n", "exemplo.com", E::emptyName, "", ""},
        {"Docs", "", E::emptyLink, "", ""},
        {"Docs", " \t ", E::emptyLink, "", ""},
        {"Docs", "docs", E::invalidLink, "", ""},
        {"Docs", "ftp://docs.exemplo.com", E::invalidLink, "", ""},
        {"  Docs  ", "  docs.exemplo.com  ", std::nullopt, "Docs", "https://docs.exemplo.com"},
        {fortyOne, "exemplo.com", std::nullopt, std::string(40, 'a'), "https://exemplo.com"},
        // The cut keeps a trailing blank: it is made after trimming.
        {std::string(39, 'a') + " b", "exemplo.com", std::nullopt, std::string(39, 'a') + " ", "https://exemplo.com"},
        {accented, "exemplo.com", std::nullopt, accented.substr(0, 40 * 3), "https://exemplo.com"},
    };
    for (const auto& c : cases) {
        const auto made = KeloUserShortcuts::make(c.name, c.link, "user-1");
        if (c.error) {
            ASSERT_FALSE(made) << c.name << " / " << c.link;
            EXPECT_EQ(made.error(), *c.error) << c.name << " / " << c.link;
            continue;
        }
        ASSERT_TRUE(made) << c.name << " / " << c.link;
        EXPECT_EQ(made->id, "user-1");
        EXPECT_EQ(made->title, c.title);
        EXPECT_EQ(made->iconSystemName, "link");
        EXPECT_EQ(made->iconAssetName, std::nullopt);
        ASSERT_TRUE(made->url);
        EXPECT_EQ(made->url->string(), c.url);
    }
}

TEST(KeloUserShortcutsTest, InputErrorMessages) {
    EXPECT_EQ(message(KeloShortcutInputError::emptyName), "Dê um nome ao atalho.");
    EXPECT_EQ(message(KeloShortcutInputError::emptyLink), "Cole um link.");
    EXPECT_EQ(message(KeloShortcutInputError::invalidLink), "Link inválido: use um endereço http(s) com domínio.");
    for (const auto error : allKeloShortcutInputErrors) {
        EXPECT_EQ(keloShortcutInputErrorFromString(toString(error)), error);
    }
}

TEST(KeloUserShortcutsTest, NewIDsAreUserPrefixedUUIDs) {
    const std::string a = KeloUserShortcuts::newID();
    ASSERT_TRUE(a.starts_with("user-"));
    EXPECT_TRUE(UUID::fromString(a.substr(5)).has_value());
    EXPECT_NE(a, KeloUserShortcuts::newID());
}

TEST(KeloUserShortcutsTest, AllPutsBuiltInsFirstAndIgnoresTheirIDs) {
    const std::vector<KeloShortcut> list = {user("user-a"), user("reportar-bug"), user("user-b")};
    EXPECT_EQ(ids(KeloUserShortcuts::all(list)),
              (std::vector<std::string>{"jogos-do-felpo", "reportar-bug", "user-a", "user-b"}));
    EXPECT_EQ(KeloUserShortcuts::all(list)[1], KeloShortcuts::defaults()[1]);
    EXPECT_EQ(ids(KeloUserShortcuts::all({})), (std::vector<std::string>{"jogos-do-felpo", "reportar-bug"}));
}

TEST(KeloUserShortcutsTest, RemovingAndRemovable) {
    const std::vector<KeloShortcut> list = {user("user-a"), user("user-b"), user("user-a")};
    EXPECT_EQ(ids(KeloUserShortcuts::removing("user-a", list)), std::vector<std::string>{"user-b"});
    EXPECT_EQ(KeloUserShortcuts::removing("nenhum", list), list);
    // A built-in's id removes nothing: the built-ins are not in the user's list.
    EXPECT_EQ(KeloUserShortcuts::all(KeloUserShortcuts::removing("jogos-do-felpo", list)).size(), 5u);
    for (const auto& builtIn : KeloShortcuts::defaults()) EXPECT_FALSE(KeloUserShortcuts::isRemovable(builtIn));
    EXPECT_TRUE(KeloUserShortcuts::isRemovable(user("user-a")));
}

TEST(KeloUserShortcutsTest, EncodeWritesTheCompactStoredForm) {
    KeloShortcut withPicture = user("user-b", "http://localhost:8080/x?y=1#z");
    withPicture.iconAssetName = "felpo-jogo";
    KeloShortcut noLink = user("user-c");
    noLink.url.reset();
    const auto data = KeloUserShortcuts::encode({user("user-a"), withPicture, noLink});
    ASSERT_TRUE(data);
    EXPECT_EQ(text(*data), R"([{"id":"user-a","title":"Exemplo","iconSystemName":"link","url":"https://exemplo.com"},)"
                           R"({"id":"user-b","title":"Exemplo","iconSystemName":"link","iconAssetName":"felpo-jogo",)"
                           R"("url":"http://localhost:8080/x?y=1#z"},)"
                           R"({"id":"user-c","title":"Exemplo","iconSystemName":"link"}])");
    EXPECT_EQ(text(*KeloUserShortcuts::encode({})), "[]");

    KeloShortcut broken = user("user-d");
    broken.title = "\xff\xfe";
    EXPECT_EQ(KeloUserShortcuts::encode({user("user-a"), broken}), std::nullopt);
}

TEST(KeloUserShortcutsTest, DecodeReadsWhatEncodeWrote) {
    const auto made = KeloUserShortcuts::make("Notícias", "g1.globo.com/", "user-1");
    ASSERT_TRUE(made);
    const std::vector<KeloShortcut> list = {*made, user("user-2", "http://localhost:3000")};
    EXPECT_EQ(KeloUserShortcuts::decode(KeloUserShortcuts::encode(list)), list);
    // Any key order, white space and unknown keys.
    EXPECT_EQ(KeloUserShortcuts::decode(
                  bytes(R"( [ {"url": "https://exemplo.com", "novo": 1, "iconSystemName": "link", "title": "Exemplo",)"
                        R"( "iconAssetName": null, "id": "user-a"} ] )")),
              std::vector<KeloShortcut>{user("user-a")});
}

TEST(KeloUserShortcutsTest, DecodeDropsEachBadElementAlone) {
    const std::string good = R"({"id":"user-ok","title":"Ok","iconSystemName":"link","url":"https://ok.example"})";
    const struct {
        std::string element;
        std::string reason;
    } cases[] = {
        {R"({"id":"user-x","iconSystemName":"link","url":"https://x.example"})", "falta \"title\""},
        {R"({"title":"X","iconSystemName":"link","url":"https://x.example"})", "falta \"id\""},
        {R"({"id":"user-x","title":"X","url":"https://x.example"})", "falta \"iconSystemName\""},
        {R"({"id":7,"title":"X","iconSystemName":"link","url":"https://x.example"})", "\"id\" não é texto"},
        {R"({"id":"user-x","title":null,"iconSystemName":"link","url":"https://x.example"})", "\"title\" não é texto"},
        {R"({"id":"user-x","title":"X","iconSystemName":"link","iconAssetName":3,"url":"https://x.example"})",
         "\"iconAssetName\" não é texto"},
        {R"({"id":"user-x","title":"X","iconSystemName":"link","url":["https://x.example"]})", "\"url\" não é texto"},
        {R"({"id":"user-x","title":"X","iconSystemName":"link","url":"não é link"})", "link ilegível"},
        {R"({"id":"user-x","title":"X","iconSystemName":"link","url":""})", "link ilegível"},
        {R"("user-x")", "não é um objeto"},
        {R"(null)", "não é um objeto"},
        {R"({"id":"reportar-bug","title":"X","iconSystemName":"link","url":"https://x.example"})",
         "id de um atalho embutido"},
        {R"({"id":"user-x","title":"X","iconSystemName":"link"})", "sem link"},
        {R"({"id":"user-x","title":"X","iconSystemName":"link","url":null})", "sem link"},
        {R"({"id":"user-x","title":"X","iconSystemName":"link","url":"ftp://x.example"})", "link não é http(s)"},
        {R"({"id":"user-ok","title":"Outro","iconSystemName":"link","url":"https://outro.example"})", "id repetido"},
    };
    for (const auto& c : cases) {
        DiagnosticsLog log(20, 5);
        const auto list = KeloUserShortcuts::decode(bytes("[" + good + "," + c.element + "," + good + "]"), &log);
        // The good element before it is kept, and the repeat of that one after it dropped.
        ASSERT_EQ(ids(list), std::vector<std::string>{"user-ok"}) << c.element;
        EXPECT_EQ(list[0].title, "Ok");
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 2u) << c.element;
        EXPECT_TRUE(lines[0].ends_with("[home] atalho 2 ignorado: " + c.reason)) << lines[0];
        EXPECT_TRUE(lines[1].ends_with("[home] atalho 3 ignorado: id repetido")) << lines[1];
    }
}

TEST(KeloUserShortcutsTest, OneElementWithoutTitleNoLongerEmptiesTheList) {
    const auto data = bytes(R"([{"id":"user-a","title":"A","iconSystemName":"link","url":"https://a.example"},)"
                            R"({"id":"user-b","iconSystemName":"link","url":"https://b.example"},)"
                            R"({"id":"user-c","title":"C","iconSystemName":"link","url":"https://c.example"}])");
    const auto list = KeloUserShortcuts::decode(data);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"user-a", "user-c"}));
    // So the next save keeps both.
    EXPECT_EQ(ids(KeloUserShortcuts::decode(KeloUserShortcuts::encode(list))),
              (std::vector<std::string>{"user-a", "user-c"}));
}

TEST(KeloUserShortcutsTest, DecodeKeepsTheFirstOfARepeatedIDAndLetsDroppedOnesFree) {
    const auto data = bytes(R"([{"id":"user-a","title":"sem link","iconSystemName":"link"},)"
                            R"({"id":"user-a","title":"primeiro","iconSystemName":"link","url":"https://a.example"},)"
                            R"({"id":"user-a","title":"segundo","iconSystemName":"link","url":"https://b.example"}])");
    const auto list = KeloUserShortcuts::decode(data);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "primeiro");
}

TEST(KeloUserShortcutsTest, DecodeOfUnreadableValuesGivesAnEmptyList) {
    DiagnosticsLog log(20, 5);
    EXPECT_TRUE(KeloUserShortcuts::decode(std::nullopt, &log).empty());
    EXPECT_TRUE(log.lines().empty());
    const struct {
        std::string data;
        std::string line;
    } cases[] = {
        {"", "não é JSON"},
        {"[{\"id\":", "não é JSON"},
        {"{\"id\":\"user-a\"}", "não é uma lista"},
        {"\"texto\"", "não é uma lista"},
        {"[] []", "não é JSON"},
    };
    for (const auto& c : cases) {
        log.clear();
        EXPECT_TRUE(KeloUserShortcuts::decode(bytes(c.data), &log).empty()) << c.data;
        ASSERT_EQ(log.lines().size(), 1u) << c.data;
        EXPECT_TRUE(log.lines()[0].ends_with("atalhos guardados ignorados: " + c.line)) << log.lines()[0];
    }
    log.clear();
    std::string huge = "[\"" + std::string(KeloUserShortcuts::maxStoredBytes, 'a') + "\"]";
    EXPECT_TRUE(KeloUserShortcuts::decode(bytes(huge), &log).empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].ends_with("valor grande demais"));
}

TEST(KeloUserShortcutsTest, DeepValuesSpoilOnlyTheirElement) {
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const auto data = bytes(
        R"([{"id":"user-a","title":)" + deep + R"(,"iconSystemName":"link","url":"https://a.example"},)" +
        R"({"id":"user-b","title":"B","iconSystemName":"link","extra":)" + deep + R"(,"url":"https://b.example"}])");
    EXPECT_EQ(ids(KeloUserShortcuts::decode(data)), std::vector<std::string>{"user-b"});
}

TEST(KeloUserShortcutsTest, LoadAndSaveThroughTheUserDefaults) {
    MemoryDefaults defaults;
    DefaultsDataStore store(defaults);
    EXPECT_TRUE(KeloUserShortcuts::load(store).empty());
    // A value of another type counts as nothing stored.
    defaults.set(KeloUserShortcuts::storageKey, DefaultsValue(std::string("[]")));
    EXPECT_TRUE(KeloUserShortcuts::load(store).empty());

    const auto made = KeloUserShortcuts::make("Exemplo", "exemplo.com", KeloUserShortcuts::newID());
    ASSERT_TRUE(made);
    ASSERT_TRUE(KeloUserShortcuts::save({*made}, store));
    const auto stored = defaults.data(KeloUserShortcuts::storageKey);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(text(*stored).starts_with(R"([{"id":"user-)")) << text(*stored);
    EXPECT_EQ(KeloUserShortcuts::load(store), std::vector<KeloShortcut>{*made});

    // An unencodable list writes nothing, so the stored value stays.
    KeloShortcut broken = *made;
    broken.title = "\xc3";
    EXPECT_FALSE(KeloUserShortcuts::save({broken}, store));
    EXPECT_EQ(defaults.data(KeloUserShortcuts::storageKey), stored);
}

}  // namespace
}  // namespace kelo
