// Runs one screen cast session through the portal and says what came of it, for the stub portal's test:
//   screencast_session_probe [RESTORE_TOKEN] [--wait SECONDS] [--give-up SECONDS]
// prints "started", each stream ("stream NODE at X,Y size W,H"), "token TOKEN" and, with --wait, how the session
// ended ("ended: WHY") or "running"; else "refused: WHY" or "failed: WHY". With --give-up the start is cancelled
// from another thread after that long.
#include "platform/PortalScreenCast.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::string token;
    int waitSeconds = -1;
    int giveUpSeconds = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--wait" && i + 1 < argc)
            waitSeconds = std::atoi(argv[++i]);
        else if (std::string_view(argv[i]) == "--give-up" && i + 1 < argc)
            giveUpSeconds = std::atoi(argv[++i]);
        else
            token = argv[i];
    }
    Platform::PortalScreenCast cast;
    std::thread giveUp;
    if (giveUpSeconds >= 0) {
        giveUp = std::thread([&cast, giveUpSeconds] {
            std::this_thread::sleep_for(std::chrono::seconds(giveUpSeconds));
            cast.cancel();
        });
    }
    const Platform::PortalScreenCast::Outcome outcome = cast.start(token);
    if (giveUp.joinable())
        giveUp.join();
    using Kind = Platform::PortalScreenCast::Outcome::Kind;
    if (outcome.kind != Kind::Started) {
        std::printf("%s: %s\n", outcome.kind == Kind::Refused ? "refused" : "failed", outcome.error.c_str());
        return 1;
    }
    std::printf("started\n");
    for (const auto& stream : outcome.streams) {
        std::printf("stream %u at %d,%d size %d,%d\n", stream.node, stream.position ? stream.position->x : -1,
            stream.position ? stream.position->y : -1, stream.size ? stream.size->width : -1,
            stream.size ? stream.size->height : -1);
    }
    std::printf("token %s\n", outcome.restoreToken.c_str());
    ::close(outcome.pipeWireFd);
    if (waitSeconds >= 0) {
        const std::optional<std::string> ended = cast.waitForEnd(waitSeconds * 1000);
        std::printf("%s\n", ended ? ("ended: " + *ended).c_str() : "running");
    }
    return 0;
}
