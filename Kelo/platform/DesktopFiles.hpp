#pragma once

#include <filesystem>
#include <functional>
#include <memory>

class QUrl;

namespace kelo {

class SessionBus;

// The desktop's Trash and file manager, as the notes use them. Main thread only.
class DesktopFiles {
public:
    virtual ~DesktopFiles() = default;

    // Moves the file to the user's Trash; false when it could not (it stays where it was).
    virtual bool moveToTrash(const std::filesystem::path& file) = 0;
    // Shows the file selected in a file manager window.
    virtual void revealFile(const std::filesystem::path& file) = 0;
    // Opens the folder in the file manager; false when nothing could open it.
    virtual bool openFolder(const std::filesystem::path& folder) = 0;
};

// The freedesktop forms: the desktop Trash every file manager shows (QFile::moveToTrash:
// $XDG_DATA_HOME/Trash, or the volume's own .Trash-<uid>); revealing through the
// file manager's D-Bus interface org.freedesktop.FileManager1.ShowItems, and,
// when no file manager answers there, opening the file's folder instead.
class FreedesktopFiles final : public DesktopFiles {
public:
    // Opens an address with the desktop's handler (QDesktopServices unless given).
    using Opener = std::function<bool(const QUrl&)>;

    // Without a bus (none given, or one that reaches nobody) revealing opens the folder.
    explicit FreedesktopFiles(std::shared_ptr<SessionBus> bus, Opener opener = {});

    bool moveToTrash(const std::filesystem::path& file) override;
    // Asks the file manager without waiting for it; its refusal or absence
    // (no session bus, no service) opens the folder.
    void revealFile(const std::filesystem::path& file) override;
    bool openFolder(const std::filesystem::path& folder) override;

    // The D-Bus name, path and interface of the file manager.
    static constexpr const char* fileManagerService = "org.freedesktop.FileManager1";
    static constexpr const char* fileManagerPath = "/org/freedesktop/FileManager1";

private:
    std::shared_ptr<SessionBus> bus_;
    std::shared_ptr<Opener> opener_;
};

}  // namespace kelo
