/*
 * GoogleTest cases for the Home tile decisions: a table of pointer offsets for click detection,
 * the press scale and curves with and without Reduce Motion, shortcut looks and links over several
 * link forms, picture candidates including names that must be refused, and the player controls in
 * both states.
 */
#include "core/home/HomeTilePresentation.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

// Builds a user shortcut titled "Exemplo" with no link unless one is given; a given link must
// parse, because its result is dereferenced.
KeloShortcut shortcut(std::optional<std::string> link, std::optional<std::string> picture = std::nullopt) {
    KeloShortcut s{"user-a", "Exemplo", "link", std::move(picture), std::nullopt};
    if (link) s.url = *URL::parse(*link);
    return s;
}

TEST(HomeTilePresentationTest, PressesThatWanderAreNoClicks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offsets 7 and 8 sit on either side of the 8-point slop, the diagonals test the squared sum,
    // and NaN tests that an undefined distance is no click.
    const struct {
        double dx;
        double dy;
        bool click;
    } cases[] = {
        {0, 0, true},  {7, 0, true},     {0, -7, true},     {8, 0, false},
        {0, 8, false}, {5.6, 5.6, true}, {5.7, 5.7, false}, {nan, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HomeTilePresentation::isClick(c.dx, c.dy), c.click) << c.dx << "," << c.dy;
}

TEST(HomeTilePresentationTest, PressScaleAndMotion) {
    // 0.98 is tilePressedScale from KeloHomeBento.
    EXPECT_EQ(HomeTilePresentation::pressedScale(true, false), 0.98);
    EXPECT_EQ(HomeTilePresentation::pressedScale(false, false), 1.0);
    EXPECT_EQ(HomeTilePresentation::pressedScale(true, true), 1.0);  // Reduce Motion: no shrink
    EXPECT_EQ(HomeTilePresentation::pressAnimation(false).kind, MotionCurve::Kind::easeOut);
    EXPECT_EQ(HomeTilePresentation::pressAnimation(false).duration, 0.12);
    EXPECT_EQ(HomeTilePresentation::pressAnimation(true).kind, MotionCurve::Kind::none);
    EXPECT_EQ(HomeTilePresentation::controlHoverAnimation().duration, 0.12);  // even under Reduce Motion
    EXPECT_EQ(HomeTilePresentation::progressHoverAnimation(false).duration, 0.15);
    EXPECT_EQ(HomeTilePresentation::progressHoverAnimation(true).kind, MotionCurve::Kind::none);
}

TEST(HomeTilePresentationTest, ShortcutButtons) {
    // Rows cover a lower-case link, an upper-case scheme and host that must come back lower-cased
    // with the path kept, a localhost port, no link, and ftp.
    const struct {
        std::optional<std::string> link;
        bool hovering;
        HomeShortcutButtonLook look;
        std::optional<std::string> opens;
    } cases[] = {
        {"https://exemplo.com", false, {true, 1.0, false, false, "Exemplo"}, "https://exemplo.com"},
        {"https://exemplo.com", true, {true, 1.0, true, false, "Exemplo"}, "https://exemplo.com"},
        {"HTTPS://Exemplo.com/A", true, {true, 1.0, true, false, "Exemplo"}, "https://exemplo.com/A"},
        {"http://localhost:3000", false, {true, 1.0, false, false, "Exemplo"}, "http://localhost:3000"},
        // Disabled: dimmed, grey picture, no hover highlight, and a click opens nothing.
        {std::nullopt, true, {false, 0.4, false, true, "Exemplo"}, std::nullopt},
        {"ftp://exemplo.com", true, {false, 0.4, false, true, "Exemplo"}, std::nullopt},
    };
    // One shortcut feeds both shortcutButton and linkToOpen, so the look and the link are checked
    // together.
    for (const auto& c : cases) {
        const auto s = shortcut(c.link);
        EXPECT_EQ(HomeTilePresentation::shortcutButton(s, c.hovering), c.look) << c.link.value_or("none");
        EXPECT_EQ(HomeTilePresentation::linkToOpen(s), c.opens);
    }
    EXPECT_EQ(HomeTilePresentation::addShortcutOpacity(true), 1.0);
    // 0.6 is shortcutAddOpacity.
    EXPECT_EQ(HomeTilePresentation::addShortcutOpacity(false), 0.6);
}

TEST(HomeTilePresentationTest, PictureCandidates) {
    using V = std::vector<std::string>;
    // A plain name gives all four candidates, the root ones before the folder ones.
    EXPECT_EQ(HomeTilePresentation::pictureCandidates(shortcut("https://x.example", "felpo-jogo")),
              (V{"felpo-jogo.png", "felpo-jogo.svg", "Felpo/felpo-jogo.png", "Felpo/felpo-jogo.svg"}));
    // No picture name gives no candidates at all.
    EXPECT_EQ(HomeTilePresentation::pictureCandidates(shortcut("https://x.example")), V{});
    // The stored list may name anything: only plain file names are looked up.
    for (const std::string name : {"", "../felpo-jogo", "/etc/passwd", "Felpo/felpo-bug", ".hidden", "a b", "a\\b"}) {
        // Each of these fails isPlainName: it is empty, starts with a dot, or holds a slash, a
        // space or a backslash.
        EXPECT_EQ(HomeTilePresentation::pictureCandidates(shortcut("https://x.example", name)), V{}) << name;
    }
}

TEST(HomeTilePresentationTest, PlayerControls) {
    const auto paused = HomeTilePresentation::playerControls(false);
    EXPECT_EQ(paused[0], (HomeControl{"backward.fill", 13, "Anterior", "previous track"}));
    // 13 and 20 are the side and play icon sizes.
    EXPECT_EQ(paused[1], (HomeControl{"play.fill", 20, "Tocar", "playpause"}));
    EXPECT_EQ(paused[2], (HomeControl{"forward.fill", 13, "Próxima", "next track"}));
    const auto playing = HomeTilePresentation::playerControls(true);
    EXPECT_EQ(playing[1], (HomeControl{"pause.fill", 20, "Pausar", "playpause"}));
    // The previous control does not change with the playing state.
    EXPECT_EQ(playing[0], paused[0]);
}

}  // namespace
}  // namespace kelo
