/*
 * Tests FreedesktopFiles against a Trash inside a temporary home, a disconnected session bus, and
 * a private bus on which a small exported object answers ShowItems. Openers passed in record each
 * URL instead of launching anything, so the tests can see when revealing falls back to opening the
 * folder. Tests that need a private bus skip when its daemon cannot start.
 */
#include "Kelo/platform/DesktopFiles.hpp"

#include "Kelo/platform/SessionBus.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// HOME and XDG_DATA_HOME inside a temporary folder, so the Trash is a private one.
class PrivateHome {
public:
    // The old HOME and XDG_DATA_HOME are read before being overridden; the destructor puts these
    // saved values back.
    PrivateHome() : oldHome_(qgetenv("HOME")), oldData_(qgetenv("XDG_DATA_HOME")) {
        qputenv("HOME", dir_.filePath("home").toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath("home/.local/share").toUtf8());
        // The data home exists before any trash call, so the Trash lands under this temporary
        // folder.
        QDir().mkpath(dir_.filePath("home/.local/share"));
    }
    ~PrivateHome() {
        qputenv("HOME", oldHome_);
        qputenv("XDG_DATA_HOME", oldData_);
    }
    fs::path path(const QString& relative) const { return dir_.filePath(relative).toStdString(); }

private:
    // Removed with all its contents when the PrivateHome is destroyed.
    QTemporaryDir dir_;
    QByteArray oldHome_, oldData_;
};

TEST(DesktopFilesTest, TrashIsTheFreedesktopOne) {
    PrivateHome home;
    const fs::path folder = home.path("home/Notas");
    fs::create_directories(folder);
    std::ofstream(folder / "Compras.md") << "leite";

    // No bus and an opener that only reports success: trashing needs neither.
    FreedesktopFiles files(nullptr, [](const QUrl&) { return true; });
    ASSERT_TRUE(files.moveToTrash(folder / "Compras.md"));
    EXPECT_FALSE(fs::exists(folder / "Compras.md"));
    const fs::path trash = home.path("home/.local/share/Trash");
    EXPECT_TRUE(fs::exists(trash / "files/Compras.md"));
    // The .trashinfo file next to the trashed file must hold the freedesktop header and the file's
    // name.
    std::ifstream info(trash / "info/Compras.md.trashinfo");
    std::string text((std::istreambuf_iterator<char>(info)), {});
    EXPECT_NE(text.find("[Trash Info]"), std::string::npos) << text;
    EXPECT_NE(text.find("Compras.md"), std::string::npos) << text;

    // A path that does not exist cannot be trashed, so moveToTrash must return false.
    EXPECT_FALSE(files.moveToTrash(folder / "sumiu.md")) << "nothing to move";
}

TEST(DesktopFilesTest, OpeningAndRevealingWithoutAFileManagerOpenTheFolder) {
    // No session bus: nobody answers ShowItems.
    std::vector<QUrl> opened;
    // The disconnected bus makes revealFile take the fallback at once, without a D-Bus call.
    FreedesktopFiles files(SessionBus::disconnected(), [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(files.openFolder("/tmp/Notas"));
    files.revealFile("/tmp/Notas/Lista de compras.md");
    // Waits until both the explicit open and the reveal's fallback have reached the opener.
    QTRY_COMPARE(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile("/tmp/Notas"));
    EXPECT_EQ(opened[1], QUrl::fromLocalFile("/tmp/Notas")) << "the note's folder";
}

// A file manager on the test's own bus, answering ShowItems.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;

public slots:
    // Exported under its own name as the D-Bus method ShowItems by ExportAllSlots; it keeps every
    // URI it is given.
    void ShowItems(const QStringList& uris, const QString&) { shown += uris; }
};

TEST(DesktopFilesTest, RevealingAsksTheFileManagerOnTheBusItIsGiven) {
    testing::PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    std::vector<QUrl> opened;
    const auto opener = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };

    // No file manager on the bus: the folder opens instead.
    FreedesktopFiles files(std::make_shared<SessionBus>(bus.connect("kelo")), opener);
    // Nobody owns the file manager name yet, so the call fails and the fallback runs only once the
    // error reply is processed, hence the wait.
    files.revealFile("/tmp/Notas/Lista de compras.md");
    ASSERT_TRUE(testing::processEventsUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0], QUrl::fromLocalFile("/tmp/Notas"));

    FakeFileManager manager;
    QDBusConnection service = bus.connect("gerenciador");
    ASSERT_TRUE(service.registerObject(FreedesktopFiles::fileManagerPath, &manager, QDBusConnection::ExportAllSlots));
    // The object is exported before the name is claimed, so a caller that sees the name also finds
    // the object at its path.
    ASSERT_TRUE(service.registerService(FreedesktopFiles::fileManagerService));
    opened.clear();
    files.revealFile("/tmp/Notas/Lista de compras.md");
    ASSERT_TRUE(testing::processEventsUntil([&] { return !manager.shown.isEmpty(); }));
    // The space in the file name arrives encoded as %20, as revealFile sends it.
    EXPECT_EQ(manager.shown, QStringList{"file:///tmp/Notas/Lista%20de%20compras.md"});
    // Gives a late error fallback 100 ms to show up before checking that nothing was opened.
    testing::processEventsFor(100);
    EXPECT_TRUE(opened.empty()) << "the file manager answered";
}

}  // namespace
}  // namespace kelo

#include "DesktopFiles_test.moc"
