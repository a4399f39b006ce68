#pragma once

#include "core/cursor/CursorUsage.hpp"
#include "core/support/Date.hpp"
#include "core/text/DateText.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// The texts the Cursor tab shows for a reading. Numbers are machine text with
// a decimal point, whatever the process locale ("12.5", "US$ 12.34").
namespace CursorUsageFormatter {

// Whole numbers below 1e9 in magnitude as integers ("500", "-3"); anything
// else with one decimal ("12.5", "1000000000.0").
std::string number(double value);
// "13%" for 12.5: rounded half away from zero, at most 999%, 0% for zero,
// negatives and what is not a number.
std::string percent(double value);
// "US$ 12.34" for 1234 cents.
std::string dollars(double cents);
// "05/03" for 5 March in the calendar; a component it cannot give reads 00.
std::string dayMonth(Date date, const text::Calendar& calendar);

// The record's lines, in order: plan, unlimited, usage, Auto, API, on-demand,
// the cycle's line.
std::vector<std::string> lines(const CursorUsage& usage, Date now, const text::Calendar& calendar);
// When the billing cycle renews ("hoje", "amanhã", "em n dias") or that it ended.
std::optional<std::string> resetLine(std::optional<Date> cycleEnd, Date now, const text::Calendar& calendar);
// "nunca lido", "lido agora há pouco", "lido há 5 min", "lido há 2 h", "lido há 3 dia(s)".
std::string lastRead(std::optional<Date> readAt, Date now);
// "Não consegui ler: <reason>."
std::string unreadableTitle(const CursorReadFailure& failure);

}  // namespace CursorUsageFormatter

}  // namespace kelo
