#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The stream's two pipes, as bytes arrive: standard output split into lines,
// standard error kept as a head. Plain data, no lock: the runner guards it.
//
// Each chunk is searched once for line feeds; bytes already held are never
// searched again, so a long line arriving in many chunks costs its length once.
class AdapterOutputBuffer {
public:
    // An unfinished line longer than this is dropped (the rest of it, up to its
    // line feed, then arrives as a line of its own, which reads as not JSON).
    static constexpr std::size_t maxUnfinishedLine = 8'000'000;
    // Standard error is kept while it holds fewer bytes than this: the first
    // 4,096 bytes always, plus the rest of the chunk that crossed the size.
    static constexpr std::size_t stderrHead = 4096;

    // The complete lines the chunk finishes, without their line feeds, empty
    // ones left out. A carriage return before a line feed stays in the line.
    std::vector<std::string> appendOutput(std::string_view chunk);
    void appendError(std::string_view chunk);

    // The bytes of an unfinished line held so far.
    std::size_t pendingBytes() const { return pending_.size(); }
    // Standard error so far, ill-formed UTF-8 replaced.
    std::string errorText() const;
    // Back to empty, for a new process.
    void reset();

private:
    std::string pending_;
    std::string error_;
};

}  // namespace kelo
