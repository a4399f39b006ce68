#pragma once

#include <functional>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;

namespace kelo {

struct PermissionGuideEntry;

// The permission guide's content: what each permission is for, when it is
// asked, what happens without it, what needs none, and what to try when it is
// on but does not work. Static: it reads no permission state. The host shows
// it in a scrolling sheet titled `sheetTitle`.
class PermissionGuideView final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* sheetTitle = "Problemas com permissões?";

    struct Actions {
        std::function<void()> restart;  // the "Reiniciar o Kelo" button
        std::function<void(const std::string& command)> copy;  // copies a reset command
        std::function<void(const std::string& anchor)> openPane;  // where the platform has panes
        std::function<void(const std::string& address)> openAddress;
        bool canOpenPanes = false;
        // Under `kelo --held-back-modules`: the full no-permission note, which names Caffeine.
        bool fullNoPermissionNote = false;
        // Held-back entries to show as well (under the same switch): "notifications", …
        std::vector<std::string> heldBackEntries;
    };
    // The owner hands in what the buttons do (relaunch, copy, panes).
    PermissionGuideView(bool includesCommands, Actions actions, QWidget* parent = nullptr);

    bool includesCommands() const { return includesCommands_; }
    const std::string& copiedMessage() const { return copiedMessage_; }

private:
    QWidget* entrySection(const PermissionGuideEntry& entry);
    QWidget* troubleshootingSection();
    void copyCommand(const std::string& command);

    bool includesCommands_;
    Actions actions_;
    std::string copiedMessage_;
    QLabel* copiedLabel_ = nullptr;
};

}  // namespace kelo
