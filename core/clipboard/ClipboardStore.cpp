#include "core/clipboard/ClipboardStore.hpp"

#include "core/clipboard/ClipboardBlobPlanner.hpp"
#include "core/clipboard/ClipboardSnapshotReader.hpp"
#include "core/clipboard/ClipboardSnapshotWriter.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/support/WorkerPool.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <map>
#include <mutex>
#include <unistd.h>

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

// The history is sealed and opened in pieces of this size: the store holds
// two or three of them, never the whole text or ciphertext.
constexpr std::size_t kPieceBytes = 512 * 1024;

AtomicFile::FileError fileError(const char* step) {
    const int code = errno;
    return AtomicFile::FileError{code, std::string(step) + ": " + std::strerror(code)};
}

// Reads an envelope from the start of an open file: checks the header, then
// hands out the body's plaintext piece by piece, holding back the trailer
// (the tag) that `finish` checks. Until then the plaintext is unauthenticated.
class EnvelopeFileReader {
public:
    struct Failure {
        std::optional<AtomicFile::FileError> read;  // else the envelope's error
        BlobVaultError envelope;
    };

    EnvelopeFileReader(int fd, BlobStreamOpener& opener)
        : fd_(fd),
          opener_(opener),
          in_(new std::uint8_t[kPieceBytes + opener.trailerLength()]),
          out_(new std::uint8_t[kPieceBytes]) {}

    const std::optional<Failure>& failure() const { return failure_; }

    // Magic, version and the cipher's header, checked in the order opening a whole envelope checks them.
    bool begin() {
        const std::size_t wanted = BlobVault::headerLength + opener_.headerLength();
        std::uint8_t header[64];
        if (wanted > sizeof header) return cipherFailed("cabeçalho grande demais");
        const std::size_t got = readUpTo(header, wanted);
        if (failure_) return false;
        using Kind = BlobVaultError::Kind;
        if (got <= BlobVault::headerLength) return envelopeFailed(BlobVaultError{Kind::tooShort, 0, {}});
        if (!std::equal(BlobVault::magic.begin(), BlobVault::magic.end(), header)) {
            return envelopeFailed(BlobVaultError{Kind::badMagic, 0, {}});
        }
        if (header[4] != BlobVault::currentVersion) {
            return envelopeFailed(BlobVaultError{Kind::unsupportedVersion, header[4], {}});
        }
        if (got < wanted) return cipherFailed("dados curtos demais para AES-GCM");
        auto begun = opener_.begin(
            std::span<const std::uint8_t>(header + BlobVault::headerLength, got - BlobVault::headerLength));
        if (!begun) return cipherFailed(begun.error());
        return true;
    }

    // The next piece of plaintext, opened into `into` (room for kPieceBytes);
    // empty at the end of the file or after a failure.
    std::span<const std::uint8_t> next(std::uint8_t* into) {
        if (failure_ || ended_) return {};
        const std::size_t capacity = kPieceBytes + opener_.trailerLength();
        held_ += readUpTo(in_.get() + held_, capacity - held_);
        if (failure_) return {};
        const std::size_t body = held_ > opener_.trailerLength() ? held_ - opener_.trailerLength() : 0;
        if (body == 0) {
            ended_ = true;
            return {};
        }
        if (auto opened = opener_.update(std::span<const std::uint8_t>(in_.get(), body), into); !opened) {
            cipherFailed(opened.error());
            return {};
        }
        std::memmove(in_.get(), in_.get() + body, held_ - body);
        held_ -= body;
        return {into, body};
    }

    // Reads what is left, then checks the tag over all of it.
    bool finish() {
        while (!next(out_.get()).empty()) {}
        if (failure_) return false;
        auto verified = opener_.finish(std::span<const std::uint8_t>(in_.get(), held_));
        if (!verified) return cipherFailed(verified.error());
        return true;
    }

private:
    // Fills up to `wanted` bytes, fewer only at the end of the file.
    std::size_t readUpTo(std::uint8_t* into, std::size_t wanted) {
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n = ::read(fd_, into + got, wanted - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                failure_ = Failure{fileError("ler"), {}};
                return got;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    }

    bool envelopeFailed(BlobVaultError error) {
        failure_ = Failure{std::nullopt, std::move(error)};
        return false;
    }
    bool cipherFailed(std::string message) {
        return envelopeFailed(BlobVaultError{BlobVaultError::Kind::cipherFailed, 0, std::move(message)});
    }

    int fd_;
    BlobStreamOpener& opener_;
    std::unique_ptr<std::uint8_t[]> in_;
    std::unique_ptr<std::uint8_t[]> out_;
    std::size_t held_ = 0;
    bool ended_ = false;
    std::optional<Failure> failure_;
};

// Hands the parser the plaintext of a begun reader, opened on a thread of
// its own a few pieces ahead (on the caller's, a piece at a time, if no
// thread starts). What the parser never asked for is opened all the same:
// the reader's tag check still covers it.
class PlaintextAhead final : public ClipboardTextSource {
public:
    explicit PlaintextAhead(EnvelopeFileReader& reader) : reader_(reader) {
        for (auto& buffer : buffers_) {
            buffer.reset(new std::uint8_t[kPieceBytes]);
            free_.push_back(buffer.get());
        }
        if (opening_.threads() > 0) opening_.async([this] { openAhead(); });
    }
    ~PlaintextAhead() { stopOpening(); }

    std::string_view next() override {
        if (opening_.threads() == 0) {
            const auto piece = reader_.next(buffers_[0].get());
            reachedEnd_ = piece.empty();
            return {reinterpret_cast<const char*>(piece.data()), piece.size()};
        }
        std::unique_lock lock(mutex_);
        if (held_) {
            free_.push_back(std::exchange(held_, nullptr));
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
        if (ready_.empty()) {
            reachedEnd_ = true;
            return {};
        }
        const Piece piece = ready_.front();
        ready_.pop_front();
        held_ = piece.data;
        return {reinterpret_cast<const char*>(piece.data), piece.size};
    }

    // Whether the parser was handed the reader's end (or its failure).
    bool reachedEnd() const { return reachedEnd_; }

    // Stops opening ahead; the reader is the caller's again.
    void stop() {
        stopOpening();
        opening_.wait();
    }

private:
    static constexpr std::size_t kPiecesInFlight = 4;
    struct Piece {
        std::uint8_t* data;
        std::size_t size;
    };

    void openAhead() {
        for (;;) {
            std::uint8_t* buffer = nullptr;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
                if (stopping_) return;
                buffer = free_.back();
                free_.pop_back();
            }
            const auto piece = reader_.next(buffer);
            {
                std::lock_guard lock(mutex_);
                if (piece.empty()) {
                    ended_ = true;
                } else {
                    ready_.push_back(Piece{buffer, piece.size()});
                }
            }
            changed_.notify_all();
            if (piece.empty()) return;
        }
    }

    void stopOpening() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }

    EnvelopeFileReader& reader_;
    std::array<std::unique_ptr<std::uint8_t[]>, kPiecesInFlight> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t*> free_;
    std::deque<Piece> ready_;
    std::uint8_t* held_ = nullptr;  // the parser's piece
    bool ended_ = false;
    bool stopping_ = false;
    bool reachedEnd_ = false;
    WorkerPool opening_{"app.kelo.clipboard.open", 1};  // last: joined first
};

class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() { ::close(fd_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int fd_;
};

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
    auto sealer = cipher_->streamSealer();
    if (!sealer) return saveWhole(snapshot);
    // JSON, sealing and the temporary file move along together, a piece at a time.
    AtomicFile::Replacement file(historyFile());
    if (file.failure()) return Unexpected{file.failure()->reason};
    Bytes sealed(BlobVault::magic.begin(), BlobVault::magic.end());
    sealed.push_back(BlobVault::currentVersion);
    sealed.reserve(kPieceBytes + 256);
    std::optional<std::string> cipherError;
    const auto seal = [&](std::string_view piece) {
        if (auto done = sealer->update(bytesOf(piece), sealed); !done) {
            cipherError = done.error();
            return false;
        }
        const bool appended = file.append(textOf(sealed));
        sealed.clear();
        return appended;
    };
    auto written = ClipboardSnapshotWriter::write(snapshot, seal, kPieceBytes);
    if (written) {
        if (auto done = sealer->finish(sealed); !done) cipherError = done.error();
    }
    if (!written && written.error().kind == ClipboardSnapshotWriter::Failure::Kind::encoding) {
        return Unexpected{"codificar: " + written.error().message};
    }
    if (cipherError) return Unexpected{"cifrar: " + *cipherError};
    if (!written || !file.append(textOf(sealed))) return Unexpected{file.failure()->reason};
    auto committed = file.commit();
    if (!committed) return Unexpected{committed.error().reason};
    return Unit{};
}

Expected<Unit, std::string> ClipboardStore::saveWhole(const ClipboardSnapshot& snapshot) {
    auto json = snapshot.encoded();
    if (!json) return Unexpected{"codificar: " + json.error()};
    auto envelope = BlobVault::seal(bytesOf(*json), *cipher_);
    if (!envelope) return Unexpected{"cifrar: " + envelope.error().message};
    auto written = AtomicFile::write(historyFile(), textOf(*envelope));
    if (!written) return Unexpected{written.error()};
    return Unit{};
}

ClipboardStoreLoad ClipboardStore::loadHistory() {
    // Without its library the cipher would refuse any file as if it were
    // damaged, and a damaged file is set aside: this one stays as it is.
    if (auto missing = cipher_->unavailable()) {
        if (log_) log_->error(kLogCategory, "histórico não pôde ser lido (" + *missing + ")");
        return ClipboardStoreLoad::readFailed(cipherUnavailableReason);
    }
    const fs::path file = historyFile();
    AtomicFile::removeStaleTemporaries(file);
    if (!cipher_->streamOpener()) return loadWhole();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const auto error = fileError("abrir");
        if (error.isMissing()) return ClipboardStoreLoad::empty();
        return readFailed(error);
    }
    const FileCloser closer(fd);
    const auto failed = [this](const EnvelopeFileReader::Failure& failure) {
        if (failure.read) return readFailed(*failure.read);
        return ClipboardStoreLoad::unreadable(describe(failure.envelope));
    };
    // GCM authenticates only at the end: the first pass checks the tag and
    // throws the plaintext away, so the parser only ever sees checked bytes.
    {
        auto opener = cipher_->streamOpener();
        EnvelopeFileReader verifier(fd, *opener);
        if (!verifier.begin() || !verifier.finish()) return failed(*verifier.failure());
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) return readFailed(fileError("ler"));
    // The second pass parses as it decrypts, and checks the tag again: a
    // file changed in between is refused, never half taken.
    auto opener = cipher_->streamOpener();
    EnvelopeFileReader reader(fd, *opener);
    if (!reader.begin()) return failed(*reader.failure());
    std::optional<Expected<ClipboardSnapshot, ClipboardSnapshotError>> snapshot;
    bool reachedEnd = false;
    {
        PlaintextAhead source(reader);
        snapshot = ClipboardSnapshotReader::read(source);
        source.stop();
        reachedEnd = source.reachedEnd();
    }
    // A failure only the reading ahead met counts when the tag is checked, as it would have then.
    if (reachedEnd && reader.failure()) return failed(*reader.failure());
    if (!*snapshot) return ClipboardStoreLoad::unreadable(snapshot->error().description());
    if (!reader.finish()) return failed(*reader.failure());
#if defined(__GLIBC__)
    // The read-ahead pieces and the decoders' buffers were freed in other
    // threads' arenas, which keep them resident: a history of 40 MB would cost
    // 5 MB more for as long as Kelo runs. Handing them back takes a few ms, once.
    ::malloc_trim(0);
#endif
    return ClipboardStoreLoad::loaded(std::move(**snapshot));
}

ClipboardStoreLoad ClipboardStore::loadWhole() {
    auto contents = AtomicFile::readUpTo(historyFile());
    if (!contents) {
        if (contents.error().isMissing()) return ClipboardStoreLoad::empty();
        return readFailed(contents.error());
    }
    auto plaintext = BlobVault::open(bytesOf(*contents), *cipher_);
    if (!plaintext) return ClipboardStoreLoad::unreadable(describe(plaintext.error()));
    auto snapshot = ClipboardSnapshot::decode(textOf(*plaintext));
    if (!snapshot) return ClipboardStoreLoad::unreadable(snapshot.error().description());
    return ClipboardStoreLoad::loaded(std::move(*snapshot));
}

ClipboardStoreLoad ClipboardStore::readFailed(const AtomicFile::FileError& error) const {
    if (log_) log_->error(kLogCategory, "histórico não pôde ser lido (" + error.reason + ")");
    return ClipboardStoreLoad::readFailed(readFailedReason);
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
