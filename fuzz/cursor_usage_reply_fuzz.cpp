// A reply of the Cursor usage address, parsed and classified: never a crash,
// a record always holds something, only finite numbers and a trimmed plan
// name of at most 60 characters, 200 classifies as the parse, and the tab's
// lines can be written from it.
#include "core/cursor/CursorUsageFormatter.hpp"
#include "core/cursor/CursorUsageParser.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Whitespace.hpp"
#include "FuzzInput.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

bool finiteOrAbsent(const std::optional<double>& value) {
    return !value || std::isfinite(*value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::span<const std::uint8_t> body(data, size);
    const CursorReadOutcome outcome = CursorUsageParser::parse(body);
    fuzz::check(CursorResponseClassifier::classify(200, body) == outcome);
    fuzz::check(CursorResponseClassifier::classify(403, body) ==
                CursorReadOutcome(CursorReadFailure::notAuthenticated(403)));
    fuzz::check(CursorResponseClassifier::classify(429, body) == CursorReadOutcome(CursorReadFailure::http(429)));

    if (const auto* failure = std::get_if<CursorReadFailure>(&outcome)) {
        fuzz::check((size > CursorUsageParser::maxBytes) == (failure->kind == CursorReadFailure::Kind::tooLarge));
        fuzz::check(!failure->reason().empty());
        return 0;
    }
    const auto& usage = std::get<CursorUsage>(outcome);
    fuzz::check(size <= CursorUsageParser::maxBytes && usage.hasAnything());
    if (usage.membership) {
        fuzz::check(!usage.membership->empty() && !text::hasMoreGraphemesThan(*usage.membership, 60));
        fuzz::check(text::trimmedStart(*usage.membership) == *usage.membership);
    }
    for (const auto& value : {usage.planUsed, usage.planLimit, usage.planPercent, usage.autoPercent, usage.apiPercent,
                              usage.onDemandUsedCents, usage.onDemandLimitCents}) {
        fuzz::check(finiteOrAbsent(value));
    }
    static const text::Calendar calendar("America/Sao_Paulo", "pt_BR");
    const Date now = *dateFromSecondsSince1970(1714550400);
    const auto lines = CursorUsageFormatter::lines(usage, now, calendar);
    fuzz::check(!lines.empty() || !usage.membership);
    return 0;
}
