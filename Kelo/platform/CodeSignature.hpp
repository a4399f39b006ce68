#pragma once

#include <string>

namespace kelo::CodeSignature {

// The running program's own signature: a one-line summary and the class of
// its certificate ("ad-hoc", "Kelo Self-Signed", "Apple Development",
// "Developer ID", "outra", "desconhecida").
struct OwnSignature {
    std::string summary;
    std::string certificateClass;
    bool operator==(const OwnSignature&) const = default;
};

inline constexpr const char* unsignedSummary = "sem assinatura de código (o Linux não assina aplicativos)";
inline constexpr const char* unknownClass = "desconhecida";

// Linux programs carry no code signature: the summary says so and the class is
// the one for a signature that cannot be read. Cheap, but callers treat it as
// a blocking read and run it off the main thread.
OwnSignature readOwn();

}  // namespace kelo::CodeSignature
