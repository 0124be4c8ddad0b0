#pragma once

#include "core/capture/ScreenCastRules.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// A screen cast of the monitors through the desktop portal's ScreenCast interface on the session bus
// ($DBUS_SESSION_BUS_ADDRESS): the pointer comes as metadata beside the frames (never drawn into them), and
// the desktop is asked to remember the user's answer until the user revokes it, so that a restore token
// the desktop returns opens the next session without its dialog.
//
// The session lives as long as the connection, hence as long as this object. Every call blocks; a caller that
// must stay responsive runs it on a thread of its own and ends a wait with cancel(), from any thread.
class PortalScreenCast {
public:
    struct Stream {
        std::uint32_t node = 0; // the PipeWire node of the monitor's stream
        std::optional<ScreenCastRules::Point> position;
        std::optional<ScreenCastRules::Size> size; // logical
    };
    struct Outcome {
        enum class Kind {
            Started, // the streams run; pipeWireFd and streams are set
            Refused, // the user (or the desktop on the user's behalf) said no
            Failed, // no portal, no screen cast there, the bus lost, a malformed answer, cancelled
        };
        Kind kind = Kind::Failed;
        std::string error; // why, for the user, when not Started
        int pipeWireFd = -1; // the caller's to close
        std::vector<Stream> streams;
        std::string restoreToken; // the token for the next session, empty when the desktop gave none
    };

    PortalScreenCast();
    ~PortalScreenCast();
    PortalScreenCast(const PortalScreenCast&) = delete;
    PortalScreenCast& operator=(const PortalScreenCast&) = delete;

    // Creates the session, selects the monitors (with `restoreToken` when not empty) and starts it: the
    // desktop's dialog, unless the token stands for an answer it remembers. Waits for every answer.
    Outcome start(const std::string& restoreToken);

    // After a start: waits up to `timeoutMilliseconds` (-1: for ever) for the session to end. Gives why it
    // ended (the desktop closed it, the portal or the bus went away), nullopt while it runs.
    std::optional<std::string> waitForEnd(int timeoutMilliseconds);

    // Ends the current or next wait of start() or waitForEnd() soon; safe from any thread.
    void cancel();

private:
    struct Bus;
    std::atomic<bool> m_cancelled { false };
    std::unique_ptr<Bus> m_bus;
};

} // namespace Platform
