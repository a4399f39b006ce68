/*
 * Chooses the folder watched for screen captures and describes it. systemFolder derives the
 * desktop tools' folder from the pictures folder. resolve weighs the user's choice, then the
 * system value, then the desktop, and records why a configured folder was passed over. describe
 * abbreviates home and labels the source. Inputs are trimmed, blanks count as absent, and an empty
 * directoryExists counts every folder as missing.
 */
#include "core/clipboard/ScreenCaptureLocation.hpp"

#include "core/support/PathText.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

namespace {

// The trimmed text, or nothing when blank.
std::optional<std::string> present(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string trimmed = text::trimmed(*value, text::WhitespaceSet::whitespacesAndNewlines);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

bool isAbsolute(const std::string& path) {
    // Requires a leading "/" and no NUL byte, so "~" must already be expanded.
    return path.starts_with('/') && path.find('\0') == std::string::npos;
}

}  // namespace

std::string ScreenCaptureLocation::expandTilde(std::string_view path, std::string_view home) {
    return PathText::expandTilde(path, home);
}

std::optional<std::string>
ScreenCaptureLocation::systemFolder(const std::optional<std::string>& picturesFolder,
                                    const std::function<bool(const std::string&)>& directoryExists) {
    const auto pictures = present(picturesFolder);
    if (!pictures) return std::nullopt;
    std::string base = *pictures;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string screenshots = (base == "/" ? "" : base) + "/Screenshots";
    if (isAbsolute(screenshots) && directoryExists && directoryExists(screenshots)) return screenshots;
    // The pictures folder itself is returned without checking that it is absolute or that it
    // exists.
    return base;
}

CaptureFolder ScreenCaptureLocation::resolve(const std::optional<std::string>& userChoice,
                                             const std::optional<std::string>& systemValue, std::string_view home,
                                             std::string_view desktop,
                                             const std::function<bool(const std::string&)>& directoryExists) {
    const auto exists = [&](const std::string& path) { return directoryExists && directoryExists(path); };
    const auto fallback = [&](std::string_view reason) {
        return CaptureFolder{std::string(desktop), CaptureFolderSource::fallbackDesktop(std::string(reason))};
    };
    // A present choice decides alone. If it is unusable, the desktop is used with
    // missingChoiceReason even when the system folder would work, and a relative choice gets that
    // same reason.
    if (const auto choice = present(userChoice)) {
        const std::string path = expandTilde(*choice, home);
        if (isAbsolute(path) && exists(path)) return CaptureFolder{path, CaptureFolderSource::userChoice()};
        return fallback(missingChoiceReason);
    }
    if (const auto value = present(systemValue)) {
        const std::string path = expandTilde(*value, home);
        // Relativity is checked before existence so the reason tells the two failures apart.
        if (!isAbsolute(path)) return fallback(relativeSystemReason);
        if (exists(path)) return CaptureFolder{path, CaptureFolderSource::system()};
        return fallback(missingSystemReason);
    }
    return CaptureFolder{std::string(desktop), CaptureFolderSource::defaultDesktop()};
}

std::string ScreenCaptureLocation::describe(const CaptureFolder& folder, std::string_view home) {
    std::string text = PathText::abbreviatingHome(folder.path, home);
    switch (folder.source.kind) {
        case CaptureFolderSource::Kind::userChoice:
            return text + " (escolhida por você)";
        case CaptureFolderSource::Kind::system:
            return text + " (do sistema)";
        case CaptureFolderSource::Kind::defaultDesktop:
            return text + " (padrão)";
        case CaptureFolderSource::Kind::fallbackDesktop:
            // Only a fallback carries a reason, appended after "padrão; ".
            return text + " (padrão; " + folder.source.reason + ")";
    }
    return text;
}

}  // namespace kelo
