#pragma once

#include "cli/CliStreams.h"

#include <span>
#include <string_view>

namespace CliCommands {

// Beyond the statuses of every command: the pick could not happen (no X11 display, the pointer or keyboard held
// by another client, the screen unreadable) or the clipboard could not be had.
inline constexpr int ExitUnavailable = 3;

// chromapick-cli pick: the colour of the pixel that the user clicks, on standard output; see PickHelp.
// 0 picked, 1 cancelled, 2 bad usage, ExitUnavailable.
int PickCommand(std::span<const std::string_view> words, CliStreams::Output& out, CliStreams::Diagnostics& err);

} // namespace CliCommands
