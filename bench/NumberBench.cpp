// Reading the number fields of a hand-over line: AsciiToFloat alone against the reader's former
// way, an SSE2 reader of plain decimals in front of AsciiToFloat. The SSE2 reader is kept here,
// copied as it stood, only as the baseline of this comparison.
//
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=N so that the
// two ways alternate within one process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "util/AsciiNumbers.h"

namespace {

// ---- The baseline: the reader's former SSE2 reader of plain decimals ---------------------------

// It combined its digits as the reader's scalar form does, with the same powers of ten.
using MyFunc::number_text::kPow10;
using MyFunc::number_text::leadingDigitsValue;

// An optional "-", at most 8 digits, optionally a point and at most 8 more; 18 bytes readable.
[[gnu::always_inline]] inline bool readPlainNumber(const char* p, std::size_t n, double& value) {
#if defined(__SSE2__) && defined(__x86_64__)
    const std::size_t neg = p[0] == '-';
    p += neg;
    n -= neg;
    if (n - 1 > 15) return false;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i nine = _mm_set1_epi8(9);
    const auto isDigit = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_max_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), nine), nine)));
    const unsigned inField = (1u << n) - 1;
    const unsigned point =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))) &
        inField;
    const auto whole = std::min(static_cast<unsigned>(std::countr_zero(point | 0x10000u)),
                                static_cast<unsigned>(n));
    const unsigned decimals = static_cast<unsigned>(n) - whole - (point != 0);
    constexpr std::uint64_t kZeros = 0x3030303030303030ull;
    std::uint64_t before, after;
    std::memcpy(&before, p, 8);
    std::memcpy(&after, p + whole + 1, 8);
    static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};
    const unsigned wholeDigits = std::min(whole, 8u), fraction = std::min(decimals, 8u);
    std::uint64_t mantissa;
    if (wholeDigits + fraction <= 8) {
        const std::uint64_t keep = ~(~std::uint64_t{0} << (4 * wholeDigits) << (4 * wholeDigits));
        const std::uint64_t joined =
            (before & keep) | (after << (4 * wholeDigits) << (4 * wholeDigits));
        mantissa = leadingDigitsValue(joined - kZeros, wholeDigits + fraction);
    } else {
        mantissa = leadingDigitsValue(before - kZeros, wholeDigits) * kScale[fraction] +
                   leadingDigitsValue(after - kZeros, fraction);
    }
    static constexpr double kSign[] = {1.0, -1.0};
    value = static_cast<double>(mantissa) / kPow10[fraction] * kSign[neg];
    return (((isDigit | point) & inField) == inField) & ((point & (point - 1)) == 0) &
           (whole + decimals != 0) & (whole <= 8) & (decimals <= 8);
#else
    (void)p;
    (void)n;
    (void)value;
    return false;
#endif
}

// ---- The fields --------------------------------------------------------------------------------

struct Field {
    std::size_t at, size;
};

// Fields side by side in one buffer, blank-separated as in a line, with room after the last for
// the baseline's 16-byte loads.
struct Fields {
    std::string bytes;
    std::vector<Field> fields;
};

enum class Kind { Coordinates, Integers, FifteenDigits, Mixed };

// A coordinate as the host writes one (up to four decimals, no trailing zeros), a small integer
// (colours, layers, sizes) or a value as a reply writes it, with 15 significant digits.
std::string oneField(Kind kind, std::mt19937_64& rng) {
    if (kind == Kind::Mixed) kind = static_cast<Kind>(rng() % 3);
    char buf[40];
    char* end = buf;
    if (kind == Kind::Integers) {
        end = std::to_chars(buf, buf + sizeof buf, static_cast<int>(rng() % 300)).ptr;
    } else if (kind == Kind::Coordinates) {
        const double v = std::uniform_real_distribution<double>(-5000, 5000)(rng);
        end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4).ptr;
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.') --end;
    } else {
        const double v = std::uniform_real_distribution<double>(-100, 100)(rng);
        end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
    }
    return std::string(buf, end);
}

const Fields& MakeFields(Kind kind) {
    static Fields made[4];
    Fields& f = made[static_cast<int>(kind)];
    if (f.fields.empty()) {
        std::mt19937_64 rng(7 + static_cast<unsigned>(kind));
        for (int i = 0; i < 4096; ++i) {
            const std::string s = oneField(kind, rng);
            f.fields.push_back(Field{f.bytes.size(), s.size()});
            f.bytes += s;
            f.bytes += ' ';
        }
        f.bytes.append(32, ' ');
    }
    return f;
}

// ---- The two ways ------------------------------------------------------------------------------

void Baseline(benchmark::State& state, Kind kind) {
    const Fields& f = MakeFields(kind);
    for (auto _ : state) {
        double sum = 0;
        for (const Field& x : f.fields) {
            double v;
            const char* p = f.bytes.data() + x.at;
            if (!readPlainNumber(p, x.size, v)) v = MyFunc::AsciiToFloat({p, x.size});
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.fields.size()));
}

void AsciiToFloat(benchmark::State& state, Kind kind) {
    const Fields& f = MakeFields(kind);
    for (auto _ : state) {
        double sum = 0;
        for (const Field& x : f.fields)
            sum += MyFunc::AsciiToFloat({f.bytes.data() + x.at, x.size});
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.fields.size()));
}

BENCHMARK_CAPTURE(Baseline, coordinates, Kind::Coordinates);
BENCHMARK_CAPTURE(AsciiToFloat, coordinates, Kind::Coordinates);
BENCHMARK_CAPTURE(Baseline, integers, Kind::Integers);
BENCHMARK_CAPTURE(AsciiToFloat, integers, Kind::Integers);
BENCHMARK_CAPTURE(Baseline, fifteen_digits, Kind::FifteenDigits);
BENCHMARK_CAPTURE(AsciiToFloat, fifteen_digits, Kind::FifteenDigits);
BENCHMARK_CAPTURE(Baseline, mixed, Kind::Mixed);
BENCHMARK_CAPTURE(AsciiToFloat, mixed, Kind::Mixed);

}  // namespace

BENCHMARK_MAIN();
