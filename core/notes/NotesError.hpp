#pragma once

#include <string>
#include <string_view>

namespace kelo {

// Why a notes-folder operation failed, with the text the user sees.
struct NotesError {
    enum class Kind { writeFailed, unsafeName, notFound, tooLarge, unreadable };

    Kind kind = Kind::writeFailed;
    // For writeFailed: what failed, short and without a path ("renomear", "apagar", "disco cheio").
    std::string detail;

    static NotesError writeFailed(std::string detail) { return {Kind::writeFailed, std::move(detail)}; }
    static NotesError unsafeName() { return {Kind::unsafeName, {}}; }
    static NotesError notFound() { return {Kind::notFound, {}}; }
    static NotesError tooLarge() { return {Kind::tooLarge, {}}; }
    static NotesError unreadable() { return {Kind::unreadable, {}}; }

    // "não consegui salvar (…)", "nome de arquivo inválido", "a nota não existe mais",
    // "arquivo grande demais para editar aqui", "não consegui ler o arquivo (não é UTF-8?)".
    std::string message() const;

    // The short name of a system error's kind for writeFailed: "disco cheio",
    // "sem permissão", …; the errno's symbol for the rare ones.
    static std::string failureKind(int errnoCode);

    bool operator==(const NotesError&) const = default;
};

std::string_view toString(NotesError::Kind kind);

}  // namespace kelo
