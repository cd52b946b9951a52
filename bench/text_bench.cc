// Escaping and expansion on hostile text: a megabyte of the characters that
// escaping multiplies. Both stay linear in the size of their output.
#include <benchmark/benchmark.h>

#include <string>

#include "core/album_builder.h"
#include "core/template_engine.h"

namespace {

constexpr std::size_t kHostileBytes = std::size_t{1} << 20;

void BM_HtmlEscapeHostile(benchmark::State& state, char hostile) {
  const std::string text(kHostileBytes, hostile);
  for (auto _ : state) benchmark::DoNotOptimize(album::HtmlEscape(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A title line of a page, the title a megabyte of one character.
void BM_ExpandHostileTitleLine(benchmark::State& state, char hostile) {
  album::StyleSettings settings;
  settings.collection_title.assign(kHostileBytes, hostile);
  for (auto _ : state) {
    std::string line = "  <title>%%CollectionTitle%%</title>";
    settings.ExpandPlaceholders(line);
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * settings.collection_title.size()));
}

BENCHMARK_CAPTURE(BM_HtmlEscapeHostile, ampersands, '&')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HtmlEscapeHostile, percent_signs, '%')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HtmlEscapeHostile, greater_than_signs, '>')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandHostileTitleLine, ampersands, '&')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandHostileTitleLine, percent_signs, '%')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandHostileTitleLine, greater_than_signs, '>')
    ->Unit(benchmark::kMillisecond);

}  // namespace
