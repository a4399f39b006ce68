/*
 * Places the running program's path into one of five location kinds, and gives each a label and an
 * optional warning that names the stable install path. classify first standardizes both the
 * program path and the home folder. It then tests fixed markers in priority order, so a build
 * folder under /tmp still counts as a build folder.
 */
#include "core/app/AppLocationClassifier.hpp"

#include "core/text/Strings.hpp"

#include <vector>

namespace kelo {

std::string label(AppLocation location) {
    switch (location) {
        case AppLocation::stable:
            return "caminho estável";
        case AppLocation::derivedData:
            return "DerivedData (build do Xcode)";
        case AppLocation::buildFolder:
            return "pasta de build do projeto";
        case AppLocation::temporary:
            return "local temporário";
        case AppLocation::other:
            return "outro local";
    }
    return "outro local";
}

std::optional<std::string> warning(AppLocation location) {
    // Copied into a std::string so the warnings can join it with +.
    const std::string stable = AppLocationClassifier::stableAppPath;
    switch (location) {
        case AppLocation::stable:
            return std::nullopt;
        case AppLocation::derivedData:
        case AppLocation::buildFolder:
            return "Atenção: este Kelo roda de uma pasta de build, que muda a cada compilação; o \"Abrir no "
                   "login\" apontaria para ela. Use a cópia em " +
                   stable + ".";
        case AppLocation::temporary:
            return "Atenção: este Kelo roda de um local temporário (/tmp ou /var/tmp). Mova o app para " + stable +
                   " e abra de lá.";
        case AppLocation::other:
            return "Este Kelo não está em ~/.local/bin nem em /usr/bin. Para o \"Abrir no login\" ficar estável, use " +
                   stable + ".";
    }
    return std::nullopt;
}

// Drops empty and "." segments. ".." pops the previous segment only for absolute paths, and extra
// ".." at the root vanish. Example: "/a/./b/../c//" gives "/a/c", and "/.." gives "/". In relative
// paths ".." is kept as is.
std::string AppLocationClassifier::standardizedPath(std::string_view path) {
    if (path.empty()) return {};
    const bool absolute = path.front() == '/';
    std::vector<std::string> parts;
    for (auto& part : text::split(path, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == ".." && absolute) {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    const std::string joined = text::join(parts, "/");
    return absolute ? "/" + joined : joined;
}

// The first matching rule wins, in this order: translocation, DerivedData, build folders,
// temporary prefixes, system program folders, then the home-based folders.
AppLocation AppLocationClassifier::classify(std::string_view bundlePathIn, std::string_view homeIn) {
    const std::string path = standardizedPath(bundlePathIn);
    const std::string home = standardizedPath(homeIn);
    auto has = [&](std::string_view part) { return path.find(part) != std::string::npos; };
    auto startsWith = [&](std::string_view prefix) { return std::string_view(path).starts_with(prefix); };

    // Substring tests match anywhere in the standardized path, not only at its start.
    if (has("/AppTranslocation/")) return AppLocation::temporary;
    if (has("/DerivedData/")) return AppLocation::derivedData;
    // Xcode's products, and this project's own CMake build tree (`make run` starts build/bin/kelo).
    if (has("/Build/Products/") || has("/build/bin/")) return AppLocation::buildFolder;
    // Matching is plain string prefix matching, so each prefix ends in "/". "/tmp/kelo" matches,
    // while "/tmpx/kelo" does not.
    for (const char* prefix : {"/private/var/folders/", "/var/folders/", "/tmp/", "/private/tmp/", "/var/tmp/"}) {
        if (startsWith(prefix)) return AppLocation::temporary;
    }
    // The system's and the local administrator's program folders stay put across updates.
    for (const char* prefix : {"/Applications/", "/usr/bin/", "/usr/local/bin/", "/opt/"}) {
        if (startsWith(prefix)) return AppLocation::stable;
    }
    // Without a home folder, the home-relative rules cannot apply. Checking first also avoids
    // testing bare "/Applications/" again.
    if (home.empty()) return AppLocation::other;
    // For home "/home/u", the path "/home/u/.local/bin/kelo" is stable, while "/home/u/bin/kelo"
    // falls through to other.
    if (startsWith(home + "/Applications/") || startsWith(home + "/.local/bin/")) return AppLocation::stable;
    return AppLocation::other;
}

}  // namespace kelo
