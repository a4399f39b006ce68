#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kelo {

// The two orders of the notes list; stored by case name.
enum class NoteSortOrder { modifiedNewestFirst, titleAscending };

inline constexpr std::array<NoteSortOrder, 2> allNoteSortOrders = {NoteSortOrder::modifiedNewestFirst,
                                                                   NoteSortOrder::titleAscending};

std::string_view toString(NoteSortOrder order);
// Exactly one of the two case names, else nothing.
std::optional<NoteSortOrder> noteSortOrderFromString(std::string_view text);
// The menu's text: "Mais recentes", "Título (A–Z)".
std::string_view label(NoteSortOrder order);

}  // namespace kelo
