/*
 * Hands out one process-wide JSONFileDefaults, built on first use from AppPaths::defaultsFile with
 * KeloLog, through the Defaults interface; synchronization forwards to that same object.
 */
#include "Kelo/app/StandardDefaults.hpp"

#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/support/AppPaths.hpp"

namespace kelo {

namespace {
JSONFileDefaults& fileDefaults() {
    static JSONFileDefaults defaults(AppPaths::defaultsFile(), &KeloLog::shared());
    return defaults;
}
}  // namespace

Defaults& standardDefaults() {
    return fileDefaults();
}

void synchronizeStandardDefaults() {
    fileDefaults().synchronize();
}

}  // namespace kelo
