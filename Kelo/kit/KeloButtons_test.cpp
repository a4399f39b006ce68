/*
 * Tests the kit's buttons (pill, icon and key buttons, all KeloHoverButton), the tab chips and
 * HoverHighlight. Each test drives widgets with synthetic enter, leave and mouse events. It then
 * runs the event loop until the animations settle and checks either hoverProgress and pressScale
 * or pixel opacities sampled from an offscreen render. The parameterised picture test builds one
 * sheet of every button in every state on a surface in each look and saves it as a PNG in the
 * artifacts directory. The hover and render helpers are shared by all the tests.
 */
#include "Kelo/kit/KeloButtons.hpp"

#include "Kelo/kit/HoverHighlight.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/TabChip.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/TestWallpaper.hpp"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Sends the event straight to the widget rather than moving the real pointer, so results don't
// depend on where the cursor is. Entering happens at the widget's centre, which serves as both the
// local and the scene position; leaving is a bare Leave event.
void hover(QWidget& widget, bool inside) {
    if (inside) {
        const QPointF centre = QRectF(widget.rect()).center();
        QEnterEvent event(centre, centre, widget.mapToGlobal(centre));
        QCoreApplication::sendEvent(&widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

// Paints the widget and its children into a transparent premultiplied image, then converts it to
// straight ARGB32. After the conversion pixelColor's alpha is the plain opacity the tests compare
// against, such as 0.10 for a resting fill.
QImage render(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(KeloPillButtonTest, HoverFillsAndPressShrinks) {
    KeloPillButton button("Ativar");
    button.resize(button.sizeHint());
    button.show();
    // x = 4 at mid-height lies inside the pill's fill and clear of the label. At rest the fill is
    // about 0.10 opaque and under hover about 0.20, the same opacities as KeloColor::fill and
    // fillHover.
    EXPECT_NEAR(render(button).pixelColor(4, button.height() / 2).alphaF(), 0.10, 0.01);

    hover(button, true);
    // 200 ms lets the hover fade reach its end, so hoverProgress is exactly 1 and not a value
    // partway through.
    testing::processEventsFor(200);
    EXPECT_EQ(button.hoverProgress(), 1);
    EXPECT_NEAR(render(button).pixelColor(4, button.height() / 2).alphaF(), 0.20, 0.01);

    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    testing::processEventsFor(150);
    // EXPECT_DOUBLE_EQ needs the press animation to finish exactly on 0.97, not merely near it.
    EXPECT_DOUBLE_EQ(button.pressScale(), 0.97);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    testing::processEventsFor(150);
    EXPECT_DOUBLE_EQ(button.pressScale(), 1);
    EXPECT_TRUE(button.isHovering());  // the fill stays until the pointer leaves
    hover(button, false);
    testing::processEventsFor(200);
    EXPECT_EQ(button.hoverProgress(), 0);
}

// With the 30-pixel button centred on (15, 15), the point (15, 2) is 13 px from the centre, within
// the radius of 15. The corner point (1, 1) is about 19.8 px away, outside it. So only the first
// click may count.
TEST(KeloIconButtonTest, NoCircleAtRestButTheWholeCircleClicks) {
    KeloIconButton button("gearshape", 30);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    button.show();
    EXPECT_EQ(render(button).pixelColor(15, 3).alpha(), 0);  // inside the circle, outside the glyph
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(15, 2));
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));  // the square's corner
    EXPECT_EQ(clicks, 1);

    hover(button, true);
    testing::processEventsFor(200);
    // Under hover the same point inside the circle takes the circle's fill of about 0.10.
    EXPECT_NEAR(render(button).pixelColor(15, 3).alphaF(), 0.10, 0.02);
}

TEST(KeloKeyButtonTest, ReduceMotionKeepsTheSizeButStillLightens) {
    QWidget root;
    // Reduce Motion is set on the root, and the key created as its child picks it up. The
    // unparented key further down keeps full motion.
    KeloEnvironment::setReduceMotion(&root, true);
    auto* key = new KeloKeyButton("7", false, &root);
    key->resize(44, 36);
    root.show();
    const double rest = render(*key).pixelColor(3, 18).alphaF();
    QTest::mousePress(key, Qt::LeftButton, {}, QPoint(22, 18));
    EXPECT_EQ(key->pressScale(), 1);
    // No events are processed after the press: under reduced motion the key must keep scale 1 yet
    // be about 0.10 more opaque at once.
    EXPECT_NEAR(render(*key).pixelColor(3, 18).alphaF() - rest, 0.10, 0.01);
    QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(22, 18));

    KeloKeyButton moving("8", true);
    moving.resize(44, 36);
    moving.show();
    QTest::mousePress(&moving, Qt::LeftButton, {}, QPoint(22, 18));
    testing::processEventsFor(150);
    // The parentless key is outside the reduced-motion root, so its press animates down to 0.96.
    EXPECT_DOUBLE_EQ(moving.pressScale(), 0.96);
    QTest::mouseRelease(&moving, Qt::LeftButton, {}, QPoint(22, 18));
}

TEST(KeloKeyButtonTest, FollowsTheSurfaceItSitsOn) {
    struct Case {
        SurfaceRendering rendering;
        bool reduceTransparency;
        bool emphasized;
        bool pressed;
        double white;  // the white layer's opacity; over the material in the material look
    };
    // Read once; the material cases expect the key's white layer composited over this alpha.
    const double material = KeloSurfacePainter::materialColor().alphaF();
    const Case cases[] = {
        {SurfaceRendering::solid, false, false, false, 0.10},
        {SurfaceRendering::solid, false, true, false, 0.22},
        {SurfaceRendering::solid, false, false, true, 0.20},
        {SurfaceRendering::solid, false, true, true, 0.32},
        {SurfaceRendering::material, false, false, false, 0.06},
        {SurfaceRendering::material, false, true, true, 0.28},
        {SurfaceRendering::liquidGlass, false, false, false, 0.06},  // the glass falls back to the material
        {SurfaceRendering::material, true, false, false, 0.10},  // Reduce Transparency: the solid look
        {SurfaceRendering::material, true, true, false, 0.22},
    };
    QWidget root;
    auto* key = new KeloKeyButton("7", false, &root);
    key->resize(44, 36);
    root.show();
    for (const Case& c : cases) {
        KeloEnvironment::setRendering(&root, c.rendering);
        KeloEnvironment::setReduceTransparency(&root, c.reduceTransparency);
        key->setEmphasized(c.emphasized);
        // setDown shows the pressed look without mouse events, so every row can be rendered
        // without a press and release.
        key->setDown(c.pressed);
        const bool solid = c.reduceTransparency || c.rendering == SurfaceRendering::solid;
        // Solid looks are checked against the white layer alone. The material look uses
        // source-over alpha, m + w·(1 − m); for example, a material alpha of 0.5 with w = 0.06
        // gives 0.5 + 0.06·0.5 = 0.53. Reduce Transparency forces the solid formula whatever the
        // rendering is.
        const double expected = solid ? c.white : material + c.white * (1 - material);
        const QColor pixel = render(*key).pixelColor(4, 18);  // inside the cap, beside the label
        // The streamed fields name the failing row: rendering as an integer, then the three flags.
        EXPECT_NEAR(pixel.alphaF(), expected, 0.01)
            << static_cast<int>(c.rendering) << c.reduceTransparency << c.emphasized << c.pressed;
    }
}

TEST(KeloKeyButtonTest, ShowsASymbolInItsLabelColour) {
    // The setting is static, so it is turned off for this render and turned back on at the end to
    // keep it from carrying into later tests.
    SymbolImage::setUseThemeIcons(false);
    KeloKeyButton key("⌫", false);
    key.resize(60, 40);
    key.setSymbol("delete.left");
    key.setLabelColor(QColor(255, 159, 10));
    key.show();
    const QImage image = render(key);
    int orange = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Counts strong orange pixels: opaque enough, red above 200 and blue below 80. The
            // label colour (255, 159, 10) meets all three. More than 20 of them shows that the
            // symbol was drawn in the label colour.
            if (pixel.alpha() > 200 && pixel.red() > 200 && pixel.blue() < 80) ++orange;
        }
    }
    EXPECT_GT(orange, 20);
    EXPECT_EQ(key.text(), "⌫") << "the title stays the text";
    SymbolImage::setUseThemeIcons(true);
}

TEST(KeloHoverButtonTest, PressesScaleUnlessMotionIsReduced) {
    struct Case {
        const char* name;
        std::function<KeloHoverButton*(QWidget*)> make;
        double scale;
    };
    // Every maker returns the common base so one loop can test them all. The icon drawn on a
    // surface is expected not to shrink at all (scale 1).
    const Case cases[] = {
        {"pill", [](QWidget* p) { return new KeloPillButton("Ativar", p); }, 0.97},
        {"icon", [](QWidget* p) { return new KeloIconButton("xmark", 30, KeloIconButton::Look::plain, p); }, 0.92},
        {"icon on a surface",
         [](QWidget* p) { return new KeloIconButton("xmark", 30, KeloIconButton::Look::surface, p); }, 1},
        {"key", [](QWidget* p) { return new KeloKeyButton("7", false, p); }, 0.96},
    };
    for (const Case& c : cases) {
        for (const bool reduceMotion : {false, true}) {
            // A fresh root for each run, so the reduce-motion setting of one pass cannot leak into
            // the next.
            QWidget root;
            KeloEnvironment::setReduceMotion(&root, reduceMotion);
            KeloHoverButton* button = c.make(&root);
            button->resize(44, 36);
            root.show();
            const QPoint centre = button->rect().center();
            // Waits for the press's end, not its nominal length: a loaded machine
            // delivers the frames late. Reduced motion must not animate at all.
            const double pressed = reduceMotion ? 1 : c.scale;
            QTest::mousePress(button, Qt::LeftButton, {}, centre);
            // Polls until the scale lands on the expected value or 5000 ms pass; the EXPECT after
            // it reports a timeout as a failure.
            if (!reduceMotion) testing::processEventsUntil([&] { return button->pressScale() == pressed; }, 5000);
            EXPECT_DOUBLE_EQ(button->pressScale(), pressed) << c.name << reduceMotion;
            QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
            if (!reduceMotion) testing::processEventsUntil([&] { return button->pressScale() == 1; }, 5000);
            EXPECT_DOUBLE_EQ(button->pressScale(), 1) << c.name << reduceMotion;
        }
    }
}

TEST(KeloHoverButtonTest, DisabledKeepsItsLookButShowsNoHoverAndTakesNoClick) {
    QWidget root;
    auto* key = new KeloKeyButton("7", true, &root);
    auto* icon = new KeloIconButton("xmark", 30, KeloIconButton::Look::plain, &root);
    key->setGeometry(0, 0, 44, 36);
    icon->setGeometry(50, 0, 30, 30);
    root.show();
    const QImage enabledKey = render(*key);
    int clicks = 0;
    QObject::connect(icon, &QAbstractButton::clicked, [&] { ++clicks; });

    key->setEnabled(false);
    icon->setEnabled(false);
    // The disabled key must render pixel-for-pixel like the enabled one.
    EXPECT_EQ(render(*key), enabledKey) << "no look of its own";
    hover(*icon, true);
    testing::processEventsFor(200);
    // Hovering a disabled button leaves hoverProgress at 0, and a click on it emits no clicked
    // signal.
    EXPECT_EQ(icon->hoverProgress(), 0);
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(clicks, 0);

    icon->setEnabled(true);
    hover(*icon, true);
    testing::processEventsFor(200);
    EXPECT_EQ(icon->hoverProgress(), 1);
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(clicks, 1);
    // Disabled under the pointer: the hover goes.
    icon->setEnabled(false);
    // No Leave event is sent here; disabling alone must bring the hover back to 0.
    testing::processEventsFor(200);
    EXPECT_EQ(icon->hoverProgress(), 0);
}

TEST(KeloHoverButtonTest, PressingOneLeavesTheFocusInTheField) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    std::vector<KeloHoverButton*> buttons = {new KeloPillButton("Ativar", &window),
                                             new KeloIconButton("xmark", 30, KeloIconButton::Look::plain, &window),
                                             new KeloKeyButton("7", false, &window)};
    for (auto* button : buttons) layout->addWidget(button);
    window.show();
    window.activateWindow();
    // ASSERT stops the test if the window never becomes active, since the focus checks below would
    // mean nothing without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setText("12345");
    field->setFocus();
    // Selects 2 characters from index 1 of "12345", that is "23". After each button click both the
    // focus and this selection must survive, so the buttons must not take focus.
    field->setSelection(1, 2);
    for (auto* button : buttons) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_TRUE(field->hasFocus()) << button->metaObject()->className();
        EXPECT_EQ(field->selectedText(), "23");
    }
}

// A sheet of every kit button in each state, on a surface in the given look.
class KeloButtonsPictures : public ::testing::TestWithParam<const char*> {};

TEST_P(KeloButtonsPictures, EveryButtonInEveryState) {
    const QString look = GetParam();
    // The column order matters: the cells are later addressed by index, with 0 normal, 1 hover, 2
    // pressed and 3 disabled.
    const char* const states[] = {"normal", "hover", "pressed", "disabled"};
    struct Row {
        const char* name;
        std::function<KeloHoverButton*(QWidget*)> make;
    };
    const Row rows[] = {
        {"pill", [](QWidget* p) { return new KeloPillButton("Ativar", p); }},
        {"icon",
         [](QWidget* p) {
             auto* b = new KeloIconButton("questionmark.circle", 28, KeloIconButton::Look::plain, p);
             b->setSymbolColor(KeloColor::secondary());
             return b;
         }},
        {"icon (surface)",
         [](QWidget* p) {
             auto* b = new KeloIconButton("gearshape", 30, KeloIconButton::Look::surface, p);
             b->setSymbolPointSize(12);
             b->setSymbolColor(KeloColor::secondary());
             b->setSymbolWeight(SymbolImage::Weight::semibold);
             return b;
         }},
        {"key", [](QWidget* p) { return new KeloKeyButton("7", false, p); }},
        {"key (emphasized)", [](QWidget* p) { return new KeloKeyButton("×", true, p); }},
        {"key (symbol)",
         [](QWidget* p) {
             auto* b = new KeloKeyButton("⌫", false, p);
             b->setSymbol("delete.left");
             return b;
         }},
    };

    SymbolImage::setUseThemeIcons(false);
    testing::TestWallpaper wallpaper;
    // Only the "reduce-transparency" look turns the flag on. It is set on the wallpaper, the
    // ancestor of every button.
    KeloEnvironment::setReduceTransparency(&wallpaper, look == "reduce-transparency");
    auto* outer = new QVBoxLayout(&wallpaper);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* surface = new KeloSurface(nullptr, &wallpaper);
    surface->setExpanded(true);
    // Both "material" and "reduce-transparency" ask for the material preference; only "solid" asks
    // for solid.
    surface->setPreference(look == "solid" ? SurfaceStylePreference::solid : SurfaceStylePreference::material);
    outer->addWidget(surface);
    auto* grid = new QGridLayout(surface);
    grid->setContentsMargins(14, 12, 14, 14);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    const auto label = [&](const QString& text) {
        auto* l = new QLabel(text, surface);
        l->setFont(keloFont(11));
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, KeloColor::tertiary());
        l->setPalette(palette);
        return l;
    };
    std::vector<std::vector<KeloHoverButton*>> cells;
    // Row 0 holds the state headings in columns 1 to 4, leaving column 0 for the row names.
    for (int column = 0; column < 4; ++column) grid->addWidget(label(states[column]), 0, column + 1, Qt::AlignCenter);
    for (int row = 0; row < static_cast<int>(std::size(rows)); ++row) {
        grid->addWidget(label(rows[row].name), row + 1, 0);
        cells.emplace_back();
        for (int column = 0; column < 4; ++column) {
            KeloHoverButton* button = rows[row].make(surface);
            // Key buttons get a fixed 64×36; the others keep their own size hints.
            if (qobject_cast<KeloKeyButton*>(button)) button->setFixedSize(64, 36);
            grid->addWidget(button, row + 1, column + 1, Qt::AlignCenter);
            cells.back().push_back(button);
        }
    }
    wallpaper.show();
    for (auto& row : cells) {
        hover(*row[1], true);
        QTest::mousePress(row[2], Qt::LeftButton, {}, row[2]->rect().center());
        row[3]->setEnabled(false);
        // The disabled cell is hovered after being disabled, so the picture shows the hover being
        // ignored.
        hover(*row[3], true);  // shows nothing
    }
    // 250 ms lets the hover fades finish before the grab.
    testing::processEventsFor(250);
    // The directory comes from the build as a macro; mkpath creates it if needed before the save.
    const QString dir = QStringLiteral(KELO_KIT_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    const QString path = dir + "/kit-buttons-" + look + ".png";
    EXPECT_TRUE(wallpaper.grab().save(path)) << path.toStdString();
    for (auto& row : cells) {
        EXPECT_GT(row[1]->hoverProgress(), 0.99);
        EXPECT_TRUE(row[2]->isDown());
        EXPECT_EQ(row[3]->hoverProgress(), 0);
        // Releases each pressed button so no press is left open when the widgets are destroyed.
        QTest::mouseRelease(row[2], Qt::LeftButton, {}, row[2]->rect().center());
    }
    SymbolImage::setUseThemeIcons(true);
}

// gtest parameter names may hold only letters, digits and underscores, so the hyphen is removed:
// "reduce-transparency" becomes "reducetransparency".
INSTANTIATE_TEST_SUITE_P(Looks, KeloButtonsPictures, ::testing::Values("solid", "material", "reduce-transparency"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(TabChipTest, SelectedChipWithoutSelectorShowsOnlyItsTitle) {
    TabChip chip("Música", "music.note", true, nullptr, false, false, nullptr);
    chip.resize(chip.sizeHint());
    chip.show();
    EXPECT_EQ(chip.selectorOpacity(), 0);
    hover(chip, true);
    testing::processEventsFor(250);
    // A selected chip gets no hover fill, so the pixel beside its edge stays fully transparent
    // even under hover.
    EXPECT_EQ(render(chip).pixelColor(3, chip.height() / 2).alpha(), 0);  // no hover fill on a selected chip

    TabChip shown("Música", "music.note", true, nullptr, false, true, nullptr);
    EXPECT_EQ(shown.selectorOpacity(), 1);
    shown.setSelected(false);
    // Deselecting fades the selector out; 300 ms lets it reach 0.
    testing::processEventsFor(300);
    EXPECT_EQ(shown.selectorOpacity(), 0);
}

TEST(TabChipTest, GrowsWithItsTitleAndClicks) {
    int clicks = 0;
    TabChip shortChip("Casa", "house.fill", false, nullptr, false, true, [&] { ++clicks; });
    TabChip longChip("Uma aba com um título bem comprido", "house.fill", false, nullptr, false, true, nullptr);
    // The width follows the title: the long title's hint is more than twice the short one's.
    EXPECT_GT(longChip.sizeHint().width(), 2 * shortChip.sizeHint().width());
    shortChip.resize(shortChip.sizeHint());
    shortChip.show();
    QTest::mouseClick(&shortChip, Qt::LeftButton, {}, shortChip.rect().center());
    EXPECT_EQ(clicks, 1);
}

TEST(TabChipTest, OneCapsuleSlidesBetweenChips) {
    QWidget strip;
    strip.resize(300, 30);
    // One selector is shared by both chips. Its capsuleRect is in the strip's coordinates and
    // matches the selected chip's geometry.
    auto* selector = new KeloTabSelectorNamespace(&strip);
    auto* first = new TabChip("Casa", "house.fill", true, selector, false, true, nullptr, &strip);
    auto* second = new TabChip("Música", "music.note", false, selector, false, true, nullptr, &strip);
    first->setGeometry(0, 0, 60, 26);
    second->setGeometry(70, 0, 80, 26);
    strip.show();
    EXPECT_EQ(selector->capsuleRect(), QRectF(0, 0, 60, 26));
    first->setSelected(false);
    second->setSelected(true);
    EXPECT_EQ(selector->capsuleRect(), QRectF(0, 0, 60, 26));  // it slides from where it was
    // The capsule then animates to the newly selected chip's geometry. The test polls with a 5000
    // ms cap instead of waiting a fixed time.
    testing::processEventsUntil([&] { return selector->capsuleRect() == QRectF(70, 0, 80, 26); }, 5000);
    EXPECT_EQ(selector->capsuleRect(), QRectF(70, 0, 80, 26));
}

TEST(HoverHighlightTest, FadesInBehindTheRow) {
    QLabel row("Linha");
    row.resize(100, 24);
    HoverHighlight* highlight = HoverHighlight::install(&row, 6);
    row.show();
    // Waits for the fade's end rather than its nominal length: a loaded machine skips frames.
    hover(row, true);
    testing::processEventsUntil([&] { return highlight->progress() == 1; }, 5000);
    EXPECT_EQ(highlight->progress(), 1);
    // (50, 2) sits near the row's top edge, where the highlight is drawn behind the label's text
    // at about 0.10 opacity.
    EXPECT_NEAR(render(row).pixelColor(50, 2).alphaF(), 0.10, 0.02);
    hover(row, false);
    testing::processEventsUntil([&] { return highlight->progress() == 0; }, 5000);
    EXPECT_EQ(highlight->progress(), 0);
}

}  // namespace
}  // namespace kelo
