/*
 * Gives each notes error kind its user-facing message and its stored case name, and turns an errno
 * code into a short reason for the user.
 */
#include "core/notes/NotesError.hpp"

#include <cerrno>
#include <cstring>

namespace kelo {

std::string NotesError::message() const {
    switch (kind) {
        case Kind::writeFailed:
            return "não consegui salvar (" + detail + ")";
        case Kind::unsafeName:
            return "nome de arquivo inválido";
        case Kind::notFound:
            return "a nota não existe mais";
        case Kind::tooLarge:
            return "arquivo grande demais para editar aqui";
        case Kind::unreadable:
            return "não consegui ler o arquivo (não é UTF-8?)";
    }
    // Values outside the enum give an empty message.
    return {};
}

// Known codes get a fixed text; EACCES and EPERM share one, as do ENOENT and ENOTDIR.
std::string NotesError::failureKind(int code) {
    switch (code) {
        case ENOSPC:
            return "disco cheio";
        case EDQUOT:
            return "cota do disco esgotada";
        case EACCES:
        case EPERM:
            return "sem permissão";
        case EROFS:
            return "disco só para leitura";
        case ENOENT:
        case ENOTDIR:
            return "a pasta não existe";
        case EISDIR:
            return "há uma pasta com esse nome";
        case ENAMETOOLONG:
            return "nome longo demais";
        case EIO:
            return "erro de leitura ou gravação no disco";
        default:
            break;
    }
    // Other codes fall to glibc's errno name, then to "erro " plus the number when no name is
    // known, for example "erro 9999".
    if (const char* name = ::strerrorname_np(code)) return name;
    return "erro " + std::to_string(code);
}

std::string_view toString(NotesError::Kind kind) {
    switch (kind) {
        case NotesError::Kind::writeFailed:
            return "writeFailed";
        case NotesError::Kind::unsafeName:
            return "unsafeName";
        case NotesError::Kind::notFound:
            return "notFound";
        case NotesError::Kind::tooLarge:
            return "tooLarge";
        case NotesError::Kind::unreadable:
            return "unreadable";
    }
    // Reached only for a value outside the enum.
    return "writeFailed";
}

}  // namespace kelo
