/*
 * Converts the sort order to and from its stored case name, parsing through the shared enum helper
 * over allNoteSortOrders, and gives each order its menu label.
 */
#include "core/notes/NoteSortOrder.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string_view toString(NoteSortOrder order) {
    switch (order) {
        case NoteSortOrder::modifiedNewestFirst:
            return "modifiedNewestFirst";
        case NoteSortOrder::titleAscending:
            return "titleAscending";
    }
    // Reached only for a value outside the enum; it falls back to the default order's name.
    return "modifiedNewestFirst";
}

std::optional<NoteSortOrder> noteSortOrderFromString(std::string_view text) {
    return enumFromString<NoteSortOrder>(text, allNoteSortOrders);
}

std::string_view label(NoteSortOrder order) {
    switch (order) {
        case NoteSortOrder::modifiedNewestFirst:
            return "Mais recentes";
        case NoteSortOrder::titleAscending:
            return "Título (A\u2013Z)";
    }
    return "Mais recentes";
}

}  // namespace kelo
