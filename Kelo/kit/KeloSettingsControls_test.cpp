#include "Kelo/kit/KeloSettingsControls.hpp"

#include "Kelo/kit/KeloColor.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <QImage>
#include <QPushButton>

namespace kelo {
namespace {

// The brightest grey of a picture: the title's, on the dark page.
int brightest(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) most = std::max(most, qGray(image.pixel(x, y)));
    }
    return most;
}

TEST(KeloSettingsButtonTest, EachStateReadsAsItselfOnTheDarkPage) {
    struct Case {
        const char* name;
        bool enabled;
        bool isDefault;
        int brightestAtLeast;
        int brightestBelow;
    };
    const Case cases[] = {
        {"enabled", true, false, 230, 256},
        // Dimmed as the pages' other disabled controls, not the primary white.
        {"disabled", false, false, 0, 160},
        {"default", true, true, 230, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.setStyleSheet("background: black;");
        QPushButton* button = keloSettingsButton("Restaurar padrão", &page);
        button->setEnabled(c.enabled);
        button->setDefault(c.isDefault);
        button->adjustSize();
        const QImage picture = button->grab().toImage();
        const int most = brightest(picture);
        EXPECT_GE(most, c.brightestAtLeast);
        EXPECT_LT(most, c.brightestBelow);
        // The fill beside the title: the accent only on the row's default.
        const QColor fill = picture.pixelColor(3, picture.height() / 2);
        const QColor accent = KeloColor::accent();
        const bool isAccent = std::abs(fill.red() - accent.red()) <= 2 &&
                              std::abs(fill.green() - accent.green()) <= 2 &&
                              std::abs(fill.blue() - accent.blue()) <= 2;
        EXPECT_EQ(isAccent, c.isDefault) << fill.name().toStdString();
    }
}

}  // namespace
}  // namespace kelo
