#include "core/nowplaying/AdapterOutputBuffer.hpp"

#include "core/text/Utf8.hpp"

#include <cstring>

namespace kelo {

std::vector<std::string> AdapterOutputBuffer::appendOutput(std::string_view chunk) {
    std::vector<std::string> lines;
    const char* begin = chunk.data();
    const char* end = begin + chunk.size();
    const char* feed = chunk.empty() ? nullptr : static_cast<const char*>(std::memchr(begin, '\n', chunk.size()));
    if (feed) {
        // The first line finishes what was held: hand the buffer itself over, no copy.
        pending_.append(begin, feed);
        if (!pending_.empty()) lines.push_back(std::move(pending_));
        pending_ = std::string();
        begin = feed + 1;
        while (begin < end &&
               (feed = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin))))) {
            if (feed > begin) lines.emplace_back(begin, feed);
            begin = feed + 1;
        }
    }
    pending_.append(begin, end);
    // Release the memory too: the dropped line may have been megabytes.
    if (pending_.size() > maxUnfinishedLine) pending_ = std::string();
    return lines;
}

void AdapterOutputBuffer::appendError(std::string_view chunk) {
    if (error_.size() < stderrHead) error_.append(chunk);
}

std::string AdapterOutputBuffer::errorText() const {
    return text::repairedUTF8(error_);
}

void AdapterOutputBuffer::reset() {
    pending_ = std::string();
    error_ = std::string();
}

}  // namespace kelo
