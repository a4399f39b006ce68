#include "Kelo/platform/ToolkitTranslations.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

namespace kelo {
namespace {

// What a user reads of the toolkit's own texts: a text field's menu and the
// file panel's labels and buttons.
QStringList toolkitTexts() {
    QStringList texts;
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    for (const QAction* action : menu->actions()) {
        // Without the shortcut the menu shows after a tab.
        if (!action->isSeparator()) texts << action->text().section('\t', 0, 0);
    }
    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog);
    for (const QLabel* label : panel.findChildren<QLabel*>()) texts << label->text();
    for (const QPushButton* button : panel.findChildren<QPushButton*>()) texts << button->text();
    return texts;
}

TEST(ToolkitTranslationsTest, TheToolkitSpeaksPortugueseOnceInstalledAndEnglishWithoutTheFile) {
    // No translation in the folder: nothing is installed.
    EXPECT_FALSE(installToolkitTranslations(QDir::tempPath() + "/kelo-no-translations"));
    const QStringList before = toolkitTexts();
    EXPECT_TRUE(before.contains("&Undo")) << before.join(" | ").toStdString();
    EXPECT_TRUE(before.contains("File &name:")) << before.join(" | ").toStdString();

    ASSERT_TRUE(installToolkitTranslations()) << "qtbase_pt_BR.qm (qt6-translations-l10n) is installed";
    const QStringList after = toolkitTexts();
    const QString joined = after.join(" | ");
    for (const char* english : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Select All",
                                "File &name:", "Look in:", "Files of type:", "Cancel"}) {
        EXPECT_FALSE(after.contains(english)) << english << " in " << joined.toStdString();
    }
    EXPECT_TRUE(after.contains("&Desfazer")) << joined.toStdString();
    // Once is enough: a second call keeps the one translator.
    EXPECT_TRUE(installToolkitTranslations());
}

}  // namespace
}  // namespace kelo
