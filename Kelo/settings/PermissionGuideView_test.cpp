#include "Kelo/settings/PermissionGuideView.hpp"

#include "Kelo/settings/KeloSettingsCard.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace kelo {
namespace {

QStringList buttonTexts(const QWidget& view) {
    QStringList out;
    for (auto* b : view.findChildren<QPushButton*>()) out << b->text();
    return out;
}

QPushButton* buttonNamed(const QWidget& view, const QString& text) {
    for (auto* b : view.findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

QStringList labelTexts(const QWidget& view) {
    QStringList out;
    for (auto* l : view.findChildren<QLabel*>()) out << l->text();
    return out;
}

struct Recorder {
    int restarts = 0;
    std::vector<std::string> copied, panes;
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
    int numbered = 0;
    for (const auto& l : labels) {
        if (l.startsWith("1. ") || l.startsWith("2. ") || l.startsWith("3. ")) ++numbered;
        EXPECT_FALSE(l.startsWith("4. "));
    }
    EXPECT_EQ(numbered, 3);
    // No settings panes here: the restart button is the only one.
    EXPECT_EQ(buttonTexts(view), QStringList{"Reiniciar o Kelo"});
    QTest::mouseClick(buttonNamed(view, "Reiniciar o Kelo"), Qt::LeftButton);
    EXPECT_EQ(rec.restarts, 1);

    // A picture for review, at the sheet's width.
    QScrollArea sheet;
    sheet.setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }");
    sheet.setWidget(new PermissionGuideView(false, rec.actions(false)));
    sheet.setWidgetResizable(true);
    sheet.resize(560, 1400);
    sheet.show();
    QDir().mkpath(KELO_SCREENSHOT_DIR);
    ASSERT_TRUE(sheet.grab().save(QString(KELO_SCREENSHOT_DIR) + "/permission-guide.png"));
}

TEST(PermissionGuideViewTest, WithCommands) {
    Recorder rec;
    PermissionGuideView view(true, rec.actions(false));
    EXPECT_EQ(buttonTexts(view), (QStringList{"Reiniciar o Kelo", "Copiar comando: zerar Acessibilidade",
                                              "Copiar comando: zerar Automação (Spotify e Música)",
                                              "Copiar comando: zerar todas as permissões do Kelo"}));
    bool hasStepFour = false;
    for (const auto& l : labelTexts(view)) hasStepFour = hasStepFour || l.startsWith("4. ");
    EXPECT_TRUE(hasStepFour);
    EXPECT_EQ(view.copiedMessage(), "");
    QTest::mouseClick(buttonNamed(view, "Copiar comando: zerar Acessibilidade"), Qt::LeftButton);
    EXPECT_EQ(rec.copied, std::vector<std::string>{"tccutil reset Accessibility app.kelo.Kelo"});
    EXPECT_EQ(view.copiedMessage(), "Copiado: tccutil reset Accessibility app.kelo.Kelo. Cole no Terminal.");
    EXPECT_TRUE(labelTexts(view).contains("Copiado: tccutil reset Accessibility app.kelo.Kelo. Cole no Terminal."));
    QTest::mouseClick(buttonNamed(view, "Copiar comando: zerar todas as permissões do Kelo"), Qt::LeftButton);
    EXPECT_EQ(rec.copied.back(), "tccutil reset All app.kelo.Kelo");
}

TEST(PermissionGuideViewTest, WhereSettingsPanesExistEachEntryOpensItsOwn) {
    Recorder rec;
    PermissionGuideView view(false, rec.actions(true));
    auto* open = buttonNamed(view, "Abrir painel de Acessibilidade");
    ASSERT_TRUE(open);
    EXPECT_TRUE(buttonNamed(view, "Abrir painel de Automação (Spotify e Música)"));
    EXPECT_TRUE(buttonNamed(view, "Abrir painel de Arquivos e Pastas"));
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(rec.panes, std::vector<std::string>{"Privacy_Accessibility"});
}

}  // namespace
}  // namespace kelo
