#pragma once

#include "core/clipboard/BlobVault.hpp"
#include "core/clipboard/ClipboardSnapshot.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/support/Date.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace kelo {

class DiagnosticsLog;

// What loading the history found.
struct ClipboardStoreLoad {
    enum class Kind {
        loaded,  // read, opened and decoded
        unreadable,  // there, but it does not open or decode: set it aside, start empty
        empty,  // no history file
        readFailed,  // could not be read at all: set nothing aside and write nothing over it
    };
    Kind kind = Kind::empty;
    std::optional<ClipboardSnapshot> snapshot;  // loaded
    std::string reason;  // unreadable, readFailed: the Portuguese text

    static ClipboardStoreLoad loaded(ClipboardSnapshot s) { return {Kind::loaded, std::move(s), {}}; }
    static ClipboardStoreLoad unreadable(std::string why) { return {Kind::unreadable, std::nullopt, std::move(why)}; }
    static ClipboardStoreLoad empty() { return {Kind::empty, std::nullopt, {}}; }
    static ClipboardStoreLoad readFailed(std::string why) { return {Kind::readFailed, std::nullopt, std::move(why)}; }
    bool operator==(const ClipboardStoreLoad&) const = default;
};

// The encrypted history folder: "history.enc", "blobs/" with the encrypted
// images and thumbnails, and the sets put aside when a history would not
// open ("history.enc.unreadable-<stamp>" with "blobs.unreadable-<stamp>").
// Keeps no state beyond its paths and cipher; every call runs on the one
// serial queue "app.kelo.clipboard.io", never on two threads at once.
class ClipboardStore {
public:
    static constexpr const char* historyFileName = "history.enc";
    static constexpr const char* blobsFolderName = "blobs";
    static constexpr const char* readFailedReason = "leitura do arquivo falhou";
    static constexpr const char* cipherUnavailableReason = "criptografia indisponível";
    // Unreadable sets kept; setting aside one more removes the oldest.
    static constexpr std::size_t keptUnreadableSets = 5;

    // `directory` is the clipboard folder (the app passes its data folder + "Clipboard");
    // nothing is created until the first save or blob write. The log and clock are
    // for the set-aside lines and stamps.
    ClipboardStore(std::filesystem::path directory, std::shared_ptr<const BlobCipher> cipher,
                   DiagnosticsLog* log = nullptr, DateClock clock = currentDate);

    const std::filesystem::path& directory() const { return directory_; }
    const std::filesystem::path& blobsDirectory() const { return blobsDirectory_; }
    std::filesystem::path historyFile() const { return directory_ / historyFileName; }

    // Encodes, seals and atomically replaces history.enc (0600), creating the
    // folders with 0700. On failure the previous file stays as it was.
    Expected<Unit, std::string> saveHistory(const ClipboardSnapshot& snapshot);
    // Never throws; see ClipboardStoreLoad. A cipher that cannot work (see
    // BlobCipher::unavailable) reads nothing: readFailed.
    ClipboardStoreLoad loadHistory();
    // Moves history.enc and blobs/ aside under one stamp, never over an
    // earlier set, then keeps the newest keptUnreadableSets sets. Success
    // too when there is no history file. On an error history.enc (or its
    // images) may still be in place: the caller must then write nothing.
    Expected<Unit, std::string> quarantineUnreadableHistory();
    // Where the last quarantine put the history file; empty before one moved it.
    const std::filesystem::path& lastSetAside() const { return lastSetAside_; }
    // Deletes the whole clipboard folder; failures are ignored.
    void wipeEverything();

    // The entries of the blobs folder (any order); empty when it cannot be listed.
    std::vector<std::string> listBlobNames() const;
    // Deletes the blobs no entry refers to (safe names only, inside the blobs
    // folder, links removed as links); gives how many went.
    int sweepOrphans(const std::set<std::string>& referenced);
    // Stores the bytes encrypted under a safe name. A file of that name that
    // opens with this key is kept as it is; one that does not is replaced.
    void writeBlob(std::span<const std::uint8_t> plaintext, const std::string& name);
    // The decrypted bytes, or nothing (unsafe name, missing, does not open).
    std::optional<Bytes> readBlob(const std::string& name) const;

    // The stamps of the sets put aside, newest first.
    std::vector<std::string> unreadableSetStamps() const;

    // The load-failure text of an envelope error ("cofre: …").
    static std::string describe(const BlobVaultError& error);

private:
    Expected<Unit, std::string> ensureDirectories() const;
    // The whole-buffer forms, for a cipher that cannot work in pieces.
    Expected<Unit, std::string> saveWhole(const ClipboardSnapshot& snapshot);
    ClipboardStoreLoad loadWhole();
    ClipboardStoreLoad readFailed(const AtomicFile::FileError& error) const;
    void pruneUnreadableSets();

    std::filesystem::path directory_;
    std::filesystem::path blobsDirectory_;
    std::shared_ptr<const BlobCipher> cipher_;
    DiagnosticsLog* log_;
    DateClock clock_;
    std::filesystem::path lastSetAside_;
};

}  // namespace kelo
