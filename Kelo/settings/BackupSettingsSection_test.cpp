// The backup card on its own, over a controller on real models: what it shows
// in each state, that its buttons reach the controller, and its pictures.
#include "Kelo/settings/BackupSettingsSection.hpp"

#include "core/settings/SettingsBackupTestFiles.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/settings/testing/SettingsBackupProfile.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh profile in its own temporary directory, reading time from now_, and a
// shown page holding the card.
class BackupSettingsSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        profile_ = std::make_unique<testing::Profile>(fs::path(dir_.path().toStdString()), &now_);
        page_ = std::make_unique<KeloSettingsPage>();
        section_ = new BackupSettingsSection(profile_->controller);
        page_->add(section_);
        // The settings window's detail column.
        page_->resize(560, 560);
        // The window's dark surface behind the clear page.
        QPalette dark = page_->palette();
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        page_->setPalette(dark);
        page_->setAutoFillBackground(true);
        page_->show();
        // Shown and processed before any test runs, so isVisible and the sizes reflect a real
        // layout.
        QCoreApplication::processEvents();
    }
    fs::path file(const std::string& name) const { return fs::path(dir_.path().toStdString()) / name; }
    // Writes a backup file holding the given settings body, makes the fake file dialog answer with
    // its path, and clicks Import. A failed ASSERT here returns only from this helper, not from
    // the test.
    void importFile(const std::string& name, const std::string& settingsBody) {
        const Bytes bytes = testing::backupFile(settingsBody);
        ASSERT_TRUE(AtomicFile::write(file(name), bytes));
        profile_->files.openPath = file(name);
        QTest::mouseClick(section_->importButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void save(const QString& name) {
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        EXPECT_TRUE(page_->grab().save(dir + "/" + name + ".png"));
    }
    // Only labels visible relative to root count, so a hidden status line or a hidden caption
    // drops out of the list.
    QStringList texts(QWidget* root) const {
        QStringList out;
        for (const QLabel* label : root->findChildren<QLabel*>()) {
            if (label->isVisibleTo(root)) out << label->text();
        }
        return out;
    }

    QTemporaryDir dir_;
    // A fixed instant, so the profile sees the same time on every run.
    Date now_ = Date(std::chrono::seconds(1765800000));
    std::unique_ptr<testing::Profile> profile_;
    std::unique_ptr<KeloSettingsPage> page_;
    BackupSettingsSection* section_ = nullptr;
};

TEST_F(BackupSettingsSectionTest, IdleShowsTheHelpAndButtonsButNoStatusOrPreview) {
    ASSERT_TRUE(section_->card()->titleLabel());
    EXPECT_EQ(section_->card()->titleLabel()->text(), "Backup dos ajustes");
    QWidget* help = KeloSettingsAnchor::find(section_, KeloSettingsOptionID::backup);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->toolTip().startsWith("Arquivo JSON local, com versão."));
    EXPECT_TRUE(texts(help).contains("Só ajustes; sem histórico, notas nem senhas."));
    EXPECT_EQ(section_->exportButton()->text(), "Exportar ajustes…");
    EXPECT_EQ(section_->importButton()->text(), "Importar ajustes…");
    EXPECT_FALSE(section_->statusLabel()->isVisible());
    EXPECT_FALSE(section_->previewBlock());
    save("backup-idle");
}

TEST_F(BackupSettingsSectionTest, APreviewListsChangesAndWarningsAndItsButtonsAnswer) {
    // The trailing "extra":1 is part of the body; the test checks every warning the controller
    // produces without naming one.
    importFile("ajustes.json",
               R"("clipboard":{"retentionDays":30,"itemLimitMB":25,"pasteOnClick":true,)"
               R"("ignoredApps":["org.keepassxc.KeePassXC","com.bitwarden.desktop","com.1password.1password"]},)"
               R"("notes":{"monospaced":true,"sort":"titleAscending"},)"
               R"("shell":{"styleMode":"pill","openTrigger":"click","panelWidth":700,"panelHeight":330,)"
               R"("backgroundOpacity":0.8,"hideInFullScreen":false},"extra":1)");
    QWidget* preview = section_->previewBlock();
    // On failure the controller's message is printed to show why no preview appeared.
    ASSERT_TRUE(preview) << profile_->controller.message();
    EXPECT_TRUE(preview->isVisible());
    const auto& pending = *profile_->controller.preview();
    const QStringList shown = texts(preview);
    EXPECT_TRUE(shown.contains(QString::fromStdString("Prévia: " + text::formatUnsigned(pending.changes.size()) +
                                                      " mudança(s) vindas de ajustes.json (formato v1)")))
        << shown.join("\n").toStdString();
    const BackupChange& first = pending.changes.front();
    EXPECT_TRUE(shown.contains(
        QString::fromStdString(first.section + " · " + first.label + ": " + first.from + " → " + first.to)));
    for (const std::string& warning : pending.warnings) EXPECT_TRUE(shown.contains(QString::fromStdString(warning)));
    auto* scroll = preview->findChild<QScrollArea*>("backupChangesScroll");
    ASSERT_TRUE(scroll);
    // The change list never grows past the cap, however many rows it has.
    EXPECT_LE(scroll->height(), BackupSettingsSection::maxChangesHeight);
    EXPECT_TRUE(section_->applyButton()->isDefault());
    EXPECT_FALSE(section_->statusLabel()->isVisible());
    save("backup-preview");

    // Cancel removes the block, shows the cancel message and leaves notes in a proportional font.
    QTest::mouseClick(section_->cancelButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(section_->previewBlock());
    EXPECT_EQ(section_->statusLabel()->text(), "Importação cancelada. Nada foi alterado.");
    EXPECT_FALSE(profile_->notes.monospaced());

    // Return in the preview applies it.
    QTest::mouseClick(section_->importButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(section_->previewBlock());
    section_->applyButton()->setFocus();
    // Return in the block clicks Apply: the block goes away and the imported monospaced setting
    // takes effect.
    QTest::keyClick(section_->applyButton(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(section_->previewBlock());
    EXPECT_TRUE(profile_->notes.monospaced());
    EXPECT_TRUE(section_->statusLabel()->text().startsWith("Ajustes importados ("));
}

TEST_F(BackupSettingsSectionTest, AnErrorIsShownInRedAndReplacedByTheNextLine) {
    // A file that is not JSON yields the notJSON error's message in the status line.
    ASSERT_TRUE(AtomicFile::write(file("texto.json"), std::string("isto não é JSON")));
    profile_->files.openPath = file("texto.json");
    QTest::mouseClick(section_->importButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(section_->statusLabel()->isVisible());
    EXPECT_EQ(section_->statusLabel()->text().toStdString(),
              SettingsBackupError::of(SettingsBackupError::Kind::notJSON).message());
    // The error style is kept, so after a successful export the test can check that the line no
    // longer uses it.
    const QString errorStyle = section_->statusLabel()->styleSheet();
    save("backup-error");

    profile_->files.savePath = file("saida.json");
    QTest::mouseClick(section_->exportButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(section_->statusLabel()->text().startsWith("Ajustes exportados para saida.json ("));
    EXPECT_NE(section_->statusLabel()->styleSheet(), errorStyle);
}

}  // namespace
}  // namespace kelo
