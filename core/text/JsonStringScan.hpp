#pragma once

namespace kelo::text {

// Where the run of bytes a JSON string holds as they are ends, from `at`:
// ASCII from 0x20 but the quote and backslash, and well-formed multi-byte
// characters lying wholly before `end`. Stops at a quote, backslash, control
// byte, or an ill-formed or cut character, as a byte-by-byte scan with
// wellFormedSequenceLength would; long runs are checked 32 bytes at a time
// where the processor can.
const char* plainJsonStringRun(const char* at, const char* end);

}  // namespace kelo::text
