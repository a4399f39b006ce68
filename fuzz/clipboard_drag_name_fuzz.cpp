#include "core/clipboard/ClipboardDrag.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A name the drag folder can hold: one component, not hidden, no separator,
// valid UTF-8, within the length limits.
void checkName(const std::string& name, std::size_t maxCharacters) {
    using namespace kelo;
    if (name.empty() || name.size() > ClipboardDrag::maxNameBytes) std::abort();
    if (!text::isValidUTF8(name)) std::abort();
    if (text::hasMoreGraphemesThan(name, maxCharacters)) std::abort();
    if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') std::abort();
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|') {
            std::abort();
        }
    }
    if (!ClipboardDrag::isInside("/run/user/1000/app.kelo.drag/UUID/" + name, "/run/user/1000/app.kelo.drag")) {
        std::abort();
    }
}

}  // namespace

// Copied text becomes the name of a file Kelo writes: whatever the text, the
// name stays inside the drag folder, and cleaning it again changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string name = ClipboardDrag::sanitize(input, "Kelo");
    checkName(name, ClipboardDrag::maxBaseNameLength);
    if (ClipboardDrag::sanitize(name, "Kelo") != name) std::abort();

    const std::string textName = ClipboardDrag::textFileName(input);
    if (!textName.ends_with(".txt")) std::abort();
    checkName(textName, ClipboardDrag::maxBaseNameLength);
    if (ClipboardDrag::sanitize(textName, "Kelo") != textName) std::abort();

    (void)ClipboardDrag::sniff(std::span(data, size));
    (void)ClipboardDrag::isInside(input, "/run/user/1000/app.kelo.drag");
    return 0;
}
