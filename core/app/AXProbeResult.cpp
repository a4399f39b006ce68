/*
 * Maps a raw error code from a window-service call to a result kind, and writes a result as a
 * short log string.
 */
#include "core/app/AXProbeResult.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

AXProbeResult AXProbeResult::fromErrorCode(std::int32_t code) {
    if (code == 0) return success();
    if (code == apiDisabledCode) return apiDisabled();
    return other(code);
}

std::string AXProbeResult::logText() const {
    switch (kind) {
        case Kind::success:
            return "success";
        case Kind::apiDisabled:
            return "apiDisabled";
        case Kind::noTarget:
            return "noTarget";
        case Kind::other:
            return "other(" + text::formatInteger(code) + ")";
    }
    // Reached only if kind holds a value outside the enum. It then reads as noTarget, the struct's
    // default kind.
    return "noTarget";
}

}  // namespace kelo
