#include "app/StandardDefaults.hpp"

#include "app/KeloLog.hpp"
#include "settings/JSONFileDefaults.hpp"
#include "support/AppPaths.hpp"

namespace kelo {

namespace {
JSONFileDefaults& fileDefaults() {
    static JSONFileDefaults defaults(AppPaths::defaultsFile(), &KeloLog::shared());
    return defaults;
}
}  // namespace

Defaults& standardDefaults() { return fileDefaults(); }

void synchronizeStandardDefaults() { fileDefaults().synchronize(); }

}  // namespace kelo
