#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace Platform::CaptureSocket {

// Where the program listens for `chromapick --capture`: a Unix socket in a folder only its user may enter,
// "$XDG_RUNTIME_DIR/chromapick" when that is an absolute path to a private folder of the user's, otherwise
// "/tmp/chromapick-UID"; one socket for each X display, beside a lock file that the listening program
// holds while it runs (so that a socket left by a program that crashed is known to be stale).
struct Location {
    std::string folder;
    std::string socket; // "<folder>/capture-<display>"
    std::string lock; // "<folder>/capture-<display>.lock"
};

// The location for this runtime folder (may be null) and X display name (may be null or empty: ":0",
// "unix:0.1" and ":0.0" name the same display, as do "host:1" and "host:1.0").
Location location(const char* runtimeFolder, const char* display, uid_t user);
// The location from the environment ($XDG_RUNTIME_DIR, $DISPLAY) for the real user.
Location currentLocation();

// Empty when `folder` is a directory (not a link) owned by `user` that no one else may enter or change;
// otherwise why it is not. With `create`, a missing folder is made first (mode 0700).
std::string checkPrivateFolder(const std::string& folder, uid_t user, bool create);

// Whether the process at the other end of the connected Unix socket `fd` runs as `user`.
bool peerIsUser(int fd, uid_t user);

// The listening side, Qt-free: takes the lock and binds the socket (mode 0600), replacing a stale one.
struct Listener {
    enum class State {
        Listening,
        HeldElsewhere, // another program of the user's holds the lock on this display and answers instead
        Failed,
    };
    State state = State::Failed;
    int lockFd = -1;
    int listenFd = -1; // non-blocking
    std::string socketPath;
    std::string error; // for Failed
};
Listener listen(const Location& where);
// Closes the listener's descriptors and removes its socket; the lock file stays for the next program.
void close(Listener& listener);

// The request line the client sends, and the answers.
inline constexpr const char* CaptureRequest = "capture\n";
inline constexpr const char* CapturedAnswer = "captured\n";
inline constexpr const char* UnknownAnswer = "unknown\n";
// The program took the request but captured nothing (it cannot read the screen now).
inline constexpr const char* NothingCapturedAnswer = "nothing\n";
inline constexpr std::size_t MaxRequestLength = 64;

// The client side: asks the program listening at `where` to capture and waits for it to answer.
struct Answer {
    enum class Kind {
        Captured,
        NoProgram, // no socket, or a stale one: no program of the user's runs on this display
        NothingCaptured, // the program took the request but cannot read the screen now
        Failed, // the folder is unsafe, the program did not answer in time, or answered something else
    };
    Kind kind = Kind::Failed;
    std::string error;
};
Answer requestCapture(const Location& where, uid_t user, int timeoutMilliseconds);

} // namespace Platform::CaptureSocket
