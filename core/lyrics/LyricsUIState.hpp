#pragma once

#include "core/lyrics/LyricsDocument.hpp"

#include <string>

namespace kelo {

// What the lyrics views show for the featured track.
struct LyricsUIState {
    enum class Kind { synced, plain, failed, off, waiting, loading, instrumental, notFound };

    Kind kind = Kind::off;
    LyricsDocument document;  // synced
    std::string text;  // plain: the lyrics; failed: the user's message

    static LyricsUIState synced(LyricsDocument document) { return {Kind::synced, std::move(document), {}}; }
    static LyricsUIState plain(std::string text) { return {Kind::plain, {}, std::move(text)}; }
    static LyricsUIState failed(std::string message) { return {Kind::failed, {}, std::move(message)}; }
    static LyricsUIState off() { return {}; }
    static LyricsUIState waiting() { return {Kind::waiting, {}, {}}; }
    static LyricsUIState loading() { return {Kind::loading, {}, {}}; }
    static LyricsUIState instrumental() { return {Kind::instrumental, {}, {}}; }
    static LyricsUIState notFound() { return {Kind::notFound, {}, {}}; }

    // The state's word in the diagnostics: "sincronizada", "sem sincronia
    // (texto)", "indisponível (erro/sem conexão)", "desligadas", "sem faixa",
    // "buscando", "instrumental", "não encontrada".
    std::string diagnosticLabel() const;

    bool operator==(const LyricsUIState&) const = default;
};

}  // namespace kelo
