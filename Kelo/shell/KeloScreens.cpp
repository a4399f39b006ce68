/*
 * Wraps a screen reader so each query takes a fresh snapshot and passes it to KeloScreenDiscovery;
 * usable() can also log the filter's summary line.
 */
#include "Kelo/shell/KeloScreens.hpp"

#include "Kelo/platform/KeloLog.hpp"

namespace kelo {

KeloScreens::KeloScreens(std::shared_ptr<ScreenReading> reader) : reader_(std::move(reader)) {}

KeloScreenCandidates KeloScreens::candidates() const {
    return KeloScreenDiscovery::candidates(reader_->snapshot());
}

std::vector<KeloScreen> KeloScreens::usable(std::string_view reason, bool log) const {
    KeloUsableScreens found = KeloScreenDiscovery::usable(reader_->snapshot());
    // The log line is built only when asked for, so callers that pass false write nothing to the
    // system log.
    if (log) keloDisplayLog.notice("telas (" + std::string(reason) + "): " + found.result.logLine());
    return std::move(found.screens);
}

ScreenMetrics KeloScreens::metrics(const KeloScreen& screen) {
    // No status-bar thickness is passed, so the metrics report none.
    return screen.metrics(std::nullopt);
}

}  // namespace kelo
