#pragma once

#include "core/app/KeloAppIconChoice.hpp"

#include <QIcon>

namespace kelo {

// Sets the running application's icon (its windows and the task switcher).
namespace AppIconApplier {
// The icon a choice shows; the coral one falls back to the standard icon when missing.
QIcon icon(KeloAppIconChoice choice);
void apply(KeloAppIconChoice choice);
}  // namespace AppIconApplier

}  // namespace kelo
