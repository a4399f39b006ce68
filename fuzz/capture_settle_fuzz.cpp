#include "core/clipboard/CaptureWatchState.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The capture folder as the watcher sees it: names, sizes and file ends, all
// made by other programs. The first byte picks the file name; the rest are the
// file's bytes, seen growing look by look. A PNG is delivered only whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    if (size == 0) return 0;
    static const char* const names[] = {"Screenshot 1.png", "Screenshot 2.PNG", "Captura de tela.jpg",
                                        "Screen Recording.mov", "Screenshot.png.part"};
    const std::string name = names[data[0] % 5];
    const Bytes file(data + 1, data + size);

    (void)CaptureSettleCheck::endsComplete(name, file);
    (void)CaptureNameMatcher::match(std::string_view(reinterpret_cast<const char*>(data), size), std::string("x"));

    CaptureWatchState state(8, std::nullopt);
    state.seed({});
    std::size_t visible = 0;
    const auto reader = [&](const std::string&, std::size_t count) -> std::optional<Bytes> {
        const std::size_t from = visible > count ? visible - count : 0;
        return Bytes(file.begin() + static_cast<std::ptrdiff_t>(from),
                     file.begin() + static_cast<std::ptrdiff_t>(visible));
    };
    // The file grows in steps of the second byte's size, then holds still.
    const std::size_t step = file.empty() ? 1 : file[0] % 16 + 1;
    for (int look = 0; look < 12; ++look) {
        visible = std::min(file.size(), visible + step);
        const auto ready = state.tick({{name, static_cast<std::int64_t>(visible)}}, reader);
        for (const auto& capture : ready) {
            if (capture.fileName != name) std::abort();
            const Bytes seen(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(visible));
            if (!CaptureSettleCheck::endsComplete(name, seen)) std::abort();
            if (visible == 0) std::abort();
        }
        if (state.deliveredCount() + state.gaveUpCount() > 1) std::abort();
    }
    return 0;
}
