/*
 * Holds a pasteboard in memory as a change counter, an optional plain text and an ordered list of
 * (type, bytes) formats. Kelo's writes (writeText, writePNG, writeFiles) replace that list and are
 * logged in `writes`, `fileWrites` and `pngWrites`. Every change, from Kelo or from the test's
 * other-program helpers, goes through bump, which raises the counter and emits changed. Reads of
 * text and data are counted so tests can check what was looked at.
 */
#pragma once

#include "core/clipboard/FileURIList.hpp"
#include "Kelo/platform/Pasteboard.hpp"

#include <algorithm>
#include <map>
#include <utility>

namespace kelo {

// A clipboard in memory: tests read what Kelo wrote and play other programs' copies.
class FakePasteboard final : public Pasteboard {
public:
    struct Write {
        std::string text;
        WriteOptions options;
    };

    std::int64_t changeCount() const override { return changeCount_; }
    std::vector<std::string> types() const override {
        std::vector<std::string> out;
        for (const auto& [type, bytes] : formats_) {
            // A password-manager hint type is listed only when its bytes read "secret"; with any
            // other bytes it is left out of types().
            if (type == passwordManagerHintType && stringFromBytes(bytes) != "secret") continue;
            out.push_back(type);
        }
        return out;
    }
    std::optional<std::string> text() const override {
        ++textReads;
        return text_;
    }
    // Returns the first format whose type matches exactly. Only a hit is counted in dataReads, so
    // asking for an absent type leaves the counters unchanged.
    std::optional<Bytes> data(const std::string& mimeType) const override {
        for (const auto& [type, bytes] : formats_) {
            if (type == mimeType) {
                ++dataReads[mimeType];
                return bytes;
            }
        }
        return std::nullopt;
    }
    std::int64_t writeText(const std::string& text, WriteOptions options = {}) override {
        writes.push_back({text, options});
        text_ = text;
        // Writing text drops every other format, leaving a single text entry.
        formats_ = {{textType, bytesFromString(text)}};
        return bump();
    }
    WriteResult writePNG(const Bytes& png) override {
        ++pngWrites;
        // With failWrites set, the call is still logged and still bumps the change count, but the
        // old contents stay and the result reports failure.
        if (!failWrites) {
            text_.reset();
            formats_ = {{pngType, png}};
        }
        return {bump(), !failWrites};
    }
    WriteResult writeFiles(const std::vector<std::string>& paths) override {
        fileWrites.push_back(paths);
        if (!failWrites) {
            text_.reset();
            // Files are stored as a text/uri-list built by FileURIList::uriList, not as the raw
            // paths.
            formats_ = {{"text/uri-list", bytesFromString(FileURIList::uriList(paths))}};
        }
        return {bump(), !failWrites};
    }

    // Another program copies text (its formats listed as `types`, without data).
    void copyFromOtherProgram(std::optional<std::string> text, std::vector<std::string> types = {"text/plain"}) {
        text_ = std::move(text);
        formats_.clear();
        // Each listed type gets empty bytes, so data() for it returns an empty value rather than
        // nullopt.
        for (auto& type : types) formats_.emplace_back(std::move(type), Bytes());
        bump();
    }
    // Another program copies these formats with their bytes, and maybe a text.
    void offer(std::vector<std::pair<std::string, Bytes>> formats, std::optional<std::string> text = std::nullopt) {
        text_ = std::move(text);
        formats_ = std::move(formats);
        bump();
    }
    // Another program copies files.
    void copyFiles(const std::vector<std::string>& uris) {
        std::string list;
        // Each URI ends with CRLF: {"a", "b"} gives "a\r\nb\r\n".
        for (const auto& uri : uris) list += uri + "\r\n";
        offer({{"text/uri-list", bytesFromString(list)}});
    }

    std::vector<Write> writes;
    std::vector<std::vector<std::string>> fileWrites;
    int pngWrites = 0;
    // The desktop refuses Kelo's image and file writes.
    bool failWrites = false;
    // Mutable because text() and data() are const yet count each read.
    mutable int textReads = 0;
    mutable std::map<std::string, int> dataReads;

private:
    std::int64_t bump() {
        ++changeCount_;
        emit changed();
        return changeCount_;
    }

    std::int64_t changeCount_ = 0;
    std::optional<std::string> text_;
    std::vector<std::pair<std::string, Bytes>> formats_;
};

}  // namespace kelo
