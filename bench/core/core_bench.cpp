// Reading, writing and the conversion command (its status entry and its throwing ones) on
// typical field texts, against a naive pipeline (strtold on the text, snprintf "%.17e")
// that shows what the hand-written paths are worth.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_table.h"
#include "conversion/convert_text.h"
#include "conversion/number_text.h"

namespace {

// What people type: integers, decimals, negatives, exponents, a few 20-digit texts.
const std::array<std::string_view, 40> kTexts = {"1",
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

constexpr std::size_t kCount = kTexts.size();

std::vector<double> Values()
{
    std::vector<double> values;
    for (std::size_t i = 0; i < kCount; ++i) {
        values.push_back(static_cast<double>(ParseNumberText(kTexts[i], '.'))
                         / static_cast<double>(i + 1));
    }
    return values;
}

void BM_ParseNumberText(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseNumberText(kTexts[i], '.'));
        i = i + 1 == kCount ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseNumberText);

void BM_FormatNumberTextTo(benchmark::State& state)
{
    const std::vector<double> values = Values();
    char out[kMaxNumberTextLength];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatNumberTextTo(out, values[i], '.'));
        benchmark::ClobberMemory();
        i = i + 1 == kCount ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumberTextTo);

void BM_FormatNumberText(benchmark::State& state)
{
    const std::vector<double> values = Values();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatNumberText(values[i], '.'));
        i = i + 1 == kCount ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumberText);

// Codes cycle over the 24 rows.
template <typename Command>
void RunCommands(benchmark::State& state, Command command)
{
    std::size_t i = 0;
    unsigned code = 0;
    for (auto _ : state) {
        try {
            command(i, static_cast<ConversionCode>(code));
        } catch (const std::exception&) {
        }
        i = i + 1 == kCount ? 0 : i + 1;
        code = code + 1 == kConversionCount ? 0 : code + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ConvertTextTo(benchmark::State& state)
{
    char out[kMaxNumberTextLength];
    RunCommands(state, [&](std::size_t i, ConversionCode code) {
        benchmark::DoNotOptimize(ConvertTextTo(out, kTexts[i], code, '.'));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_ConvertTextTo);

// The status entry that orvane-convert uses; never throws.
void BM_TryConvertTextTo(benchmark::State& state)
{
    char out[kMaxNumberTextLength];
    RunCommands(state, [&](std::size_t i, ConversionCode code) {
        benchmark::DoNotOptimize(TryConvertTextTo(out, kTexts[i], code, '.'));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_TryConvertTextTo);

void BM_ConvertText(benchmark::State& state)
{
    RunCommands(state, [&](std::size_t i, ConversionCode code) {
        benchmark::DoNotOptimize(ConvertText(kTexts[i], code, '.'));
    });
}
BENCHMARK(BM_ConvertText);

// The pipeline one would write first: the C library reads the text (terminated copies made
// beforehand, so it pays for no allocation) and prints 18 digits.
void BM_NaivePipeline(benchmark::State& state)
{
    const std::vector<std::string> texts(kTexts.begin(), kTexts.end());
    char out[64];
    RunCommands(state, [&](std::size_t i, ConversionCode code) {
        const long double read = std::strtold(texts[i].c_str(), nullptr);
        const double result = ApplyConversion(code, static_cast<double>(read));
        benchmark::DoNotOptimize(std::snprintf(out, sizeof out, "%.17e", result));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_NaivePipeline);

// Prints the usual table, then how many times faster the command is than the naive pipeline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
                nanoseconds_[run.benchmark_name()] =
                    run.GetAdjustedCPUTime()
                    * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond)
                    / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio() const
    {
        const auto naive = nanoseconds_.find("BM_NaivePipeline");
        if (naive == nanoseconds_.end())
            return;
        for (const char* name : {"BM_TryConvertTextTo", "BM_ConvertTextTo", "BM_ConvertText"}) {
            const auto it = nanoseconds_.find(name);
            if (it != nanoseconds_.end() && it->second > 0) {
                std::printf("%s is %.2fx as fast as the naive pipeline (%.1f ns against %.1f ns)\n",
                            name, naive->second / it->second, it->second, naive->second);
            }
        }
    }

private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
