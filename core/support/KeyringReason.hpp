#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace kelo {

// Why a keyring gave no answer, in the words every keyring user shows and
// logs after "unavailable". One set, so the clipboard and the Cursor reader
// tell the same failure the same way.
namespace KeyringReason {

inline std::string noService() {
    return "sem serviço";
}
// The keyring has no default collection and creating one was refused.
inline std::string noDefaultCollection() {
    return "chaveiro padrão não criado";
}
// The call was stopped (the module went off, Kelo is quitting).
inline std::string interrupted() {
    return "interrompido";
}
// "erro <code>": the service's own error code, in plain digits.
inline std::string errorCode(std::int64_t code) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, code).ptr;
    return "erro " + std::string(digits, end);
}

}  // namespace KeyringReason

}  // namespace kelo
