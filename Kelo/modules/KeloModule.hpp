#pragma once

#include "core/island/CompactState.hpp"
#include "core/modules/ModuleDescriptor.hpp"

#include <optional>
#include <string>

class QWidget;

namespace kelo {

// The interface of every tab module. Modules are long-lived objects owned
// through shared pointers: the delegate and the registry both hold them.
class KeloModule {
public:
    virtual ~KeloModule() = default;

    virtual const ModuleDescriptor& descriptor() const = 0;
    // A new view of the module's tab; the caller owns it (through `parent`).
    virtual QWidget* makeTabView(QWidget* parent) = 0;
    // Starts or stops the module's work; called at registration and on every enabled change.
    virtual void setActive(bool active) = 0;
    // One line for the diagnostics report.
    virtual std::string diagnosticSummary() const = 0;
    // The module's bid for the space beside the notch while the island is closed.
    virtual std::optional<CompactState> compactState() const { return std::nullopt; }
    virtual QWidget* makeCompactLeadingView(QWidget* /*parent*/) { return nullptr; }
    virtual QWidget* makeCompactTrailingView(QWidget* /*parent*/) { return nullptr; }
};

}  // namespace kelo
