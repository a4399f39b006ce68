/*
 * Google Test cases that build PermissionGuideView with a Recorder, whose Actions log each
 * callback, then find child labels and buttons by their text and click them with QTest. The cases
 * cover the default guide, the two held-back switches, commands mode and pane buttons. A second
 * anonymous-namespace block reuses Recorder to render the guide's sheet and the placeholder
 * settings window. It measures contrast from relative luminance and saves screenshots under
 * KELO_SCREENSHOT_DIR.
 */
#include "Kelo/settings/PermissionGuideView.hpp"

#include "core/app/PermissionGuideCatalog.hpp"

#include "Kelo/kit/KeloSettingsCard.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace kelo {
namespace {

// findChildren searches recursively; the exact QStringList comparisons rely on the order in which
// it returns the buttons.
QStringList buttonTexts(const QWidget& view) {
    QStringList out;
    for (auto* b : view.findChildren<QPushButton*>()) out << b->text();
    return out;
}

// Returns the first button whose text matches exactly, or null; callers that click it assert
// first.
QPushButton* buttonNamed(const QWidget& view, const QString& text) {
    for (auto* b : view.findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

// Includes hidden and empty labels, such as the copy feedback label before any click.
QStringList labelTexts(const QWidget& view) {
    QStringList out;
    for (auto* l : view.findChildren<QLabel*>()) out << l->text();
    return out;
}

// openPane and openAddress both append to panes, so one vector shows a click on either kind of
// button.
struct Recorder {
    int restarts = 0;
    std::vector<std::string> copied, panes;
    // The lambdas capture this, so the Recorder must outlive every view built from these actions.
    // Only canOpenPanes is set here; callers change the other flags on the copy they get.
    PermissionGuideView::Actions actions(bool panesExist) {
        PermissionGuideView::Actions a;
        a.restart = [this] { ++restarts; };
        a.copy = [this](const std::string& c) { copied.push_back(c); };
        a.openPane = [this](const std::string& anchor) { panes.push_back(anchor); };
        a.openAddress = [this](const std::string& address) { panes.push_back(address); };
        a.canOpenPanes = panesExist;
        return a;
    }
};

// Without commands or panes: three visible entries and three numbered steps, with restart as the
// only button.
TEST(PermissionGuideViewTest, AsTheSettingsWindowShowsIt) {
    Recorder rec;
    PermissionGuideView view(false, rec.actions(false));
    // Intro, three entries, the two notes and the troubleshooting card.
    EXPECT_EQ(view.findChildren<KeloSettingsCard*>().size(), 7);
    const auto labels = labelTexts(view);
    EXPECT_TRUE(labels.contains("Acessibilidade"));
    EXPECT_TRUE(labels.contains("Automação (Spotify e Música)"));
    EXPECT_TRUE(labels.contains("Arquivos e Pastas"));
    EXPECT_FALSE(labels.contains("Calendários"));
    EXPECT_TRUE(labels.contains("• Colar como texto simples (o Kelo aperta Ctrl+V por você)"));
    // Counts labels that open with "1. ", "2. " or "3. " and requires no "4. ": three steps
    // without commands.
    int numbered = 0;
    for (const auto& l : labels) {
        if (l.startsWith("1. ") || l.startsWith("2. ") || l.startsWith("3. ")) ++numbered;
        EXPECT_FALSE(l.startsWith("4. "));
    }
    EXPECT_EQ(numbered, 3);
    // No settings panes here: the restart button is the only one.
    EXPECT_EQ(buttonTexts(view), QStringList{"Reiniciar o Kelo"});
    // One click must reach the restart callback exactly once.
    QTest::mouseClick(buttonNamed(view, "Reiniciar o Kelo"), Qt::LeftButton);
    EXPECT_EQ(rec.restarts, 1);

    // A picture for review, at the sheet's width.
    QScrollArea sheet;
    // A black background stands in for the dark settings surface, so the kit's white text shows up
    // in the picture.
    sheet.setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }");
    sheet.setWidget(new PermissionGuideView(false, rec.actions(false)));
    // A resizable widget takes the scroll area's 560px width, so the text wraps as it would in the
    // sheet.
    sheet.setWidgetResizable(true);
    sheet.resize(560, 1400);
    sheet.show();
    // mkpath creates the directory first; otherwise save would fail and the assertion would fail
    // with it.
    QDir().mkpath(KELO_SCREENSHOT_DIR);
    ASSERT_TRUE(sheet.grab().save(QString(KELO_SCREENSHOT_DIR) + "/permission-guide.png"));
}

// For each value of the flag, exactly one of the two notes is present; the full note must also
// mention Caffeine.
TEST(PermissionGuideViewTest, UnderTheHeldBackSwitchTheNoPermissionNoteNamesCaffeine) {
    Recorder rec;
    for (const bool full : {false, true}) {
        auto actions = rec.actions(false);
        actions.fullNoPermissionNote = full;
        PermissionGuideView view(false, actions);
        const auto labels = labelTexts(view);
        EXPECT_EQ(labels.contains(PermissionGuideCatalog::noPermissionNote), full);
        EXPECT_EQ(labels.contains(PermissionGuideCatalog::noPermissionNoteV01), !full);
    }
    EXPECT_NE(
        std::string(PermissionGuideCatalog::noPermissionNote).find("Cafeína (só pede ao sistema para não dormir)"),
        std::string::npos);
}

// The Notificações title appears only when "notifications" is listed in heldBackEntries.
TEST(PermissionGuideViewTest, UnderTheHeldBackSwitchTheNotificationsEntryShows) {
    Recorder rec;
    for (const bool shown : {false, true}) {
        auto actions = rec.actions(false);
        if (shown) actions.heldBackEntries = {"notifications"};
        PermissionGuideView view(false, actions);
        EXPECT_EQ(labelTexts(view).contains("Notificações"), shown);
    }
}

// With commands the guide gains a fourth step and a command row. Restart comes before copy because
// the restart row is added first.
TEST(PermissionGuideViewTest, WithCommandsTheTerminalStepChecksTheSessionKind) {
    Recorder rec;
    PermissionGuideView view(true, rec.actions(false));
    // No permission list to reset here: one command, and no "zerar" buttons or their note.
    EXPECT_EQ(buttonTexts(view), (QStringList{"Reiniciar o Kelo", "Copiar comando"}));
    QString stepFour;
    for (const auto& l : labelTexts(view)) {
        if (l.startsWith("4. ")) stepFour = l;
        EXPECT_FALSE(l.contains("tccutil")) << l.toStdString();
        EXPECT_FALSE(l.contains("macOS")) << l.toStdString();
    }
    EXPECT_TRUE(stepFour.contains("Terminal")) << stepFour.toStdString();
    EXPECT_TRUE(labelTexts(view).contains("echo $XDG_SESSION_TYPE"));
    // Shown on one line, as it is typed (a narrow sheet once broke it at its space).
    auto* command = view.findChild<QLabel*>("sessionTypeCommand");
    // Asserted, not expected, because the next line dereferences the pointer.
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->wordWrap());
    // The message is empty until the copy button is clicked.
    EXPECT_EQ(view.copiedMessage(), "");
    QTest::mouseClick(buttonNamed(view, "Copiar comando"), Qt::LeftButton);
    EXPECT_EQ(rec.copied, std::vector<std::string>{"echo $XDG_SESSION_TYPE"});
    EXPECT_EQ(view.copiedMessage(), "Copiado: echo $XDG_SESSION_TYPE. Cole no Terminal.");
    EXPECT_TRUE(labelTexts(view).contains("Copiado: echo $XDG_SESSION_TYPE. Cole no Terminal."));
}

TEST(PermissionGuideViewTest, WhereSettingsPanesExistEachEntryOpensItsOwn) {
    Recorder rec;
    PermissionGuideView view(false, rec.actions(true));
    auto* open = buttonNamed(view, "Abrir painel de Acessibilidade");
    ASSERT_TRUE(open);
    EXPECT_TRUE(buttonNamed(view, "Abrir painel de Automação (Spotify e Música)"));
    EXPECT_TRUE(buttonNamed(view, "Abrir painel de Arquivos e Pastas"));
    QTest::mouseClick(open, Qt::LeftButton);
    // Only the clicked button's anchor is recorded, which shows that each entry's button carries
    // its own anchor.
    EXPECT_EQ(rec.panes, std::vector<std::string>{"Privacy_Accessibility"});
}

}  // namespace
}  // namespace kelo

// The guide's sheet and the settings window sit on the dark settings surface:
// the kit's white text reads on them.
#include "core/artwork/CoverRGB.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPointer>

namespace kelo {
namespace {

// Contrast ratio from relative luminances, from 1 to 21: white on black gives (1 + 0.05) / (0 +
// 0.05) = 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = CoverRGB(a.redF(), a.greenF(), a.blueF()).relativeLuminance();
    const double lb = CoverRGB(b.redF(), b.greenF(), b.blueF()).relativeLuminance();
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between any pixel of `area` and its top-left pixel.
double bestContrast(const QImage& image, const QRect& area) {
    // QRect's bottom and right are inclusive, hence the <= bounds. best starts at 1, the lowest
    // ratio possible, so a uniform area returns 1.
    const QColor background = image.pixelColor(area.topLeft());
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    }
    return best;
}

// Shows the guide through the same sheet factory the app uses, then checks the surface is dark and
// each visible label is readable.
TEST(SettingsSurfaceTest, PermissionGuideSheetIsReadable) {
    Recorder recorder;
    auto* view = new PermissionGuideView(false, recorder.actions(false));
    QPointer<QDialog> sheet = SettingsWindowController::makeSheet(nullptr, PermissionGuideView::sheetTitle, view);
    sheet->show();
    // Lets the dialog lay out and paint before it is grabbed.
    QApplication::processEvents();
    const QImage image = sheet->grab().toImage();
    // Pixel (4, 4) stands for the surface; its luminance must be under 0.05, which is near black.
    const QColor background = image.pixelColor(4, 4);
    EXPECT_LT(CoverRGB(background.redF(), background.greenF(), background.blueF()).relativeLuminance(), 0.05)
        << "a dark surface, not the desktop's light window";
    // Every label's text stands out from the surface around it.
    int checked = 0;
    for (auto* label : view->findChildren<QLabel*>()) {
        // Hidden and empty labels, such as the unused copy feedback label, have no text to
        // measure.
        if (!label->isVisible() || label->text().isEmpty()) continue;
        // Only what the scroll area shows of it.
        const QRect shown = label->visibleRegion().boundingRect();
        // Labels clipped by the scroll area to under 12px of height are skipped, since a sliver
        // may hold no glyph pixels.
        if (shown.height() < 12) continue;
        // Maps the label's visible rectangle into the sheet's coordinates, the space of the
        // grabbed image.
        const QRect area(label->mapTo(sheet.data(), shown.topLeft()), shown.size());
        if (!image.rect().contains(area)) continue;
        // 4.5 is the WCAG AA minimum for normal text.
        EXPECT_GE(bestContrast(image, area), 4.5) << label->text().toStdString();
        ++checked;
    }
    // Requires more than five measured labels, so the loop cannot pass by skipping everything.
    EXPECT_GT(checked, 5);
    const QString dir = QStringLiteral(KELO_SCREENSHOT_DIR "/../artifacts/settings");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/permission-guide.png"));
    delete sheet;
}

TEST(SettingsSurfaceTest, PlaceholderSettingsWindowIsReadable) {
    QPointer<QLabel> label;
    // The factory builds the window's content; QPointer turns null if the label is deleted, which
    // the ASSERT below guards.
    SettingsWindowController controller([&label] {
        label = new QLabel("Os ajustes chegam numa próxima versão do Kelo.");
        label->setAlignment(Qt::AlignCenter);
        return label.data();
    });
    controller.show();
    QApplication::processEvents();
    ASSERT_TRUE(label);
    const QImage image = controller.window()->grab().toImage();
    const QColor background = image.pixelColor(4, 4);
    // Checks both the label's palette colour and the pixels actually rendered, since a style sheet
    // can override the palette.
    EXPECT_GE(contrast(label->palette().color(QPalette::WindowText), background), 4.5);
    const QRect area(label->mapTo(controller.window(), QPoint(0, 0)), label->size());
    // The label's rectangle is clipped to the image so that pixelColor stays in bounds.
    EXPECT_GE(bestContrast(image, area.intersected(image.rect())), 4.5);
    const QString dir = QStringLiteral(KELO_SCREENSHOT_DIR "/../artifacts/settings");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/settings-placeholder.png"));
    delete controller.window();
}

}  // namespace
}  // namespace kelo
