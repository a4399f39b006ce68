/*
 * Tests the capture pipeline piece by piece: name classification, prefix matching with word
 * boundaries, size settling, the PNG end check, and then `CaptureWatchState` over a run of ticks.
 * The state tests rebuild a folder listing between ticks and supply file ends through
 * `Folder::reader`. They check what each tick returns and the pending, existing, delivered and
 * given-up counters.
 */
#include "core/clipboard/CaptureWatchState.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kelo {
namespace {

TEST(CaptureFileClassifierTest, ByName) {
    using K = CaptureKind;
    const struct {
        const char* name;
        std::optional<K> kind;
    } cases[] = {
        {".Screenshot 2024.png", std::nullopt},
        {"Screenshot.png.part", std::nullopt},
        {"Screenshot.tmp", std::nullopt},
        {"Screenshot~", std::nullopt},
        {"Screenshot.PNG", K::screenshot},
        {"Screen Recording.MOV", K::recording},
        {"Screenshot.pdf", std::nullopt},
        {"Screenshot", std::nullopt},
        {"a.jpeg", K::screenshot},
        {"Screenshot.PART", std::nullopt},  // the name checks are case-sensitive; PART is no image either
        {"x.Tmp.gif", K::screenshot},
    };
    // The failure message names the case, since every case runs through the same assertion.
    for (const auto& c : cases) EXPECT_EQ(CaptureFileClassifier::classify(c.name), c.kind) << c.name;
    EXPECT_TRUE(CaptureFileClassifier::looksSystemGenerated("Captura de tela 1.png"));
    EXPECT_FALSE(CaptureFileClassifier::looksSystemGenerated("screenshot.png"));
}

// Each case runs the full `match`, so the extension must also fit the prefix family. "Screen
// Recording 1.png" and "Screenshot 1.mov" give no kind for that reason.
TEST(CaptureNameMatcherTest, PrefixesWithABoundary) {
    using K = CaptureKind;
    const std::optional<std::string> none;
    const struct {
        std::string name;
        std::optional<std::string> custom;
        std::optional<K> kind;
    } cases[] = {
        {"Screenshot 2024-05-01 at 10.00.00.png", none, K::screenshot},
        {"screenshot.png", none, K::screenshot},
        {"Captura de tela 2024-05-01.png", none, K::screenshot},
        {"Screenshots.png", none, std::nullopt},
        // Linux tools: GNOME, KDE Spectacle, Xfce.
        {"Screenshot from 2024-05-01 10-00-00.png", none, K::screenshot},
        {"Screenshot_20240501_100000.png", none, K::screenshot},
        {"Captura de tela de 2024-05-01 10-00-00.png", none, K::screenshot},
        {"Screenshot\u202f1.png", none, K::screenshot},
        {"Screen Shot\u00a01.jpg", none, K::screenshot},
        {"Gravação de tela 2024-05-01.mov", none, K::recording},
        {"Grava\u0063\u0327a\u0303o de Tela 1.mp4", none, K::recording},  // decomposed letters
        {"Screen Recording 1.png", none, std::nullopt},
        {"Screenshot 1.mov", none, std::nullopt},
        {"Captura 01.png", "Captura", K::screenshot},
        {"Captura01.png", "Captura", std::nullopt},
        {"Captura 01.mov", "Captura", std::nullopt},
        {"Captura 01.png", "   ", std::nullopt},
        {"Captura 01.png", "", std::nullopt},
        {"Screenshot\u0301 1.png", none, std::nullopt},  // a mark on the prefix's last letter
    };
    for (const auto& c : cases) EXPECT_EQ(CaptureNameMatcher::match(c.name, c.custom), c.kind) << c.name;
}

// Shows that settling needs two equal sizes in a row. A size of 0 never settles, and `forget`
// erases the earlier size, so the next look starts over.
TEST(FileSettleTrackerTest, TwoLooksWithTheSamePositiveSize) {
    FileSettleTracker tracker;
    EXPECT_FALSE(tracker.isSettled("a", 1000));
    EXPECT_FALSE(tracker.isSettled("a", 1200));
    EXPECT_TRUE(tracker.isSettled("a", 1200));
    EXPECT_FALSE(tracker.isSettled("z", 0));
    EXPECT_FALSE(tracker.isSettled("z", 0));
    tracker.forget("a");
    EXPECT_FALSE(tracker.isSettled("a", 1200));
}

TEST(CaptureSettleCheckTest, APNGEndsWithIEND) {
    const Bytes iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    const Bytes whole = {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(CaptureSettleCheck::endsComplete("Screenshot.png", iend));
    EXPECT_TRUE(CaptureSettleCheck::endsComplete("Screenshot.PNG", whole));
    // Dropping one byte from either buffer moves the last 12 bytes off the end chunk, so the check
    // fails.
    EXPECT_FALSE(CaptureSettleCheck::endsComplete("Screenshot.png", Bytes(iend.begin(), iend.end() - 1)));
    EXPECT_FALSE(CaptureSettleCheck::endsComplete("Screenshot.png", Bytes(whole.begin(), whole.end() - 1)));
    EXPECT_FALSE(CaptureSettleCheck::endsComplete("Screenshot.png", {}));
    // Other formats are judged by their size alone.
    EXPECT_TRUE(CaptureSettleCheck::endsComplete("Screenshot.jpg", {}));
    EXPECT_FALSE(CaptureSettleCheck::needsEndCheck("Screen Recording.mov"));
}

// A fake folder: names, sizes and file ends.
struct Folder {
    std::vector<CaptureEntry> listing;
    std::map<std::string, Bytes> tails;

    // The lambda captures `this`, so the reader sees later changes to `tails` but must not outlive
    // the `Folder`. The requested count is ignored and the whole stored tail is returned.
    CaptureWatchState::TailReader reader() const {
        return [this](const std::string& name, std::size_t) -> std::optional<Bytes> {
            const auto found = tails.find(name);
            if (found == tails.end()) return std::nullopt;
            return found->second;
        };
    }
};

const Bytes iendTail = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

TEST(CaptureWatchStateTest, NewCaptureIsReadyOnceItsSizeHolds) {
    CaptureWatchState state(600, std::nullopt);
    state.seed({"old.png", "Screenshot velho.png"});
    EXPECT_EQ(state.existingCount(), 2u);
    Folder folder;
    folder.listing = {{"Screenshot velho.png", 50}, {"Screenshot 1.jpg", 1000}, {"notas.txt", 10}};
    // First look: "Screenshot velho.png" was seeded and "notas.txt" has no known extension, so
    // only the jpg becomes pending, with its size 1000 recorded.
    EXPECT_TRUE(state.tick(folder.listing, folder.reader()).empty());
    EXPECT_EQ(state.pendingCount(), 1u);
    folder.listing[1].size = 1200;  // still growing: the comparison starts again
    EXPECT_TRUE(state.tick(folder.listing, folder.reader()).empty());
    // The file present at seed time that grows is never returned.
    folder.listing[0].size = 70;
    // Third look: the jpg is 1200 twice in a row and needs no end check, so it is delivered. The
    // grown seeded file stays excluded.
    const auto ready = state.tick(folder.listing, folder.reader());
    EXPECT_EQ(ready, (std::vector<CaptureReady>{{"Screenshot 1.jpg", CaptureKind::screenshot}}));
    EXPECT_EQ(state.pendingCount(), 0u);
    EXPECT_EQ(state.deliveredCount(), 1);
    // The jpg is now handled, so a further look returns nothing.
    EXPECT_TRUE(state.tick(folder.listing, folder.reader()).empty());
}

TEST(CaptureWatchStateTest, TruncatedPNGIsHeldBack) {
    CaptureWatchState state(600, std::nullopt);
    state.seed({});
    Folder folder;
    folder.listing = {{"Screenshot 2.png", 4096}};
    folder.tails["Screenshot 2.png"] = Bytes(12, 0x41);  // the writer paused mid-file
    // The size holds from the second look on, but the tail is not the end chunk, so the file stays
    // pending through the third look.
    EXPECT_TRUE(state.tick(folder.listing, folder.reader()).empty());
    EXPECT_TRUE(state.tick(folder.listing, folder.reader()).empty());
    EXPECT_TRUE(state.tick(folder.listing, folder.reader()).empty());
    EXPECT_EQ(state.pendingCount(), 1u);
    folder.listing[0].size = 5000;
    folder.tails["Screenshot 2.png"] = iendTail;
    // The size changed, so this look cannot settle even though the tail is now correct.
    EXPECT_TRUE(state.tick(folder.listing, folder.reader()).empty());  // new size: one more look
    EXPECT_EQ(state.tick(folder.listing, folder.reader()).size(), 1u);
    // Without a way to read its end, a PNG never counts as whole.
    CaptureWatchState blind(3, std::nullopt);
    blind.seed({});
    // With a limit of 3: look 1 has no earlier size, look 2 settles by size but has no reader, and
    // look 3 reaches the limit and gives up.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(blind.tick(folder.listing).empty());
    EXPECT_EQ(blind.gaveUpCount(), 1);
}

TEST(CaptureWatchStateTest, GiveUpAfterMaxTicks) {
    CaptureWatchState once(1, std::nullopt);
    EXPECT_EQ(once.maxTicks(), 1);
    once.seed({});
    // The first look cannot settle, and a limit of 1 gives up at once.
    EXPECT_TRUE(once.tick({{"Screenshot.gif", 10}}).empty());
    EXPECT_EQ(once.gaveUpCount(), 1);
    EXPECT_EQ(once.pendingCount(), 0u);
    EXPECT_TRUE(once.tick({{"Screenshot.gif", 10}}).empty());  // handled stays handled
    // A limit of 0 is clamped to 1.
    EXPECT_EQ(CaptureWatchState(0, std::nullopt).maxTicks(), 1);

    CaptureWatchState zero(600, std::nullopt);
    zero.seed({});
    // A size of 0 never settles, so the file stays pending for 599 looks and is given up on the
    // 600th.
    for (int i = 0; i < 599; ++i) EXPECT_TRUE(zero.tick({{"Screenshot.gif", 0}}).empty());
    EXPECT_EQ(zero.pendingCount(), 1u);
    EXPECT_TRUE(zero.tick({{"Screenshot.gif", 0}}).empty());
    EXPECT_EQ(zero.gaveUpCount(), 1);
}

TEST(CaptureWatchStateTest, DeletedWhilePendingIsForgotten) {
    CaptureWatchState state(600, std::nullopt);
    state.seed({"Screenshot a.gif"});
    // "Screenshot a.gif" is not in this listing, so it leaves the existing set.
    state.tick({{"Screenshot b.gif", 10}});
    // An empty listing prunes everything, including the pending "Screenshot b.gif" and its settle
    // size.
    state.tick({});
    EXPECT_EQ(state.pendingCount(), 0u);
    EXPECT_EQ(state.existingCount(), 0u);
    // Back under the same names: both are new candidates, counted from 1.
    EXPECT_TRUE(state.tick({{"Screenshot a.gif", 10}, {"Screenshot b.gif", 10}}).empty());
    // Both names are on their second look with the same size, so both are delivered, in listing
    // order.
    const auto ready = state.tick({{"Screenshot a.gif", 10}, {"Screenshot b.gif", 10}});
    EXPECT_EQ(ready, (std::vector<CaptureReady>{{"Screenshot a.gif", CaptureKind::screenshot},
                                                {"Screenshot b.gif", CaptureKind::screenshot}}));
}

TEST(CaptureWatchStateTest, RecordingsAndCustomPrefix) {
    CaptureWatchState state(600, std::string("Tela"));
    state.seed({});
    const std::vector<CaptureEntry> listing = {{"Tela 1.png", 5}, {"Screen Recording 1.mov", 9}, {"Tela 2.mov", 9}};
    Folder folder;
    folder.tails["Tela 1.png"] = iendTail;
    // "Tela 2.mov" never matches, because the custom prefix applies only to images.
    state.tick(listing, folder.reader());
    // "Tela 1.png" passes its end check through the reader, and the recording needs none, so both
    // arrive on this second look.
    const auto ready = state.tick(listing, folder.reader());
    EXPECT_EQ(ready, (std::vector<CaptureReady>{{"Tela 1.png", CaptureKind::screenshot},
                                                {"Screen Recording 1.mov", CaptureKind::recording}}));
}

}  // namespace
}  // namespace kelo
