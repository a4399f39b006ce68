/*
 * Tests SymbolImage and the glyph tables with GoogleTest. With theme icons turned off by the
 * fixture, each name in kUsedNames must come from a drawn glyph and ink a 48-pixel pixmap in the
 * asked colour. Unknown names must still draw, heavier weights must ink more, and a symbol drawn
 * through the kept-picture path must match one painted on another thread. The glyph tables are
 * checked for unique names, a sheet of glyphs is saved for people to look at, and only the theme
 * test runs with the theme on.
 */
#include "Kelo/kit/SymbolImage.hpp"

#include "Kelo/kit/SymbolGlyphs.hpp"
#include "Kelo/kit/testing/ImageDifference.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <set>
#include <string>
#include <thread>

namespace kelo {
namespace {

// Pixels that carry the symbol's colour.
int inkedPixels(const QPixmap& pixmap, const QColor& color) {
    // Converting to non-premultiplied ARGB32 makes partly transparent pixels report their true
    // colour rather than one scaled by alpha.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only pixels more than half opaque are counted, and only their red and green are
            // checked against the colour, within 2.
            if (pixel.alpha() > 128) {
                EXPECT_NEAR(pixel.red(), color.red(), 2);
                EXPECT_NEAR(pixel.green(), color.green(), 2);
                ++count;
            }
        }
    }
    return count;
}

// The names the island, the kit, the shell and the calculator draw.
const char* const kUsedNames[] = {
    "gearshape",
    "music.note",
    "timer",
    "calendar",
    "cup.and.saucer.fill",
    "cup.and.saucer",
    "hand.raised",
    "bubble.left.and.bubble.right",
    "gauge",
    "square.stack.3d.up.slash",
    "house.fill",
    "doc.on.clipboard",
    "note.text",
    "plus.forwardslash.minus",
    "safari",
    "bolt.fill",
    "magnifyingglass",
    "exclamationmark.triangle.fill",
    "xmark.circle.fill",
    "checkmark",
    "trash",
    "pause.fill",
    "play.fill",
    "forward.fill",
    "backward.fill",
    "forward.end.fill",
    // The Pomodoro tab's reset and speaker buttons.
    "arrow.counterclockwise",
    "speaker.wave.2.fill",
    "speaker.slash",
    "lock.fill",
    "tray",
    "square.and.pencil",
    "arrow.up.arrow.down",
    "text.cursor",
    "folder",
    "exclamationmark.triangle",
    "clock.arrow.circlepath",
    "questionmark.circle",
    "exclamationmark.circle.fill",
    "info.circle",
    "square.grid.3x3",
    "doc.on.doc",
    "delete.left",
    "lock.shield",
    "exclamationmark.lock",
    "pause.circle",
    "pin.slash",
    "waveform",
    "music.quarternote.3",
    "dot.radiowaves.left.and.right",
    "square.grid.2x2",
    "bubble.left.and.text.bubble.right",
    "link",
    // The Agenda tab's states, banner and rows.
    "calendar.badge.plus",
    "hourglass",
    "lock.slash",
    "lock.trianglebadge.exclamationmark",
    "calendar.badge.checkmark",
    "video.fill",
    "arrow.up.right.square",
};

class SymbolImageTest : public ::testing::Test {
protected:
    // The theme is turned off for each fixture test and back on afterwards, so tests outside the
    // fixture, such as the theme test, see the default.
    void SetUp() override { SymbolImage::setUseThemeIcons(false); }
    void TearDown() override { SymbolImage::setUseThemeIcons(true); }
};

TEST_F(SymbolImageTest, EveryUsedSymbolHasADrawnGlyph) {
    const QColor coral(255, 138, 101);
    for (const char* name : kUsedNames) {
        EXPECT_TRUE(SymbolImage::hasDrawnGlyph(name)) << name;
        EXPECT_EQ(SymbolImage::origin(name), SymbolImage::Origin::drawn) << name;
        // Side 24 at ratio 2 must give a 48-pixel pixmap that reports ratio 2 and has more than 60
        // coral pixels.
        const QPixmap pixmap = SymbolImage::pixmap(name, 24, coral, 2);
        EXPECT_EQ(pixmap.size(), QSize(48, 48));
        EXPECT_EQ(pixmap.devicePixelRatio(), 2);
        EXPECT_GT(inkedPixels(pixmap, coral), 60) << name;
    }
}

// Only the first row of a name is ever drawn: a second one, in any family, is dead.
TEST(SymbolGlyphsTest, EachNameIsDrawnByOneRowOnly) {
    std::set<std::string, std::less<>> names;
    for (const auto family : SymbolGlyphs::families()) {
        for (const SymbolGlyphs::Entry& entry : family) {
            // emplace's second is false for a name already seen, in this family or an earlier one.
            // find must return this row's maker, which it would not for a second row with the same
            // name.
            EXPECT_TRUE(names.emplace(entry.name).second) << entry.name;
            EXPECT_NE(entry.make, nullptr) << entry.name;
            EXPECT_EQ(SymbolGlyphs::find(entry.name), entry.make) << entry.name;
        }
    }
    EXPECT_EQ(SymbolGlyphs::find("no.such.symbol"), nullptr);
}

// A sheet of the drawn glyphs, large, with their names: to look at, not compared.
TEST_F(SymbolImageTest, PictureOfTheDrawnGlyphs) {
    constexpr int cell = 156;
    constexpr int columns = 6;
    const int count = static_cast<int>(std::size(kUsedNames));
    // Rows round up, so 7 names in 6 columns give 2 rows.
    QImage sheet(columns * cell, (count + columns - 1) / columns * cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(24, 24, 28));
    QPainter painter(&sheet);
    painter.setPen(QColor(255, 255, 255, 150));
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    for (int i = 0; i < count; ++i) {
        const QPointF origin((i % columns) * cell, (i / columns) * cell);
        SymbolImage::paint(painter, QRectF(origin + QPointF(34, 14), QSizeF(64, 64)), kUsedNames[i], Qt::white,
                           SymbolImage::Weight::medium);
        // The size the calculator's tool buttons use, beside nothing else, to judge legibility.
        SymbolImage::paint(painter, QRectF(origin + QPointF(58, 86), QSizeF(16, 16)), kUsedNames[i], Qt::white,
                           SymbolImage::Weight::medium);
        painter.drawText(QRectF(origin + QPointF(2, 108), QSizeF(cell - 4, 20)), Qt::AlignCenter, kUsedNames[i]);
    }
    painter.end();
    const QString dir = QStringLiteral(KELO_KIT_ARTIFACTS_DIR);
    // mkpath creates the artifacts folder if it is absent, so the save can succeed.
    QDir().mkpath(dir);
    EXPECT_TRUE(sheet.save(dir + "/symbols-drawn.png"));
}

// A symbol drawn from its kept picture is what its paths paint, at whole and
// part-pixel places, in each colour and weight: a picture filed without one of
// them would stand in for another symbol's. Off the GUI thread the paths are
// painted, which gives the reference.
TEST_F(SymbolImageTest, AKeptPictureDrawsWhatThePathsPaint) {
    using SymbolImage::Weight;
    const QColor coral(255, 138, 101);
    struct Case {
        const char* name;
        QRectF box;
        QColor color;
        Weight weight;
    };
    // The gear cases differ only in colour or weight, so a kept picture filed without either would
    // be drawn for the wrong case. The fractional boxes place symbols at part-pixel positions.
    const Case cases[] = {
        {"gearshape", QRectF(3, 4, 16, 16), Qt::white, Weight::regular},
        {"gearshape", QRectF(3, 4, 16, 16), coral, Weight::regular},
        {"gearshape", QRectF(3, 4, 16, 16), coral, Weight::semibold},
        {"music.note", QRectF(2.5, 3.25, 18, 18), Qt::white, Weight::medium},
        {"calendar", QRectF(0.3, 0.7, 13.4, 13.4), coral, Weight::medium},
    };
    const auto draw = [](const Case& c) {
        QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 30, 40));
        QPainter painter(&image);
        SymbolImage::paint(painter, c.box, c.name, c.color, c.weight);
        return image;
    };
    for (const Case& c : cases) {
        QImage reference;
        // The reference is drawn on its own thread and joined at once, so it is ready before any
        // comparison.
        std::thread([&] { reference = draw(c); }).join();
        // The first pass may file the picture and the second draws from it. In both passes the
        // largest difference from the reference must be at most 1.
        for (const char* pass : {"kept now", "kept before"}) {
            const testing::ImageDifference d = testing::imageDifference(draw(c), reference);
            EXPECT_LE(d.largest, 1) << c.name << " " << c.color.name().toStdString() << " " << pass << " at "
                                    << d.where.x() << "," << d.where.y();
        }
    }
}

TEST_F(SymbolImageTest, AnUnknownNameStillDrawsSomething) {
    EXPECT_EQ(SymbolImage::origin("no.such.symbol"), SymbolImage::Origin::placeholder);
    EXPECT_GT(inkedPixels(SymbolImage::pixmap("no.such.symbol", 24, Qt::white), Qt::white), 30);
    // An empty name also falls to the placeholder. At 12 pixels the bar drops to 5 inked pixels.
    EXPECT_GT(inkedPixels(SymbolImage::pixmap("", 12, Qt::white), Qt::white), 5);
}

TEST_F(SymbolImageTest, HeavierWeightsInkMore) {
    const int regular = inkedPixels(SymbolImage::pixmap("calendar", 24, Qt::white, 2), Qt::white);
    const int semibold =
        inkedPixels(SymbolImage::pixmap("calendar", 24, Qt::white, 2, SymbolImage::Weight::semibold), Qt::white);
    EXPECT_GT(semibold, regular);
}

// This test is outside the fixture, so theme icons are on and whatever theme the machine has is
// used.
TEST(SymbolImageThemeTest, ThemeIconsAreTintedAndNeverMissing) {
    EXPECT_TRUE(SymbolImage::themeNames("gearshape").contains("preferences-system-symbolic"));
    // This name has no theme entry, so it can only come from its drawn glyph.
    EXPECT_TRUE(SymbolImage::themeNames("cup.and.saucer.fill").isEmpty());
    // Whatever the machine's theme holds, every used symbol gives ink in the asked colour.
    for (const char* name : kUsedNames) {
        EXPECT_NE(SymbolImage::origin(name), SymbolImage::Origin::placeholder) << name;
        // The bar is lower than the drawn-glyph test's 60, since here the picture may be a theme
        // icon.
        EXPECT_GT(inkedPixels(SymbolImage::pixmap(name, 24, Qt::white, 2), Qt::white), 40) << name;
    }
}

}  // namespace
}  // namespace kelo
