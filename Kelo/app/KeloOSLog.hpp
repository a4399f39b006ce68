#pragma once

#include <string>

namespace kelo {

namespace KeloOSLog {
// Points the shared diagnostics log's sink at the system log: errors at error
// level, everything else at info.
void install();
// "Kelo launch v<version> build <build> (Linux <os>)" on the "app" channel.
void logLaunch();
// The running system's version text, e.g. "Debian GNU/Linux 12 (bookworm); kernel 6.1.0".
std::string operatingSystemVersionText();
}  // namespace KeloOSLog

}  // namespace kelo
