#include "core/clipboard/ClipboardStore.hpp"

#include "core/clipboard/ClipboardBlobPlanner.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <map>

namespace kelo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogCategory = "clipboard";
constexpr std::string_view kHistoryAsidePrefix = "history.enc.unreadable-";
constexpr std::string_view kBlobsAsidePrefix = "blobs.unreadable-";

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view textOf(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool entryExists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// A real folder, not a link to one: sweeps never leave it.
bool isRealDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::directory && !ec;
}

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "yyyyMMdd-HHmmss" with an optional "-n": its ordering key, or nothing.
std::optional<std::pair<std::string, std::int64_t>> parseStamp(std::string_view stamp) {
    if (stamp.size() < 15 || !isDigits(stamp.substr(0, 8)) || stamp[8] != '-' || !isDigits(stamp.substr(9, 6))) {
        return std::nullopt;
    }
    std::int64_t clash = 1;
    if (stamp.size() > 15) {
        if (stamp[15] != '-' || !isDigits(stamp.substr(16))) return std::nullopt;
        const auto n = text::parseInt64(stamp.substr(16));
        if (!n) return std::nullopt;
        clash = *n;
    }
    return std::make_pair(std::string(stamp.substr(0, 15)), clash);
}

}  // namespace

ClipboardStore::ClipboardStore(fs::path directory, std::shared_ptr<const BlobCipher> cipher, DiagnosticsLog* log,
                               DateClock clock)
    : directory_(std::move(directory)),
      blobsDirectory_(directory_ / blobsFolderName),
      cipher_(std::move(cipher)),
      log_(log),
      clock_(std::move(clock)) {}

std::string ClipboardStore::describe(const BlobVaultError& error) {
    switch (error.kind) {
        case BlobVaultError::Kind::tooShort:
            return "cofre: arquivo curto demais";
        case BlobVaultError::Kind::badMagic:
            return "cofre: cabeçalho inesperado";
        case BlobVaultError::Kind::unsupportedVersion:
            return "cofre: versão " + text::formatInteger(error.version) + " não suportada";
        case BlobVaultError::Kind::cipherFailed:
            return "cofre: não decifrou (chave diferente ou arquivo corrompido)";
    }
    return "cofre: não decifrou (chave diferente ou arquivo corrompido)";
}

Expected<Unit, std::string> ClipboardStore::ensureDirectories() const {
    auto made = AtomicFile::createPrivateDirectories(blobsDirectory_);
    if (!made) return Unexpected{made.error().reason};
    return Unit{};
}

Expected<Unit, std::string> ClipboardStore::saveHistory(const ClipboardSnapshot& snapshot) {
    if (auto ready = ensureDirectories(); !ready) return Unexpected{ready.error()};
    auto json = snapshot.encoded();
    if (!json) return Unexpected{"codificar: " + json.error()};
    auto envelope = BlobVault::seal(bytesOf(*json), *cipher_);
    if (!envelope) return Unexpected{"cifrar: " + envelope.error().message};
    auto written = AtomicFile::write(historyFile(), textOf(*envelope));
    if (!written) return Unexpected{written.error()};
    return Unit{};
}

ClipboardStoreLoad ClipboardStore::loadHistory() {
    const fs::path file = historyFile();
    AtomicFile::removeStaleTemporaries(file);
    auto contents = AtomicFile::readUpTo(file);
    if (!contents) {
        if (contents.error().isMissing()) return ClipboardStoreLoad::empty();
        if (log_) log_->error(kLogCategory, "histórico não pôde ser lido (" + contents.error().reason + ")");
        return ClipboardStoreLoad::readFailed(readFailedReason);
    }
    auto plaintext = BlobVault::open(bytesOf(*contents), *cipher_);
    if (!plaintext) return ClipboardStoreLoad::unreadable(describe(plaintext.error()));
    auto snapshot = ClipboardSnapshot::decode(textOf(*plaintext));
    if (!snapshot) return ClipboardStoreLoad::unreadable(snapshot.error().description());
    return ClipboardStoreLoad::loaded(std::move(*snapshot));
}

Expected<Unit, std::string> ClipboardStore::quarantineUnreadableHistory() {
    const fs::path history = historyFile();
    if (!entryExists(history)) return Unit{};
    const std::string base = AtomicFile::asideStamp(clock_());
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string stamp = attempt == 1 ? base : base + "-" + text::formatInteger(attempt);
        const fs::path historyAside = directory_ / (std::string(kHistoryAsidePrefix) + stamp);
        const fs::path blobsAside = directory_ / (std::string(kBlobsAsidePrefix) + stamp);
        // One stamp for both, free for both: a set never mixes two events.
        if (entryExists(historyAside) || entryExists(blobsAside)) continue;
        auto moved = AtomicFile::renameNoReplace(history, historyAside);
        if (!moved) {
            if (moved.error().isTaken()) continue;
            if (log_) {
                log_->error(kLogCategory, "histórico ilegível não pôde ser guardado à parte (" + moved.error().reason +
                                              "); nada será gravado por cima");
            }
            return Unexpected{moved.error().reason};
        }
        lastSetAside_ = historyAside;
        std::string line = "histórico ilegível guardado à parte como " + historyAside.filename().string();
        if (entryExists(blobsDirectory_)) {
            auto blobsMoved = AtomicFile::renameNoReplace(blobsDirectory_, blobsAside);
            if (!blobsMoved) {
                if (log_) {
                    log_->error(kLogCategory, line + "; as imagens não puderam ir junto (" + blobsMoved.error().reason +
                                                  "); nada será gravado por cima");
                }
                return Unexpected{blobsMoved.error().reason};
            }
            line += ", imagens em " + blobsAside.filename().string();
        }
        if (log_) log_->log(kLogCategory, line);
        pruneUnreadableSets();
        return Unit{};
    }
    if (log_) log_->error(kLogCategory, "histórico ilegível não pôde ser guardado à parte (nomes esgotados)");
    return Unexpected{std::string("nomes esgotados")};
}

std::vector<std::string> ClipboardStore::unreadableSetStamps() const {
    std::map<std::pair<std::string, std::int64_t>, std::string, std::greater<>> stamps;
    std::error_code ec;
    for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string_view stamp;
        if (name.starts_with(kHistoryAsidePrefix)) {
            stamp = std::string_view(name).substr(kHistoryAsidePrefix.size());
        } else if (name.starts_with(kBlobsAsidePrefix)) {
            stamp = std::string_view(name).substr(kBlobsAsidePrefix.size());
        } else {
            continue;
        }
        if (auto key = parseStamp(stamp)) stamps.emplace(*key, std::string(stamp));
    }
    std::vector<std::string> out;
    for (auto& [key, stamp] : stamps) out.push_back(stamp);
    return out;
}

void ClipboardStore::pruneUnreadableSets() {
    const std::vector<std::string> stamps = unreadableSetStamps();
    for (std::size_t i = keptUnreadableSets; i < stamps.size(); ++i) {
        std::error_code historyError, blobsError;
        fs::remove_all(directory_ / (std::string(kHistoryAsidePrefix) + stamps[i]), historyError);
        fs::remove_all(directory_ / (std::string(kBlobsAsidePrefix) + stamps[i]), blobsError);
        if (!log_) continue;
        if (historyError || blobsError) {
            log_->error(kLogCategory, "histórico ilegível antigo " + stamps[i] + " não pôde ser removido");
        } else {
            log_->log(kLogCategory, "histórico ilegível mais antigo removido (" + stamps[i] + "); ficam os " +
                                        text::formatInteger(static_cast<std::int64_t>(keptUnreadableSets)) +
                                        " mais recentes");
        }
    }
}

void ClipboardStore::wipeEverything() {
    std::error_code ec;
    fs::remove_all(directory_, ec);
}

std::vector<std::string> ClipboardStore::listBlobNames() const {
    std::vector<std::string> names;
    if (!isRealDirectory(blobsDirectory_)) return names;
    std::error_code ec;
    for (fs::directory_iterator it(blobsDirectory_, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

int ClipboardStore::sweepOrphans(const std::set<std::string>& referenced) {
    int removed = 0;
    for (const auto& name : ClipboardBlobPlanner::orphans(listBlobNames(), referenced)) {
        if (!ClipboardBlobPlanner::isSafeBlobName(name)) continue;
        // remove_all takes a link away as a link and never follows one inside a folder.
        std::error_code ec;
        if (fs::remove_all(blobsDirectory_ / name, ec) > 0 && !ec) ++removed;
    }
    return removed;
}

void ClipboardStore::writeBlob(std::span<const std::uint8_t> plaintext, const std::string& name) {
    if (!ClipboardBlobPlanner::isSafeBlobName(name)) return;
    const fs::path file = blobsDirectory_ / name;
    auto existing = AtomicFile::readUpTo(file);
    if (existing) {
        // Content-named: a blob that opens is never rewritten. One that does
        // not (an older key, damage) is of no use to anyone and is replaced.
        if (BlobVault::open(bytesOf(*existing), *cipher_)) return;
    } else if (!existing.error().isMissing()) {
        return;  // cannot tell what is there; leave it
    }
    if (!ensureDirectories()) return;
    auto envelope = BlobVault::seal(plaintext, *cipher_);
    if (!envelope) return;
    (void)AtomicFile::write(file, textOf(*envelope));
}

std::optional<Bytes> ClipboardStore::readBlob(const std::string& name) const {
    if (!ClipboardBlobPlanner::isSafeBlobName(name)) return std::nullopt;
    auto contents = AtomicFile::readUpTo(blobsDirectory_ / name);
    if (!contents) return std::nullopt;
    auto plaintext = BlobVault::open(bytesOf(*contents), *cipher_);
    if (!plaintext) return std::nullopt;
    return std::move(*plaintext);
}

}  // namespace kelo
