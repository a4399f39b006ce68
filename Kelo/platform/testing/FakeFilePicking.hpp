#pragma once

#include "Kelo/platform/FilePicking.hpp"

#include <vector>

namespace kelo {

// Answers every dialog with the path it holds (none: the user cancelled) and
// remembers what each one asked.
class FakeFilePicking final : public FilePicking {
public:
    std::optional<std::filesystem::path> saveJSONPath(const Panel& panel, const std::string& suggestedName) override {
        panels.push_back(panel);
        suggestedNames.push_back(suggestedName);
        return savePath;
    }
    std::optional<std::filesystem::path> openJSONPath(const Panel& panel) override {
        panels.push_back(panel);
        return openPath;
    }

    std::optional<std::filesystem::path> savePath;
    std::optional<std::filesystem::path> openPath;
    std::vector<Panel> panels;
    std::vector<std::string> suggestedNames;
};

}  // namespace kelo
