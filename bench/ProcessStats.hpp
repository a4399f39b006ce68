#pragma once
// What /proc tells of a process, for benchmarks: the CPU time a process has
// used and the resident memory of this one.

#include "core/text/NumberText.hpp"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kelo::bench {

// The user and system CPU seconds `pid` has used; 0 when it cannot be read.
inline double cpuSecondsOf(std::int64_t pid) {
    std::ifstream stat("/proc/" + text::formatInteger(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks and parentheses: the fields start after the last ')'.
    const auto close = content.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(content.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += text::parseDouble(field).value_or(0);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// This process's resident memory, in bytes.
inline std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace kelo::bench
