#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace kelo {

// Asks the user for a JSON file to write or to read, modally on the main
// thread. Nothing comes back when the user cancels.
class FilePicking {
public:
    // What the dialog says: its title and one line of explanation.
    struct Panel {
        std::string title;
        std::string message;
    };

    virtual ~FilePicking() = default;
    // A place to save, starting from `suggestedName`; folders may be created.
    virtual std::optional<std::filesystem::path> saveJSONPath(const Panel& panel, const std::string& suggestedName) = 0;
    // One existing file; folders cannot be chosen.
    virtual std::optional<std::filesystem::path> openJSONPath(const Panel& panel) = 0;
};

// Qt's own file dialog (not the desktop's portal, so the message can be
// shown), over the window `parent` gives, which is raised and activated first.
std::unique_ptr<FilePicking> makeQtFilePicking(std::function<QWidget*()> parent);

}  // namespace kelo
