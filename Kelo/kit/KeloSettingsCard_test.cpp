/*
 * Tests cards and the settings page. The fill is checked for each mix of rendering and Reduce
 * Transparency by reading pixels over a black backdrop. Other cases cover the layout with and
 * without a title, help that elides to one line against warnings that wrap, a saved picture of
 * both looks, and wheel events that leave unfocused controls alone. Each case builds its own
 * Backdrop, and the card reads its environment through its parents.
 */
#include "Kelo/kit/KeloSettingsCard.hpp"

#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

namespace kelo {
namespace {

// A black stand-in for the settings surface, with the environment a card reads.
class Backdrop final : public QWidget {
public:
    // The environment is set on the backdrop so every card inside inherits it.
    Backdrop(SurfaceRendering rendering, bool reduceTransparency) {
        KeloEnvironment::setRendering(this, rendering);
        KeloEnvironment::setReduceTransparency(this, reduceTransparency);
    }

protected:
    // Black underneath means white at opacity a composites to a red channel of about a.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

// Makes a card holding one help line inside the backdrop. It then processes events so layout and
// paint are done before anything is measured.
KeloSettingsCard* cardWithText(Backdrop& backdrop, std::optional<std::string> title) {
    auto* layout = new QHBoxLayout(&backdrop);
    auto* card = new KeloSettingsCard(std::move(title), nullptr, &backdrop);
    card->add(new KeloSettingsHelp("Uma opção"));
    layout->addWidget(card);
    backdrop.resize(320, 120);
    backdrop.show();
    QApplication::processEvents();
    return card;
}

TEST(KeloSettingsCardTest, TheBodyIsFilledAtOneTenthWhenFlatAndSixHundredthsOverMaterial) {
    struct Case {
        SurfaceRendering rendering;
        bool reduceTransparency;
        double fill;
    };
    // Solid rendering or Reduce Transparency each give 0.1. Only material or liquid glass without
    // it give 0.06.
    const Case cases[] = {
        {SurfaceRendering::solid, false, 0.1},        {SurfaceRendering::solid, true, 0.1},
        {SurfaceRendering::material, true, 0.1},      {SurfaceRendering::material, false, 0.06},
        {SurfaceRendering::liquidGlass, false, 0.06},
    };
    for (const Case& c : cases) {
        Backdrop backdrop(c.rendering, c.reduceTransparency);
        KeloSettingsCard* card = cardWithText(backdrop, "Casca");
        EXPECT_DOUBLE_EQ(card->fillOpacity(), c.fill);
        // White at the fill's opacity over black, in the body's bottom padding.
        const QImage image = backdrop.grab().toImage();
        // Body geometry is relative to the card; shifting it by the card's position puts it in
        // backdrop coordinates.
        const QRect body = card->body()->geometry().translated(card->pos());
        // 3 pixels above the body's bottom falls in its 12-pixel bottom padding, where no text can
        // cover the pixel.
        const QColor pixel = image.pixelColor(body.center().x(), body.bottom() - 3);
        // The rendering and flag are streamed out so a failure names its case.
        EXPECT_NEAR(pixel.redF(), c.fill, 0.01) << static_cast<int>(c.rendering) << c.reduceTransparency;
        // The title lies outside the filled body.
        const QColor aboveBody = image.pixelColor(body.center().x(), card->pos().y() + 1);
        EXPECT_EQ(aboveBody, QColor(Qt::black));
    }
    // The rendering changing around a card refills it.
    Backdrop backdrop(SurfaceRendering::material, false);
    KeloSettingsCard* card = cardWithText(backdrop, std::nullopt);
    // fillOpacity reads the environment live, so the new rendering shows with no rebuild.
    KeloEnvironment::setRendering(&backdrop, SurfaceRendering::solid);
    EXPECT_DOUBLE_EQ(card->fillOpacity(), 0.1);
}

TEST(KeloSettingsCardTest, ACardWithoutTitleIsOnlyItsBody) {
    Backdrop backdrop(SurfaceRendering::solid, false);
    KeloSettingsCard* untitled = cardWithText(backdrop, std::nullopt);
    EXPECT_EQ(untitled->titleLabel(), nullptr);
    // With no title, the body starts at the card's top edge.
    EXPECT_EQ(untitled->body()->geometry().top(), 0) << "no gap above the body";
    Backdrop other(SurfaceRendering::solid, false);
    KeloSettingsCard* titled = cardWithText(other, "Aparência");
    ASSERT_NE(titled->titleLabel(), nullptr);
    // bottom() is inclusive, so +1 gives the first row under the title, and +6 adds the layout
    // spacing. A title ending at 15 puts the body at 22.
    EXPECT_EQ(titled->body()->geometry().top(), titled->titleLabel()->geometry().bottom() + 1 + 6);
    // content() is set by add() even when the constructor got no content.
    EXPECT_NE(titled->content(), nullptr);
}

TEST(KeloSettingsCardTest, HelpKeepsToOneLineAndAWarningWraps) {
    std::string longText;
    // Sixty repeats make a text far wider than the 360-pixel backdrop.
    for (int i = 0; i < 60; ++i) longText += "palavra ";
    Backdrop backdrop(SurfaceRendering::solid, false);
    auto* layout = new QHBoxLayout(&backdrop);
    auto* card = new KeloSettingsCard("Sistema", nullptr, &backdrop);
    auto* help = new KeloSettingsHelp("Uma linha " + longText);
    auto* warning = new KeloSettingsWarning("Um aviso " + longText);
    auto* shortWarning = new KeloSettingsWarning("Curto");
    card->add(help);
    card->add(warning);
    card->add(shortWarning);
    layout->addWidget(card);
    backdrop.resize(360, 400);
    backdrop.show();
    QApplication::processEvents();
    EXPECT_TRUE(help->isElided());
    EXPECT_FALSE(help->toolTip().isEmpty()) << "the whole text in the tooltip";
    // One line of the font, with 2 pixels of slack.
    EXPECT_LE(help->sizeHint().height(), help->fontMetrics().height() + 2) << "one line";
    // Over three lines tall at its own width shows that the warning wraps.
    EXPECT_GT(warning->heightForWidth(warning->width()), 3 * warning->fontMetrics().height()) << "wraps";
    // A short warning stays on one line.
    EXPECT_LE(shortWarning->heightForWidth(shortWarning->width()), shortWarning->fontMetrics().height() + 2);
    // QColor::name() leaves out alpha, so only the RGB of the warning's text colour is compared.
    EXPECT_EQ(warning->palette().color(QPalette::WindowText).name(), QColor(255, 159, 10).name());
}

// Both looks side by side over the black surface, for review.
TEST(KeloSettingsCardTest, PictureOfFlatAndMaterialCards) {
    QWidget sheet;
    auto* row = new QHBoxLayout(&sheet);
    row->setContentsMargins(0, 0, 0, 0);
    // One backdrop with solid rendering and one with material, side by side. Each holds a page
    // with a titled card and an untitled one.
    for (auto [rendering, name] : {std::pair{SurfaceRendering::solid, "Plano (preto sólido): 0,1"},
                                   std::pair{SurfaceRendering::material, "Sobre material: 0,06"}}) {
        auto* backdrop = new Backdrop(rendering, false);
        auto* page = new KeloSettingsPage(backdrop);
        auto* fill = new QHBoxLayout(backdrop);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(page);
        auto* card = new KeloSettingsCard(name);
        card->add(new KeloSettingsHelp("Uma legenda de ajuda numa linha só, cortada quando não cabe na largura."));
        card->add(new KeloSettingsWarning("Um aviso em laranja, que quebra a linha quando é longo demais para a "
                                          "largura do cartão."));
        page->add(card);
        page->add(new KeloSettingsCard(std::nullopt, new KeloSettingsHelp("Cartão sem título")));
        row->addWidget(backdrop);
    }
    sheet.resize(820, 300);
    sheet.show();
    QApplication::processEvents();
    // The folder comes from a compile-time macro, and mkpath creates it when missing.
    const QString dir = QStringLiteral(KELO_SETTINGS_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(sheet.grab().save(dir + "/cards-flat-and-material.png"));
}

// A wheel turned while scrolling the page must not change a control the user
// never chose; a control with the keyboard takes it as before.
TEST(KeloSettingsPageTest, AWheelOverAnUnfocusedControlLeavesItsValue) {
    KeloSettingsPage page;
    page.resize(300, 200);
    auto* combo = new QComboBox;
    combo->addItems({"um", "dois", "tres"});
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(50);
    page.add(combo);
    page.add(slider);
    page.show();
    // A wheel must not give it the focus either (a drop-down's default).
    EXPECT_NE(combo->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    const auto wheel = [](QWidget* target) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        // An angle delta of −120 is one notch downward. The event is sent straight to the control,
        // so the test does not depend on the pointer's position.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(combo);
    wheel(slider);
    // Neither control moves while it lacks focus.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(slider->value(), 50);
    combo->setFocus();
    // A window that is not active cannot grant focus, so in that case the focused half of the test
    // is skipped.
    ASSERT_TRUE(combo->hasFocus() || !page.isActiveWindow());
    if (combo->hasFocus()) {
        // With focus, one notch down moves to the next item, index 1.
        wheel(combo);
        EXPECT_EQ(combo->currentIndex(), 1);
    }
}

}  // namespace
}  // namespace kelo
