#pragma once

#include "core/agenda/StatusBarContent.hpp"

#include <optional>
#include <QIcon>
#include <string>

namespace kelo {

class StatusItem;

// The application's status glyph: a screen with the island at its top, drawn
// here in black as a mask; the tray tints template icons where it can.
namespace KeloStatusGlyph {
QIcon image();
// A kit symbol ("cup.and.saucer.fill") drawn the same way, black as a mask.
QIcon symbol(const std::string& name);
}

// Draws the status content into the status item, skipping unchanged content.
class StatusBarPresenter {
public:
    explicit StatusBarPresenter(StatusItem* item) : item_(item) {}

    void render();

    const std::optional<StatusBarContent>& lastContent() const { return lastContent_; }
    int renderCount() const { return renderCount_; }

    // The tool modules' inputs; each owner sets its own and calls render().
    std::optional<std::string> meetingText;
    std::optional<std::string> pomodoroText;
    bool caffeineOn = false;
    std::optional<std::string> caffeineText;

private:
    StatusItem* item_;
    std::optional<StatusBarContent> lastContent_;
    int renderCount_ = 0;
};

}  // namespace kelo
