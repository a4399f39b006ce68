#include "core/text/JsonStringScan.hpp"

#include "core/text/Utf8Sequence.hpp"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KELO_JSON_SCAN_AVX2 1
#include <immintrin.h>
#endif

namespace kelo::text {

namespace {

const char* plainRunByBytes(const char* at, const char* end) {
    while (at < end) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
            ++at;
        } else if (const std::size_t length = byte >= 0x80 ? wellFormedSequenceLength(at, end) : 0) {
            at += length;
        } else {
            break;
        }
    }
    return at;
}

#ifdef KELO_JSON_SCAN_AVX2

#define KELO_AVX2 __attribute__((target("avx2")))

// The last character boundary at or before `at`, given that every character
// between `start` and it is well-formed but the last may be cut by `at`.
const char* characterBoundary(const char* start, const char* at) {
    for (int back = 1; back <= 3 && at - back >= start; ++back) {
        const auto byte = static_cast<unsigned char>(at[-back]);
        if (byte < 0x80) return at;
        if (byte >= 0xC0) {
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return length > back ? at - back : at;
        }
    }
    return at;
}

// The input shifted right by N bytes across the 32, the previous block's last bytes coming in.
template <int N>
KELO_AVX2 inline __m256i previousBytes(__m256i input, __m256i previous) {
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

KELO_AVX2 inline __m256i highNibbles(__m256i bytes) {
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// 0xFF × 32 then 0 × 32: loaded from 32 - n, keeps the first n bytes of a block.
alignas(64) constexpr unsigned char kKeepFirst[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The whole blocks of 32 bytes that hold only plain bytes and well-formed
// characters, UTF-8 checked as Keiser and Lemire do ("Validating UTF-8 in
// less than one instruction per byte", 2021): each byte pair through three
// nibble tables, the third and fourth bytes of long characters by position.
// Gives a character boundary no further than the byte-by-byte scan stops;
// it finishes what is left.
KELO_AVX2 const char* plainRunByBlocks(const char* at, const char* end) {
    // Error bits of the byte pair tables.
    constexpr char tooShort = 1 << 0;  // a lead or ASCII byte where a continuation belongs
    constexpr char tooLong = 1 << 1;  // a continuation after ASCII
    constexpr char overlong3 = 1 << 2;
    constexpr char tooLarge = 1 << 3;
    constexpr char surrogate = 1 << 4;
    constexpr char overlong2 = 1 << 5;
    constexpr char tooLarge1000 = 1 << 6;
    constexpr char overlong4 = 1 << 6;
    constexpr char twoContinuations = static_cast<char>(1 << 7);
    constexpr char carry = tooShort | tooLong | twoContinuations;
    const __m256i firstHigh = _mm256_setr_epi8(
        tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, twoContinuations, twoContinuations,
        twoContinuations, twoContinuations, tooShort | overlong2, tooShort, tooShort | overlong3 | surrogate,
        tooShort | tooLarge | tooLarge1000 | overlong4, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong,
        tooLong, twoContinuations, twoContinuations, twoContinuations, twoContinuations, tooShort | overlong2, tooShort,
        tooShort | overlong3 | surrogate, tooShort | tooLarge | tooLarge1000 | overlong4);
    const __m256i firstLow = _mm256_setr_epi8(
        carry | overlong3 | overlong2 | overlong4, carry | overlong2, carry, carry, carry | tooLarge,
        carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
        carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
        carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000 | surrogate,
        carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000, carry | overlong3 | overlong2 | overlong4,
        carry | overlong2, carry, carry, carry | tooLarge, carry | tooLarge | tooLarge1000,
        carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
        carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000,
        carry | tooLarge | tooLarge1000, carry | tooLarge | tooLarge1000 | surrogate, carry | tooLarge | tooLarge1000,
        carry | tooLarge | tooLarge1000);
    constexpr char continuation8 = tooLong | overlong2 | twoContinuations | overlong3 | tooLarge1000 | overlong4;
    constexpr char continuation9 = tooLong | overlong2 | twoContinuations | overlong3 | tooLarge;
    constexpr char continuationAB = tooLong | overlong2 | twoContinuations | surrogate | tooLarge;
    const __m256i secondHigh =
        _mm256_setr_epi8(tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, continuation8,
                         continuation9, continuationAB, continuationAB, tooShort, tooShort, tooShort, tooShort,
                         tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, continuation8,
                         continuation9, continuationAB, continuationAB, tooShort, tooShort, tooShort, tooShort);
    // Only a block's last three bytes can start a character it cuts.
    const __m256i cutLimits =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, static_cast<char>(0xEF), static_cast<char>(0xDF), static_cast<char>(0xBF));
    const __m256i quote = _mm256_set1_epi8('"');
    const __m256i backslash = _mm256_set1_epi8('\\');
    const __m256i lastControl = _mm256_set1_epi8(0x1F);
    const __m256i low4 = _mm256_set1_epi8(0x0F);

    const char* const start = at;
    __m256i previous = _mm256_setzero_si256();
    __m256i previousCut = _mm256_setzero_si256();
    while (end - at >= 32) {
        __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i stops =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(input, quote), _mm256_cmpeq_epi8(input, backslash)),
                            _mm256_cmpeq_epi8(_mm256_min_epu8(input, lastControl), input));
        const auto stopBits = static_cast<unsigned>(_mm256_movemask_epi8(stops));
        const int stop = stopBits ? __builtin_ctz(stopBits) : 32;
        // From the first stop on the block reads as NULs: a character cut by the stop is an error.
        if (stopBits) {
            input =
                _mm256_and_si256(input, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kKeepFirst + 32 - stop)));
        }
        __m256i error;
        if (_mm256_movemask_epi8(input) == 0) {
            error = previousCut;
        } else {
            const __m256i previous1 = previousBytes<1>(input, previous);
            const __m256i pairs =
                _mm256_and_si256(_mm256_and_si256(_mm256_shuffle_epi8(firstHigh, highNibbles(previous1)),
                                                  _mm256_shuffle_epi8(firstLow, _mm256_and_si256(previous1, low4))),
                                 _mm256_shuffle_epi8(secondHigh, highNibbles(input)));
            // Where a three- or four-byte character wants its third or fourth byte.
            const __m256i third = _mm256_subs_epu8(previousBytes<2>(input, previous), _mm256_set1_epi8(0xE0 - 0x80));
            const __m256i fourth =
                _mm256_subs_epu8(previousBytes<3>(input, previous), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
            const __m256i wanted = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
            error = _mm256_xor_si256(wanted, pairs);
        }
        if (!_mm256_testz_si256(error, error)) return characterBoundary(start, at);
        if (stopBits) return at + stop;
        previousCut = _mm256_subs_epu8(input, cutLimits);
        previous = input;
        at += 32;
    }
    return characterBoundary(start, at);
}

#undef KELO_AVX2

#endif

}  // namespace

const char* plainJsonStringRun(const char* at, const char* end) {
#ifdef KELO_JSON_SCAN_AVX2
    if (__builtin_cpu_supports("avx2")) at = plainRunByBlocks(at, end);
#endif
    return plainRunByBytes(at, end);
}

}  // namespace kelo::text
