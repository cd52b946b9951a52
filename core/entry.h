// The run shared by the five programs: split the command line, check the
// launch token, load the configuration, hand the album to the layout's
// generator, delete the configuration, return the exit code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/album_builder.h"

namespace album {

enum ExitCode : int {
  Success = 0,
  TooFewArguments = 1,
  LaunchTokenMismatch = 2,
  LoadFailed = 3,
  GenerateFailed = 4,
};

// A layout's GenerateAlbum: writes the album beside `outputPath`. False when
// the album was not written whole: the result document could not be built
// or saved, or the system refused a file or folder the run went to write
// (what the album's own rules leave out is no failure), or a photo's source
// is a file the run would replace, and then nothing is written.
using AlbumGenerator = bool (*)(AlbumBuilder& builder, const std::string& outputPath,
                                bool makeThumbnails);

// Cuts a command line at double quotes (there is no escape). Every stretch
// followed by a quote becomes a segment once trimmed of space, tab, LF, VT,
// FF and CR, unless nothing is left; text after the last quote is dropped.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The command-line text the run expects: argv[1] ... each wrapped in double
// quotes, joined by single spaces.
std::string CommandLineFromArguments(int argc, const char* const* argv);

// One whole run over a command-line text; returns the exit code.
int RunAlbum(std::string_view commandLine, AlbumGenerator generate);

// main() of every program: the signals that end a process are taken first
// (core/platform/ending_signals.h: one ends the run as a failure does, then
// the process as the signal would); once the command line is read, standard
// output and standard error lead nowhere and a write past the file size
// limit is refused like one to a full disk, then one run.
int AlbumMain(int argc, const char* const* argv, AlbumGenerator generate);

}  // namespace album
