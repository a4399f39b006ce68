// Kelo installed as a user installs it: `cmake --install` into a prefix with
// blanks and non-ASCII letters, the desktop's validators over what it put
// there, and the installed program run after the tree was moved, finding its
// adapter and writing its login entry from where it now is.
#include "core/app/KeloDesktopEntry.hpp"
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kelo {
namespace {

namespace fs = std::filesystem;

QString qt(const fs::path& path) {
    return QString::fromStdString(path.string());
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Ran {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

Ran run(const fs::path& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(qt(program), args);
    if (!process.waitForStarted(10000)) return {-1, "did not start: " + process.errorString().toStdString()};
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        return {-1, "did not finish: " + process.readAll().toStdString()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll().toStdString()};
}

// A validator the Debian packages of scripts/install-deps bring.
fs::path tool(const char* name, const char* package) {
    const QString path = QStandardPaths::findExecutable(name);
    EXPECT_FALSE(path.isEmpty()) << name << " is missing: install " << package << " (scripts/install-deps)";
    return path.toStdString();
}

// The programs whose parent is `parent`, by their executable's path.
std::vector<fs::path> childPrograms(pid_t parent) {
    std::vector<fs::path> programs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readFile(entry.path() / "stat");
        // "pid (name) state ppid …": the name may hold blanks and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        long ppid = 0;
        if (!(fields >> state >> ppid) || ppid != parent) continue;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
        if (!ec) programs.push_back(exe);
    }
    return programs;
}

TEST(KeloInstallTest, InstallsIntoAnOddPrefixAndRunsFromThereAfterAMove) {
    KELO_REQUIRE_X11();
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const fs::path root = temporary.path().toStdString();
    const fs::path prefix = root / "Kelo instalação" / "pré fixo $HOME";

    const Ran install =
        run(KELO_CMAKE_COMMAND, {"--install", KELO_BUILD_DIR, "--component", "kelo", "--prefix", qt(prefix)});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    // The tree: the program, its helper in libexec/kelo, the launcher entry, the metainfo and the icons,
    // each listed in the install's manifest, which `make uninstall` removes.
    const fs::path entryFile = prefix / "share/applications/app.kelo.Kelo.desktop";
    const fs::path metainfo = prefix / "share/metainfo/app.kelo.Kelo.metainfo.xml";
    std::vector<std::string> manifest;
    std::istringstream manifestLines(readFile(fs::path(KELO_BUILD_DIR) / "install_manifest_kelo.txt"));
    for (std::string line; std::getline(manifestLines, line);) manifest.push_back(line);
    for (const fs::path& file : {prefix / "bin/kelo", prefix / "libexec/kelo/kelo-nowplaying-adapter", entryFile,
                                 metainfo, prefix / "share/icons/hicolor/scalable/apps/app.kelo.Kelo.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_NE(std::find(manifest.begin(), manifest.end(), file.string()), manifest.end()) << file;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const QImage icon(qt(prefix / "share/icons/hicolor" / (side + "x" + side) / "apps/app.kelo.Kelo.png"));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }

    const Ran version = run(prefix / "bin/kelo", {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind(std::string("Kelo ") + BuildInfo::version + " (build ", 0), 0u) << version.output;

    // The launcher entry starts the installed program, its path quoted by the desktop-entry rules.
    const std::string entry = readFile(entryFile);
    EXPECT_EQ(KeloDesktopEntry::execProgram(entry), (prefix / "bin/kelo").string()) << entry;
    EXPECT_NE(entry.find("\nIcon=app.kelo.Kelo\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupNotify=false\n"), std::string::npos) << entry;

    const fs::path desktopValidate = tool("desktop-file-validate", "desktop-file-utils");
    const fs::path appstream = tool("appstreamcli", "appstream");
    ASSERT_FALSE(desktopValidate.empty() || appstream.empty());
    const Ran entryCheck = run(desktopValidate, {qt(entryFile)});
    EXPECT_EQ(entryCheck.exitCode, 0) << entryCheck.output;
    EXPECT_EQ(entryCheck.output, "") << entryCheck.output;
    const Ran metainfoCheck = run(appstream, {"validate", "--no-net", qt(metainfo)});
    EXPECT_EQ(metainfoCheck.exitCode, 0) << metainfoCheck.output;
    // The writer's entries for other odd prefixes pass too ("%" goes through a fixed shell line).
    for (const char* odd : {"/opt/50%off/bin/kelo", "/opt/a \"b\" `c` \\d/bin/kelo", "/opt/ação; x | y/bin/kelo"}) {
        const Ran written = run(prefix / "bin/kelo", {"--desktop-entry", odd});
        ASSERT_EQ(written.exitCode, 0) << written.output;
        const fs::path file = root / "app.kelo.Kelo.desktop";
        std::ofstream(file, std::ios::binary) << written.output;
        const Ran check = run(desktopValidate, {qt(file)});
        EXPECT_EQ(check.exitCode, 0) << odd << ": " << check.output;
        EXPECT_EQ(KeloDesktopEntry::execProgram(written.output), odd) << written.output;
    }

    // An installed tree may be moved as a whole: kelo finds its parts from its own folder.
    const fs::path moved = root / "Outro lugar ç" / "árvore movida";
    fs::create_directories(moved.parent_path());
    fs::rename(prefix, moved);

    testing::PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    // A returning user who wants Kelo opened at login.
    fs::create_directories(session.config() / "Kelo");
    std::ofstream(session.config() / "Kelo/defaults.json")
        << R"({"format":"kelo.defaults","version":1,"values":{"kelo.shell.onboardingDone":{"bool":true},)"
        << R"("kelo.loginItem.wanted":{"bool":true}}})";
    QProcessEnvironment env = session.childEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    env.insert("KELO_SYSTEM_LOG", "stderr");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("KELO_NOWPLAYING_ADAPTER_DIR");

    QProcess kelo;
    kelo.setProcessEnvironment(env);
    kelo.setProcessChannelMode(QProcess::SeparateChannels);
    kelo.start(qt(moved / "bin/kelo"), {});
    ASSERT_TRUE(kelo.waitForStarted(10000));
    const pid_t pid = static_cast<pid_t>(kelo.processId());
    const fs::path adapter = moved / "libexec/kelo/kelo-nowplaying-adapter";
    QByteArray output;
    bool adapterRuns = false;
    const QByteArray registered = "abrir no login: registro refeito a partir desta cópia (ligado)";
    QElapsedTimer timer;
    timer.start();
    while ((!adapterRuns || !output.contains(registered)) && timer.elapsed() < 30000 &&
           kelo.state() == QProcess::Running) {
        kelo.waitForReadyRead(100);
        output += kelo.readAllStandardError();
        QCoreApplication::processEvents();
        for (const fs::path& child : childPrograms(pid)) adapterRuns = adapterRuns || child == adapter;
    }
    EXPECT_TRUE(adapterRuns) << "no child runs " << adapter << "\n" << output.toStdString();
    EXPECT_TRUE(output.contains(registered)) << output.toStdString();

    // The login entry is the installed program's launcher entry, for where it now is.
    const fs::path autostart = session.config() / "autostart/app.kelo.Kelo.desktop";
    const std::string login = readFile(autostart);
    EXPECT_EQ(login, KeloDesktopEntry::autostart((moved / "bin/kelo").string(), true));
    const Ran loginCheck = run(desktopValidate, {qt(autostart)});
    EXPECT_EQ(loginCheck.exitCode, 0) << loginCheck.output;

    ::kill(pid, SIGTERM);
    ASSERT_TRUE(testing::finishServing(kelo, 30000)) << output.toStdString();
    EXPECT_EQ(kelo.exitCode(), 0) << output.toStdString() << kelo.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace kelo
