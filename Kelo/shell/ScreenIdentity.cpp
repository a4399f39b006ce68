/*
 * Each call takes its own fresh snapshot from the reader and hands it, with the screens, to
 * ScreenKeys to build the keys or the descriptors.
 */
#include "Kelo/shell/ScreenIdentity.hpp"

namespace kelo {

ScreenIdentity::ScreenIdentity(std::shared_ptr<ScreenReading> reader) : reader_(std::move(reader)) {}

std::vector<std::string> ScreenIdentity::uniqueKeys(const std::vector<KeloScreen>& screens) const {
    return ScreenKeys::uniqueKeys(screens, reader_->snapshot());
}

std::vector<KeloDisplayDescriptor> ScreenIdentity::descriptors(const std::vector<KeloScreen>& screens,
                                                               const std::vector<std::string>& keys) const {
    return ScreenKeys::descriptors(screens, keys, reader_->snapshot());
}

}  // namespace kelo
