#include "cli/CliCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    int status = CliCommands::Run(arguments, stdin, stdout, stderr);
    // Run has flushed, so nothing is pending: a closed descriptor (EBADF) lost nothing, but some file
    // systems report a failed write only when the file is closed.
    if (std::fclose(stdout) != 0 && errno != EBADF && status == CliCommands::ExitOk) {
        std::fprintf(stderr, "chromapick-cli: cannot write to standard output: %s\n", std::strerror(errno));
        status = CliCommands::ExitFailure;
    }
    return status;
}
