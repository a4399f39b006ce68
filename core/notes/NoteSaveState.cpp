/*
 * Turns the autosave state into the status line's text, and into the diagnostics line's text,
 * where an empty status becomes a dash.
 */
#include "core/notes/NoteSaveState.hpp"

namespace kelo {

std::string NoteSaveState::text() const {
    switch (kind) {
        case Kind::idle:
            return "";
        case Kind::pending:
            return "salvando…";
        case Kind::saved:
            return "salvo";
        case Kind::failed:
            return "erro: " + message;
    }
    return "";
}

std::string NoteSaveState::summaryText() const {
    std::string line = text();
    return line.empty() ? "-" : line;
}

}  // namespace kelo
