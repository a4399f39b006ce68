/*
 * Both checks ask the shared Qt executor whether the caller is on the main thread and answer true
 * there. Off it, `allow` logs a fault with a short call stack, while `check` logs a fault without
 * one.
 */
#include "Kelo/support/KeloPanelThreadGuard.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

#include <cstdlib>
#include <execinfo.h>

namespace kelo {

namespace {

std::string callStack(int frames) {
    void* addresses[32];
    // At most 32 frames are captured. `frames` then limits how many are printed, for example 14
    // from `allow`.
    const int count = backtrace(addresses, 32);
    char** symbols = backtrace_symbols(addresses, count);
    std::string out;
    // Skip this function itself.
    for (int i = 1; i < count && i <= frames; ++i) {
        if (!out.empty()) out += " | ";
        out += symbols ? symbols[i] : "?";
    }
    // `backtrace_symbols` returns one allocated block, so a single free releases every string.
    std::free(symbols);
    return out;
}

}  // namespace

bool KeloPanelThreadGuard::allow(const std::string& label) {
    if (QtMainExecutor::shared().isMainThread()) return true;
    keloDisplayLog.fault(label + " fora da main thread; pilha: " + callStack(14));
    return false;
}

bool KeloMainThread::check(const std::string& label) {
    if (QtMainExecutor::shared().isMainThread()) return true;
    keloDisplayLog.fault(label + " chamado fora da main thread; reagendado");
    return false;
}

}  // namespace kelo
