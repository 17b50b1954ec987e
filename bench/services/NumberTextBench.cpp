// A number as a list row shows it ("1,234 KB"), under the locale LANG names: every photo row,
// file tile, clip and progress line goes through it. Beside it, what the same row cost while the
// locale was loaded for each number (newlocale/freelocale, which maps and unmaps the locale's
// files where no library holds them: the program never calls setlocale).
//
//   LANG=C.UTF-8 build/bench/bench_number_text
#include <benchmark/benchmark.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "services/NumberText.h"

namespace {

void BM_GroupedDigits(benchmark::State& state) {
  unsigned long long value = 1234567;
  for (auto _ : state) benchmark::DoNotOptimize(GroupedDigits(value++));
}
BENCHMARK(BM_GroupedDigits);

void BM_LocaleLoadedPerNumber(benchmark::State& state) {
  const char* name = std::getenv("LANG");
  if (name == nullptr || *name == '\0') {
    state.SkipWithError("LANG names no locale");
    return;
  }
  for (auto _ : state) {
    const locale_t locale = ::newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (locale != static_cast<locale_t>(nullptr)) ::freelocale(locale);
    benchmark::DoNotOptimize(locale);
  }
}
BENCHMARK(BM_LocaleLoadedPerNumber);

}  // namespace

BENCHMARK_MAIN();
