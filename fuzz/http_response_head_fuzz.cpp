#include "Kelo/platform/HTTPResponseHead.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A response head as a server may send it, line by line as the transport hands it over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    kelo::HTTPResponseHead head;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        end = end == std::string_view::npos ? input.size() : end + 1;
        head.addLine(input.substr(start, end - start));
        start = end;
    }
    (void)head.contentLength();
    (void)head.isComplete();
    return 0;
}
