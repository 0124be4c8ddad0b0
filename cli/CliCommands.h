#pragma once

#include <cstdio>
#include <span>
#include <string_view>

// The commands of chromapick-cli. Each takes the words after the command name and the three streams,
// and returns the exit status: 0 done, 1 some input did not convert or read or the output could not be
// written (the output is flushed before Run returns), 2 bad usage.
namespace CliCommands {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

int Run(std::span<const std::string_view> arguments, std::FILE* in, std::FILE* out, std::FILE* err);

} // namespace CliCommands
