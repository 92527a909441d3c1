// Reading, writing and the conversion command (its status entry and its throwing ones)
// against a naive pipeline (strtod on the text, std::to_chars for 18 digits).
//
// The main rows run over a million random texts made as bench/benchlib.py makes the feeds
// of the batch benchmarks: "random" (integers, decimals, negatives, exponents) and
// "random_mixed" (the same with a fifth that are not numbers and a twentieth beyond the
// double range), so that neither the branch predictor nor the caches can learn them. The
// rows marked "fixed" cycle 40 hand-picked texts, which the predictor does learn: they
// show the best case, not a typical one.
//
// Every benchmark runs N times (5 unless --benchmark_repetitions says otherwise), the
// runs of all benchmarks interleaved in random order so that a slow spell of a shared
// machine does not land on one of them alone. The summary gives the minimum, median and
// maximum time of the N runs, and the naive pipeline's time over the command's, taken
// run by run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/conversion_table.h"
#include "conversion/convert_text.h"
#include "conversion/number_text.h"

namespace {

// What people type: integers, decimals, negatives, exponents, a few 20-digit texts.
const std::vector<std::string> kValid = {"1",
                                         "12.5",
                                         "-3.75",
                                         "1000",
                                         "0.001",
                                         "25.4",
                                         "100",
                                         "2.54",
                                         "-40",
                                         "98.6",
                                         "37",
                                         "0",
                                         "3.14159",
                                         "1e10",
                                         "-2.5E-3",
                                         "6.02214076e23",
                                         "0.5",
                                         "42",
                                         " 7 ",
                                         "999999",
                                         "12345.678",
                                         "-0.000123",
                                         "1.5e-5",
                                         "250",
                                         "65",
                                         "-17.7777777777778",
                                         "0.0393700787401575",
                                         "745.7",
                                         "4.185",
                                         "2.5e12",
                                         "1e-300",
                                         "16",
                                         "5280",
                                         "0.3048",
                                         "12345678901234567890",
                                         "-98765432109876543210",
                                         "3.1415926535897932384",
                                         "18446744073709551616",
                                         "7.5",
                                         "2000"};

// The valid texts with about a fifth that are not numbers and a twentieth beyond the
// double range, as the mixed feed of bench/convert-throughput has them, spread through.
std::vector<std::string> Mixed()
{
    const char* const bad[] = {"abc",  "n/a",  "12 kg", "1.2.3", "--5", "e5",
                               "0x1F", "12,5", "1e5.5", "five",  "-",   "12345.678x"};
    const char* const beyond[] = {"1e309", "-2.5e400", "1.8e308"};
    std::vector<std::string> texts = kValid;
    for (std::size_t i = 0; i < std::size(bad); ++i)
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(1 + i * 4), bad[i]);
    for (std::size_t i = 0; i < std::size(beyond); ++i)
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(3 + i * 17), beyond[i]);
    return texts;
}

const std::vector<std::string> kMixed = Mixed();

// A number as benchlib.py's _number writes one: an integer, a decimal below 1000 or 10,
// or a decimal with an exponent.
std::string RandomNumber(std::mt19937_64& rng)
{
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto unit = [&rng] { return std::uniform_real_distribution<double>(0, 1)(rng); };
    char text[64];
    switch (below(4)) {
    case 0:
        std::snprintf(text, sizeof text, "%d", below(100000));
        break;
    case 1:
        std::snprintf(text, sizeof text, "%.*f", 1 + below(6), unit() * 1000);
        break;
    case 2:
        std::snprintf(text, sizeof text, "%.*f", 1 + below(3), unit() * 10);
        break;
    default:
        std::snprintf(text, sizeof text, "%.*fe%d", below(8), unit() * 10, below(60) - 30);
        break;
    }
    return text;
}

// `count` texts as benchlib.py's texts() makes them: a quarter negative, a share `bad`
// that are not numbers and a share `beyond` outside the double range.
std::vector<std::string> RandomTexts(std::size_t count, std::uint64_t seed, double bad,
                                     double beyond)
{
    const char* const junk[] = {"abc", "n/a",        "12 kg", "1.2.3",   "--5",
                                "e5",  "0x1F",       "12,5",  "1e5.5",   "five",
                                "-",   "12345.678x", "\t7",   "3.5e+-2", "INF"};
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string sign = unit(rng) < 0.25 ? "-" : "";
        const double r = unit(rng);
        if (r < bad) {
            texts.emplace_back(junk[rng() % std::size(junk)]);
        } else if (r < bad + beyond) {
            texts.push_back(sign + std::to_string(1 + rng() % 9) + "."
                            + std::to_string(rng() % 1000) + "e"
                            + std::to_string(309 + rng() % 90));
        } else {
            texts.push_back(sign + RandomNumber(rng));
        }
    }
    return texts;
}

constexpr std::size_t kRandomCount = 1'000'000;
const std::vector<std::string> kRandom = RandomTexts(kRandomCount, 1, 0, 0);
const std::vector<std::string> kRandomMixed = RandomTexts(kRandomCount, 2, 0.20, 0.05);

// What the command writes: the texts read and converted under codes cycling over the 24
// rows, those that overflow left out.
std::vector<double> Results(const std::vector<std::string>& texts)
{
    std::vector<double> values;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        double result = 0;
        double read = 0;
        if (TryRoundToDouble(ParseNumberText(texts[i], '.'), read)
            && TryApplyConversion(static_cast<ConversionCode>(i % kConversionCount), read,
                                  result)) {
            values.push_back(result);
        }
    }
    return values;
}

void BM_ReadNumberText(benchmark::State& state, const std::vector<std::string>& texts)
{
    std::size_t i = 0;
    Extended value;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadNumberText(texts[i], '.', value));
        benchmark::DoNotOptimize(value);
        i = i + 1 == texts.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ReadNumberText, random, kRandom);
BENCHMARK_CAPTURE(BM_ReadNumberText, random_mixed, kRandomMixed);
BENCHMARK_CAPTURE(BM_ReadNumberText, fixed, kValid);

void BM_FormatNumberTextTo(benchmark::State& state, const std::vector<std::string>& texts)
{
    const std::vector<double> values = Results(texts);
    char out[kMaxNumberTextLength];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatNumberTextTo(out, values[i], '.'));
        benchmark::ClobberMemory();
        i = i + 1 == values.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_FormatNumberTextTo, random, kRandom);
BENCHMARK_CAPTURE(BM_FormatNumberTextTo, fixed, kValid);

// Codes cycle over the 24 rows, so multiplying rows overflow on the largest texts too.
template <typename Command>
void RunCommands(benchmark::State& state, const std::vector<std::string>& texts, Command command)
{
    std::size_t i = 0;
    unsigned code = 0;
    for (auto _ : state) {
        try {
            command(texts[i], static_cast<ConversionCode>(code));
        } catch (const std::exception&) {
        }
        i = i + 1 == texts.size() ? 0 : i + 1;
        code = code + 1 == kConversionCount ? 0 : code + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// The status entry that orvane-convert uses; never throws.
void BM_TryConvertTextTo(benchmark::State& state, const std::vector<std::string>& texts)
{
    char out[kMaxNumberTextLength];
    RunCommands(state, texts, [&](const std::string& text, ConversionCode code) {
        benchmark::DoNotOptimize(TryConvertTextTo(out, text, code, '.'));
        benchmark::ClobberMemory();
    });
}
BENCHMARK_CAPTURE(BM_TryConvertTextTo, random, kRandom);
BENCHMARK_CAPTURE(BM_TryConvertTextTo, random_mixed, kRandomMixed);
BENCHMARK_CAPTURE(BM_TryConvertTextTo, fixed, kValid);
BENCHMARK_CAPTURE(BM_TryConvertTextTo, fixed_mixed, kMixed);

// The throwing entries pay for an exception on every failed text.
void BM_ConvertTextTo(benchmark::State& state, const std::vector<std::string>& texts)
{
    char out[kMaxNumberTextLength];
    RunCommands(state, texts, [&](const std::string& text, ConversionCode code) {
        benchmark::DoNotOptimize(ConvertTextTo(out, text, code, '.'));
        benchmark::ClobberMemory();
    });
}
BENCHMARK_CAPTURE(BM_ConvertTextTo, random, kRandom);
BENCHMARK_CAPTURE(BM_ConvertTextTo, random_mixed, kRandomMixed);

void BM_ConvertText(benchmark::State& state, const std::vector<std::string>& texts)
{
    RunCommands(state, texts, [&](const std::string& text, ConversionCode code) {
        benchmark::DoNotOptimize(ConvertText(text, code, '.'));
    });
}
BENCHMARK_CAPTURE(BM_ConvertText, random, kRandom);
BENCHMARK_CAPTURE(BM_ConvertText, random_mixed, kRandomMixed);

// The pipeline one would write first, with no exceptions: the C library reads the text
// (terminated strings, so it pays for no copy) and must use all of it, the same range
// checks, and std::to_chars writes 18 significant digits. It answers differently from the
// command for a few texts (" 7 " is not a number to it; it does not round to 15 digits);
// it is here for its speed.
void BM_NaivePipeline(benchmark::State& state, const std::vector<std::string>& texts)
{
    char out[64];
    RunCommands(state, texts, [&](const std::string& text, ConversionCode code) {
        char* end = nullptr;
        const double read = std::strtod(text.c_str(), &end);
        double result = 0;
        if (end == text.c_str() || *end != '\0') {
            benchmark::DoNotOptimize(out[0] = 'b');
        } else if (std::isinf(read) || !TryApplyConversion(code, read, result)) {
            benchmark::DoNotOptimize(out[0] = 'o');
        } else {
            benchmark::DoNotOptimize(
                std::to_chars(out, out + sizeof out, result, std::chars_format::scientific, 17));
        }
        benchmark::ClobberMemory();
    });
}
BENCHMARK_CAPTURE(BM_NaivePipeline, random, kRandom);
BENCHMARK_CAPTURE(BM_NaivePipeline, random_mixed, kRandomMixed);

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The machine as Google Benchmark describes it (CPUs, caches, load), then, per benchmark,
// the minimum, median and maximum CPU time of its runs, and how many times as fast as the
// naive pipeline each command is.
class SpreadReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const std::string name = run.run_name.function_name;
            order_[{run.family_index, run.per_family_instance_index}] = name;
            nanoseconds_[name].push_back(run.GetAdjustedCPUTime()
                                         * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
                                         / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }

    void PrintSummary() const
    {
        std::printf("\nCPU time per text, min / median / max of the runs:\n");
        for (const auto& [place, name] : order_) {
            const std::vector<double>& ns = nanoseconds_.at(name);
            std::printf("  %-34s %7.1f / %7.1f / %7.1f ns  (%zu runs)\n", name.c_str(),
                        *std::min_element(ns.begin(), ns.end()), Median(ns),
                        *std::max_element(ns.begin(), ns.end()), ns.size());
        }
        std::printf("\nAs fast as the naive pipeline, run by run (min / median / max):\n");
        for (const char* set : {"random", "random_mixed"}) {
            const auto naive = nanoseconds_.find(std::string("BM_NaivePipeline/") + set);
            if (naive == nanoseconds_.end())
                continue;
            for (const char* command :
                 {"BM_TryConvertTextTo", "BM_ConvertTextTo", "BM_ConvertText"}) {
                const std::string name = std::string(command) + "/" + set;
                const auto it = nanoseconds_.find(name);
                if (it == nanoseconds_.end())
                    continue;
                std::vector<double> ratios;
                for (std::size_t i = 0; i < std::min(it->second.size(), naive->second.size()); ++i)
                    ratios.push_back(naive->second[i] / it->second[i]);
                std::printf(
                    "  %-34s %5.2fx / %5.2fx / %5.2fx  (%.1f ns against %.1f ns, medians)\n",
                    name.c_str(), *std::min_element(ratios.begin(), ratios.end()), Median(ratios),
                    *std::max_element(ratios.begin(), ratios.end()), Median(it->second),
                    Median(naive->second));
            }
        }
    }

private:
    std::map<std::pair<std::int64_t, std::int64_t>, std::string> order_;  // as registered
    std::map<std::string, std::vector<double>> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Defaults first, so that the same options given on the command line win.
    std::vector<char*> args{argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=5",
                              "--benchmark_enable_random_interleaving=true",
                              "--benchmark_min_time=0.2"};
    for (std::string& option : defaults)
        args.push_back(option.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    SpreadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
