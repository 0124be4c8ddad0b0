#pragma once

#include "cli/CliStreams.h"

#include <span>
#include <string_view>

namespace CliCommands {

// export COLOURFILE PALETTEFILE: the colours of a colour file, named by the nearest CSS name, into a
// palette file of the format its extension (or --format) names.
int ExportCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err);
// import PALETTEFILE COLOURFILE: the colours of a palette file, at most as many as the list holds, into a
// colour file. A bad palette file writes nothing.
int ImportCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err);

} // namespace CliCommands
