/*
 * Tests what one history row shows. The tests cover leading square choices, the joined facts line,
 * the missing-file state, buttons, the context menu and the cut preview. A fixed now and a helper
 * that dates entries five minutes earlier make the age text repeatable.
 */
#include "core/clipboard/ClipboardRowPresentation.hpp"

#include "core/text/RelativeDateFormatter.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A fixed instant keeps the relative age identical on every run.
const Date now = Date{} + std::chrono::seconds(1714572309);

// Every entry is unpinned, last copied five minutes before now, with a random id, so ids never
// matter in these checks.
ClipboardItem entry(ClipboardContent content, ClipboardOrigin origin = ClipboardOrigin::copy,
                    std::optional<std::string> app = std::nullopt) {
    return ClipboardItem(UUID::random(), std::move(content), now - std::chrono::minutes(5), std::nullopt,
                         std::move(app), false, origin);
}

TEST(ClipboardRowPresentationTest, LeadingSquare) {
    using K = ClipboardRowLeading::Kind;
    // Surrounding whitespace still yields a swatch. The middle component is 128/255, and the
    // symbol remains text.alignleft.
    const auto colour = entry(ClipboardContent::text(" #ff8000\n"));
    EXPECT_EQ(ClipboardRowPresentation::leading(colour, false),
              (ClipboardRowLeading{K::swatch, ColorComponents{1.0, 0.5019607843137255, 0.0}, "text.alignleft"}));
    EXPECT_EQ(ClipboardRowPresentation::leading(entry(ClipboardContent::text("https://kelo.app")), false),
              (ClipboardRowLeading{K::symbol, std::nullopt, "link"}));
    // A 0×0 image: the hasThumbnail flag alone decides between thumbnail and the photo symbol.
    const auto image = entry(ClipboardContent::image(ImageDescriptor{"00", 0, 0, 1, "00.img", "00.thumb"}));
    EXPECT_EQ(ClipboardRowPresentation::leading(image, true).kind, K::thumbnail);
    EXPECT_EQ(ClipboardRowPresentation::leading(image, false), (ClipboardRowLeading{K::symbol, std::nullopt, "photo"}));
    // Before videoInfo is set the file entry is plain doc; setting it switches the symbol to film.
    auto video = entry(ClipboardContent::files({"/v/a.mp4"}));
    EXPECT_EQ(ClipboardRowPresentation::symbolName(video), "doc");
    video.videoInfo = ClipboardVideoInfo{"a.mp4", 5242880, 5, std::nullopt};
    EXPECT_EQ(ClipboardRowPresentation::leading(video, false).symbol, "film");
}

TEST(ClipboardRowPresentationTest, FactsLine) {
    // The expected age comes from the same formatter, so the test does not depend on the exact
    // wording of five minutes.
    const text::RelativeDateFormatter ages("pt_BR", "UTC");
    const std::string age = ages.localizedString(now - std::chrono::minutes(5), now);
    ASSERT_FALSE(age.empty());
    const std::string dot = " \u00b7 ";

    // An ordinary copy without an app name shows only the age, so the copy origin adds no label
    // here.
    EXPECT_EQ(ClipboardRowPresentation::metaText(entry(ClipboardContent::text("a")), false, now, ages), age);
    EXPECT_EQ(ClipboardRowPresentation::metaText(entry(ClipboardContent::text("a"), ClipboardOrigin::copy, "Firefox"),
                                                 false, now, ages),
              "Firefox" + dot + age);
    // The screenshot origin label "print" replaces the app name "ignorado".
    const auto shot = entry(ClipboardContent::image(ImageDescriptor{"00", 1920, 1080, 9, "00.img", {}}),
                            ClipboardOrigin::screenshot, "ignorado");
    EXPECT_EQ(ClipboardRowPresentation::metaText(shot, false, now, ages), "print" + dot + "1920\u00d71080" + dot + age);
    // Zero width omits the size part, leaving just the age.
    const auto empty = entry(ClipboardContent::image(ImageDescriptor{"00", 0, 0, 9, "00.img", {}}));
    EXPECT_EQ(ClipboardRowPresentation::metaText(empty, false, now, ages), age);

    // A recording shows its label, video size and duration, age and a copy count of 3.
    auto video = entry(ClipboardContent::files({"/v/a.mp4"}), ClipboardOrigin::recording);
    video.videoInfo = ClipboardVideoInfo{"a.mp4", 5242880, 5, std::nullopt};
    video.copyCount = 3;
    EXPECT_EQ(ClipboardRowPresentation::metaText(video, false, now, ages),
              "gravação" + dot + "5,0 MB" + dot + "0:05" + dot + age + dot + "3\u00d7");
    // With every file missing, the message takes the place of the video facts while the other
    // parts stay.
    EXPECT_EQ(ClipboardRowPresentation::metaText(video, true, now, ages),
              "gravação" + dot + "arquivo não encontrado" + dot + age + dot + "3\u00d7");
}

TEST(ClipboardRowPresentationTest, MissingFilesAndButtons) {
    EXPECT_EQ(ClipboardRowPresentation::opacity(true), 0.5);
    EXPECT_EQ(ClipboardRowPresentation::opacity(false), 1.0);
    // Unpinned with files missing: Copiar and Colar are off, and Fixar and Apagar stay on.
    const auto menu = ClipboardRowPresentation::contextMenu(false, true);
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[0], (ClipboardRowMenuItem{"Copiar", false}));
    EXPECT_EQ(menu[1], (ClipboardRowMenuItem{"Colar", false}));
    EXPECT_EQ(menu[2], (ClipboardRowMenuItem{"Fixar", true}));
    EXPECT_TRUE(menu[3].isDivider());
    EXPECT_EQ(menu[4], (ClipboardRowMenuItem{"Apagar", true}));
    EXPECT_EQ(ClipboardRowPresentation::contextMenu(true, false)[2].title, "Desafixar");
    EXPECT_TRUE(ClipboardRowPresentation::contextMenu(true, false)[0].enabled);

    // Not hovered and not pinned: both buttons are hidden, but the unpinned symbol and tooltip are
    // still filled.
    EXPECT_EQ(ClipboardRowPresentation::buttons(false, false),
              (ClipboardRowButtons{false, false, "pin", false, "Fixar (não expira)"}));
    EXPECT_EQ(ClipboardRowPresentation::buttons(true, false),
              (ClipboardRowButtons{true, true, "pin", false, "Fixar (não expira)"}));
    // A pinned entry keeps its orange pin when the pointer leaves.
    EXPECT_EQ(ClipboardRowPresentation::buttons(false, true),
              (ClipboardRowButtons{true, false, "pin.fill", true, "Desafixar"}));
    // Under Reduce Motion there is no animation duration at all.
    EXPECT_EQ(ClipboardRowPresentation::copiedAnimation(false), 0.12);
    EXPECT_EQ(ClipboardRowPresentation::copiedAnimation(true), std::nullopt);
}

// 300 characters are cut to 159 plus an ellipsis, 160 in all, matching previewMaxLength.
TEST(ClipboardRowPresentationTest, PreviewIsCut) {
    const auto long_ = entry(ClipboardContent::text(std::string(300, 'x')));
    EXPECT_EQ(ClipboardRowPresentation::preview(long_), std::string(159, 'x') + "\u2026");
}

}  // namespace
}  // namespace kelo
