#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Where the watched capture folder came from.
struct CaptureFolderSource {
    enum class Kind {
        fallbackDesktop,  // a configured folder was unusable; `reason` says why
        userChoice,  // picked in Settings
        system,  // where the desktop's screenshot tools save
        defaultDesktop,  // nothing configured
    };
    Kind kind = Kind::defaultDesktop;
    std::string reason;  // fallbackDesktop only

    static CaptureFolderSource fallbackDesktop(std::string reason) {
        return {Kind::fallbackDesktop, std::move(reason)};
    }
    static CaptureFolderSource userChoice() { return {Kind::userChoice, {}}; }
    static CaptureFolderSource system() { return {Kind::system, {}}; }
    static CaptureFolderSource defaultDesktop() { return {Kind::defaultDesktop, {}}; }
    bool operator==(const CaptureFolderSource&) const = default;
};

struct CaptureFolder {
    std::string path;  // absolute
    CaptureFolderSource source;
    bool operator==(const CaptureFolder&) const = default;
};

namespace ScreenCaptureLocation {

inline constexpr std::string_view missingChoiceReason = "a pasta escolhida não existe mais";
inline constexpr std::string_view relativeSystemReason = "o sistema informou um caminho relativo";
inline constexpr std::string_view missingSystemReason = "a pasta do sistema não existe";

// "~" alone becomes `home`; "~/…" starts at `home`; anything else is unchanged.
std::string expandTilde(std::string_view path, std::string_view home);

// The folder where this desktop's screenshot tools save: "Screenshots" inside
// the pictures folder when it exists (GNOME), else the pictures folder itself;
// nothing without a pictures folder.
std::optional<std::string> systemFolder(const std::optional<std::string>& picturesFolder,
                                        const std::function<bool(const std::string&)>& directoryExists);

// The folder to watch: the user's choice while it is an existing absolute
// folder (else the desktop, never the system's folder); without a choice the
// system's folder when it is absolute and exists (else the desktop with the
// reason); without either the desktop. Blank values count as absent; a path
// holding NUL is never usable.
CaptureFolder resolve(const std::optional<std::string>& userChoice, const std::optional<std::string>& systemValue,
                      std::string_view home, std::string_view desktop,
                      const std::function<bool(const std::string&)>& directoryExists);

// "~/Imagens/Screenshots (do sistema)", "~/Área de Trabalho (padrão; a pasta escolhida não existe mais)".
std::string describe(const CaptureFolder& folder, std::string_view home);

}  // namespace ScreenCaptureLocation

}  // namespace kelo
