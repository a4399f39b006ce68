#pragma once

#include "core/clipboard/ClipboardDrag.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Date.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMimeData;

namespace kelo {

// The files a drag out of the Clipboard tab offers: one folder per written
// file, named by a fresh UUID, under a root that only the user can read (the
// runtime folder's "app.kelo.drag", else "drag" in Kelo's cache). Decrypted
// history must not lie in a shared temporary folder: the root is made 0700,
// its folders 0700 and files 0600, and a root that is a link or belongs to
// someone else is refused (nothing is written; the drag carries its data in
// memory only). Folders older than 900 s are swept; the root is emptied at
// quit and when everything is erased.
//
// The file functions are static and run on the model's file queue; the
// memory of written files (`cachedPath`, `remember`) is main-thread only.
class ClipboardDragFiles {
public:
    explicit ClipboardDragFiles(std::filesystem::path root, DateClock now = currentDate);

    // Empty: drags write no files.
    const std::filesystem::path& root() const { return root_; }

    // The file written earlier for `key` (ClipboardDrag::cacheKey), its folder's
    // date refreshed so the sweep spares it; nothing (and forgotten) when it is gone.
    std::optional<std::filesystem::path> cachedPath(const std::string& key);
    void remember(const std::string& key, const std::filesystem::path& file);
    void forgetAll() { written_.clear(); }

    // Writes the bytes as <root>/<UUID>/<cleaned name> (folder 0700, file 0600,
    // renamed into place when complete). Nothing when the root is refused, the
    // name would leave it, or any step fails.
    static std::optional<std::filesystem::path> writeTemp(const std::filesystem::path& root, const Bytes& data,
                                                          std::string_view fileName);
    // Removes the folders directly in the root that are more than 900 s old.
    static void cleanup(const std::filesystem::path& root, Date now);
    // Removes everything in the root (the root itself stays).
    static void removeAll(const std::filesystem::path& root);
    // Whether the root is (or can be made) a folder of ours that only we can
    // enter; makes it when missing. False for a link, a file, or someone else's folder.
    static bool prepareRoot(const std::filesystem::path& root);

private:
    std::filesystem::path root_;
    DateClock now_;
    std::map<std::string, std::filesystem::path> written_;
};

// Builds what a drag carries from a plan: the file as a text/uri-list, the
// text as text/plain;charset=utf-8, an image's own bytes under its type and
// its PNG rendition as image/png; files: the first that still exists. Writes
// the one system-log line of the drag ("drag início tipo=…").
namespace ClipboardDragProvider {

struct Made {
    std::unique_ptr<QMimeData> data;  // never null; empty when nothing is offered
    ClipboardDragOffer offer;
};

Made make(const ClipboardDragPlan& plan, const std::optional<std::filesystem::path>& tempFile,
          const std::optional<Bytes>& imageData, const std::optional<Bytes>& pngData);

}  // namespace ClipboardDragProvider

}  // namespace kelo
