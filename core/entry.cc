#include "core/entry.h"

#include "core/build_settings.h"
#include "core/platform/ascii.h"
#include "core/platform/disk_changes.h"
#include "core/platform/ending_signals.h"
#include "core/platform/file_size_limit.h"
#include "core/platform/standard_streams.h"

namespace album {
namespace {

std::string_view TrimAsciiSpace(std::string_view text) {
  const size_t first = text.find_first_not_of(kAsciiWhiteSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kAsciiWhiteSpace);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> segments;
  size_t start = 0;
  // Only stretches closed by a quote count: the text after the last quote is
  // dropped.
  for (size_t quote = line.find('"'); quote != std::string_view::npos;
       quote = line.find('"', start)) {
    const std::string_view segment = TrimAsciiSpace(line.substr(start, quote - start));
    if (!segment.empty()) segments.emplace_back(segment);
    start = quote + 1;
  }
  return segments;
}

std::string CommandLineFromArguments(int argc, const char* const* argv) {
  std::string line;
  for (int index = 1; index < argc; ++index) {
    if (index > 1) line += ' ';
    line.append("\"").append(argv[index]).append("\"");
  }
  return line;
}

int RunAlbum(std::string_view commandLine, AlbumGenerator generate) {
  const std::vector<std::string> segments = SplitCommandLine(commandLine);
  if (segments.size() < 3) return TooFewArguments;
  if (segments[0] != kLaunchToken) return LaunchTokenMismatch;

  const std::string& configPath = segments[1];
  const std::string& outputPath = segments[2];
  const bool makeThumbnails = segments.size() > 3;
  // Once the token matched, the configuration goes whatever the outcome, a
  // signal that ends the run included; one that came before the token was
  // checked deletes nothing.
  const DeletedAtAnyEnd configuration(configPath, EndingSignalCame);
  if (!configuration.recorded()) AwaitEndingSignal();
  AlbumBuilder builder;
  if (!builder.LoadConfiguration(configPath)) return LoadFailed;
  if (!generate(builder, outputPath, makeThumbnails)) return GenerateFailed;
  return Success;
}

int AlbumMain(int argc, const char* const* argv, AlbumGenerator generate) {
  // Before anything starts a thread.
  TakeEndingSignals();
  const std::string commandLine = CommandLineFromArguments(argc, argv);
  SilenceStandardStreams();
  RefuseWritesPastFileSizeLimit();
  const int exitCode = RunAlbum(commandLine, generate);
  EndBySignalIfOneCame();
  return exitCode;
}

}  // namespace album
