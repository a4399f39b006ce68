#pragma once

#include "core/music/MediaCommand.hpp"
#include "core/music/MediaControlResult.hpp"

#include <functional>
#include <string>

namespace kelo {

// Commands a source that is not an application player (a browser tab). Called
// on the main thread; the adopter decides when `completion` runs, exactly once.
class MediaSourceController {
public:
    virtual ~MediaSourceController() = default;

    virtual void perform(MediaCommand command, const std::string& sourceID,
                         std::function<void(MediaControlResult)> completion) = 0;
};

}  // namespace kelo
