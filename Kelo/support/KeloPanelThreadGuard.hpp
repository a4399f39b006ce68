#pragma once

#include <string>

namespace kelo {

// Main-thread checks of the panel code. Off the main thread they write a fault
// to the display channel and answer false; the caller replays itself on the
// main queue.
namespace KeloPanelThreadGuard {
// Logs "<label> fora da main thread; pilha: <first 14 frames joined by ' | '>".
bool allow(const std::string& label);
}  // namespace KeloPanelThreadGuard

namespace KeloMainThread {
// Logs "<label> chamado fora da main thread; reagendado".
bool check(const std::string& label);
}  // namespace KeloMainThread

}  // namespace kelo
