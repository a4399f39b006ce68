#pragma once

#include "Kelo/platform/DesktopFiles.hpp"

#include <filesystem>
#include <functional>
#include <vector>

namespace kelo {

// Records what would have been shown; the Trash is a test's choice (a
// recorder by default, the real one for a test that gives a private Trash).
class FakeDesktopFiles final : public DesktopFiles {
public:
    bool moveToTrash(const std::filesystem::path& file) override {
        trashed.push_back(file);
        return trash ? trash(file) : trashSucceeds;
    }
    void revealFile(const std::filesystem::path& file) override { revealed.push_back(file); }
    bool openFolder(const std::filesystem::path& folder) override {
        opened.push_back(folder);
        return openSucceeds;
    }

    std::function<bool(const std::filesystem::path&)> trash;
    bool trashSucceeds = true;
    bool openSucceeds = true;
    std::vector<std::filesystem::path> trashed, revealed, opened;
};

}  // namespace kelo
