#pragma once

#include <string>

namespace kelo {

// The open note's autosave status.
struct NoteSaveState {
    enum class Kind {
        idle,  // nothing edited since the note was opened
        pending,  // an edit waits for its save
        saved,  // the editor matches the file
        failed,  // the last save failed, with `message`
    };

    Kind kind = Kind::idle;
    std::string message;

    static NoteSaveState idle() { return {}; }
    static NoteSaveState pending() { return {Kind::pending, {}}; }
    static NoteSaveState saved() { return {Kind::saved, {}}; }
    static NoteSaveState failed(std::string message) { return {Kind::failed, std::move(message)}; }

    // The status line: "", "salvando…", "salvo", "erro: " + message.
    std::string text() const;
    // The same for the diagnostics line, where idle reads "-".
    std::string summaryText() const;

    bool operator==(const NoteSaveState&) const = default;
};

}  // namespace kelo
