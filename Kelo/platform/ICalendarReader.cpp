/*
 * Reads a calendar path, either one .ics file or a folder of them, into a single CalendarReading
 * sorted by start. read resets the per-read state: seen UIDs, step budget and rule deadline. It
 * then lists the files: the folder and its direct subfolders, in name order, capped at maxFiles.
 * readFile accepts only regular files within the size limit; readText rejects deep nesting,
 * parses, finds the VCALENDARs and passes each to icalendar::readOccurrences. report logs each
 * file's problems once per content hash, and watchFolders names the folders to watch.
 */
#include "Kelo/platform/ICalendarReader.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/Hashing.hpp"
#include "core/text/Utf8.hpp"
#include "Kelo/platform/ICalendarEvents.hpp"
#include "Kelo/platform/ICalendarLibrary.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kelo {

namespace {

using icalendar::ical;

constexpr const char* logCategory = "agenda";

struct CalendarFree {
    void operator()(icalcomponent* c) const { ical().icalcomponent_free(c); }
};

// Trims whitespace, drops a case-insensitive mailto: and lowers, matching how attendanceIn
// normalizes attendees. Empty entries are dropped.
std::vector<std::string> normalizedAddresses(const std::vector<std::string>& addresses) {
    std::vector<std::string> out;
    for (const std::string& a : addresses) {
        std::string_view s(a);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        if (s.size() >= 7 && icalendar::iequals(s.substr(0, 7), "mailto:")) s.remove_prefix(7);
        if (!s.empty()) out.push_back(icalendar::lowered(s));
    }
    return out;
}

bool hasICSExtension(std::string_view name) {
    // A name that is exactly ".ics" is not accepted.
    return name.size() > 4 && icalendar::iequals(name.substr(name.size() - 4), ".ics");
}

// As a calendar store lists them: by start, files and events in order among equals.
void byStart(CalendarReading& reading) {
    // Stable, so equal starts keep file order and the order events were added.
    std::stable_sort(reading.occurrences.begin(), reading.occurrences.end(),
                     [](const CalendarOccurrence& a, const CalendarOccurrence& b) { return a.start < b.start; });
}

std::string errorText(int error) {
    // Must be called before anything else can change errno.
    return std::strerror(error);
}

}  // namespace

// Does nothing when the library failed to open.
void ICalendarReader::prepareLibrary() {
    // A missing library is told by the first read.
    if (ical().isOpen()) ical().icalerror_set_errors_are_fatal(0);
}

void ICalendarReader::report(const std::string& name, std::uint64_t contentHash,
                             const std::vector<std::string>& problems) {
    // Forgets the name when problems are gone, so their return is logged again.
    if (problems.empty()) {
        reported_.erase(name);
        return;
    }
    const auto found = reported_.find(name);
    // The same name with the same hash stays silent. The hash is recorded even without a log.
    if (found != reported_.end() && found->second == contentHash) return;
    reported_[name] = contentHash;
    if (!log_) return;
    std::string line = name + ": ";
    for (std::size_t i = 0; i < problems.size(); ++i) line += (i ? "; " : "") + problems[i];
    log_->log(logCategory, line);
}

void ICalendarReader::readText(std::string_view text, const std::string& name, Date from, Date to,
                               const std::vector<std::string>& addresses, CalendarReading& out) {
    if (!ical().isOpen()) {
        out.failure = ical().error;
        return;
    }
    std::vector<std::string> problems;
    // Hashing the raw text means an unchanged file logs its problems only once.
    const std::uint64_t hash = fnv1a64(text);
    if (icalendar::nestingDepth(text) > maxNesting) {
        ++out.skippedFiles;
        report(name, hash, {"componentes aninhados demais; arquivo ignorado"});
        return;
    }
    // libical reads up to the first NUL.
    const std::string terminated(text.substr(0, std::min(text.size(), text.find('\0'))));
    std::unique_ptr<icalcomponent, CalendarFree> root(ical().icalparser_parse_string(terminated.c_str()));
    std::vector<icalcomponent*> calendars;
    if (root) {
        // The parser may return one VCALENDAR or a component holding several.
        if (ical().icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
            calendars.push_back(root.get());
        } else {
            for (icalcomponent* c = ical().icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
                 c = ical().icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
                calendars.push_back(c);
            }
        }
    }
    if (calendars.empty()) {
        ++out.skippedFiles;
        report(name, hash, {"não é um calendário (sem VCALENDAR); arquivo ignorado"});
        return;
    }
    // Only files with at least one VCALENDAR count.
    ++out.files;
    const std::vector<std::string> own = normalizedAddresses(addresses);
    for (icalcomponent* calendar : calendars) {
        icalendar::readOccurrences(calendar, from, to, own, seenIDs_, stepsLeft_, ruleDeadline_, out, problems);
    }
    report(name, hash, problems);
}

void ICalendarReader::readFile(const std::string& path, Date from, Date to, const std::vector<std::string>& addresses,
                               CalendarReading& out) {
    // Never open a FIFO or a device: only what stat calls a regular file, checked again once open.
    struct stat info {};
    // Checks the type before opening, so a FIFO is never opened and left waiting.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ++out.skippedFiles;
        report(path, 0, {"não é um arquivo comum; ignorado"});
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        ++out.skippedFiles;
        const std::string reason = "não consegui abrir: " + errorText(errno);
        // Hashing the message makes a different errno log again.
        report(path, fnv1a64(reason), {reason});
        return;
    }
    std::string text;
    bool tooBig = false;
    // Checked again on the open descriptor, in case the path changed between stat and open.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        ++out.skippedFiles;
        report(path, 0, {"não é um arquivo comum; ignorado"});
        return;
    }
    // Size is checked before reading and while reading, since the file can grow in between.
    if (static_cast<std::uint64_t>(info.st_size) > maxFileBytes) {
        tooBig = true;
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // End of file or any error other than EINTR stops reading, and the text read so far is
            // parsed.
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > maxFileBytes) {
                tooBig = true;
                break;
            }
        }
    }
    ::close(fd);
    if (tooBig) {
        ++out.skippedFiles;
        // The size stands in as hash, so a file of the same size is not logged twice.
        report(path, static_cast<std::uint64_t>(info.st_size),
               {fmt::format("maior que o limite de {} MB; ignorado", maxFileBytes / (1024 * 1024))});
        return;
    }
    readText(text, path, from, to, addresses, out);
}

CalendarReading ICalendarReader::read(const std::string& path, Date from, Date to,
                                      const std::vector<std::string>& addresses) {
    CalendarReading out;
    // Per-read state starts fresh on each call, so UIDs and budgets never carry over between
    // reads.
    seenIDs_.clear();
    stepsLeft_ = maxStepsPerRead;
    ruleDeadline_ = std::chrono::steady_clock::now() + ruleTimePerRead;
    if (!ical().isOpen()) {
        out.failure = ical().error;
        return out;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        out.failure = errno == ENOENT ? "a agenda escolhida não existe mais: " + path
                                      : "não consegui ler " + path + ": " + errorText(errno);
        return out;
    }
    if (S_ISREG(info.st_mode)) {
        const std::size_t slash = path.find_last_of('/');
        // "a.ics" gives ".", "/a.ics" gives "/", "/x/a.ics" gives "/x".
        out.watchFolders.push_back(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
        if (::access(path.c_str(), R_OK) != 0) {
            out.failure = "sem permissão de leitura: " + path;
            return out;
        }
        readFile(path, from, to, addresses, out);
        byStart(out);
        return out;
    }
    if (!S_ISDIR(info.st_mode)) {
        out.failure = "não é um arquivo nem uma pasta: " + path;
        return out;
    }

    std::vector<std::string> files;
    // Starts with the root, so a subfolder linking back to it is skipped; stat follows links.
    std::set<std::pair<dev_t, ino_t>> visited{{info.st_dev, info.st_ino}};
    std::function<bool(const std::string&, bool)> list = [&](const std::string& folder, bool top) -> bool {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return false;
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            names.push_back(name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        std::vector<std::string> subfolders;
        for (const std::string& name : names) {
            const std::string full = folder + "/" + name;
            struct stat entryInfo {};
            if (::stat(full.c_str(), &entryInfo) != 0) continue;
            if (S_ISDIR(entryInfo.st_mode)) {
                // A link back to a folder already read is not read again.
                if (top && visited.insert({entryInfo.st_dev, entryInfo.st_ino}).second) subfolders.push_back(full);
            } else if (hasICSExtension(name)) {
                files.push_back(full);
            }
        }
        if (top) {
            for (const std::string& sub : subfolders) {
                // A subfolder beyond the watch cap is still read, just not watched.
                if (out.watchFolders.size() < maxWatchedFolders) out.watchFolders.push_back(sub);
                list(sub, false);
            }
        }
        return true;
    };
    out.watchFolders.push_back(path);
    // errno still holds opendir's error here; only a failure at the root counts.
    if (!list(path, true)) {
        out.failure = "não consegui ler a pasta " + path + ": " + errorText(errno);
        return out;
    }
    // The root stays first; the subfolders after it are sorted.
    std::sort(out.watchFolders.begin() + 1, out.watchFolders.end());
    // Files are listed root first, then each subfolder in name order, so the ones dropped are the
    // last in that order. The dropped count serves as the report's hash.
    if (files.size() > maxFiles) {
        const std::size_t dropped = files.size() - maxFiles;
        out.skippedFiles += static_cast<int>(dropped);
        files.resize(maxFiles);
        report(path, dropped, {fmt::format("{} arquivos além do limite de {}; ignorados", dropped, maxFiles)});
    } else {
        // An empty report clears any earlier message for the folder.
        report(path, 0, {});
    }
    for (const std::string& file : files) readFile(file, from, to, addresses, out);
    byStart(out);
    return out;
}

}  // namespace kelo
