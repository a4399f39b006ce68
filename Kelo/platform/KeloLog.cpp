/*
 * Holds the process-wide diagnostics log, built once on first use.
 */
#include "Kelo/platform/KeloLog.hpp"

namespace kelo {

DiagnosticsLog& KeloLog::shared() {
    static DiagnosticsLog log(200, 30);
    return log;
}

}  // namespace kelo
