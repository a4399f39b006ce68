#pragma once

#include "core/settings/Defaults.hpp"

namespace kelo {

// The user defaults of this user, kept in $XDG_CONFIG_HOME/Kelo/defaults.json.
// Created on first use on the main thread; lives for the whole run.
Defaults& standardDefaults();
// Blocks until every change is on disk; called at quit.
void synchronizeStandardDefaults();

}  // namespace kelo
