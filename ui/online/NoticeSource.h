#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Clock;
} // namespace Platform
class QUrl;

// Where the notice page comes from: one load at a time, each reported once to the finished handler on the
// event loop's thread. A new load discards the unfinished one, whose result is never reported.
class NoticeSource {
public:
    enum class Failure {
        None,
        Network, // refused, unreachable, reset, a malformed answer, a redirect that may not be followed
        Http, // the server answered with a status of 400 or more
        TooBig, // the header or the body exceeds its size cap
        Timeout, // the whole load took longer than the time cap
    };

    struct Result {
        Failure failure = Failure::None;
        QString finalAddress; // the address after redirects, fully encoded; empty when nothing answered
        int httpStatus = 0; // 0 when no status line arrived
        QString errorText; // what went wrong, for a log; empty on success
        std::vector<std::string> lines; // UTF-8, trimmed; empty unless the load succeeded
    };
    using FinishedHandler = std::function<void(const Result& result)>;

    virtual ~NoticeSource() = default;
    virtual void setFinishedHandler(FinishedHandler handler) = 0;
    // Starts loading `address` (http), discarding the load still under way.
    virtual void load(const QUrl& address) = 0;
    // Ends the load under way without a report.
    virtual void cancel() = 0;
    virtual bool isBusy() const = 0;
};

// Makes the notice source when the first load needs it: the network code is a module of its own, which a
// program that never goes online does not load.
class NoticeSources {
public:
    virtual ~NoticeSources() = default;
    // A source whose timers come from `clock` (which outlives it); nullptr when none can be made, and then
    // failureText() says why in one line.
    virtual std::unique_ptr<NoticeSource> create(Platform::Clock& clock) = 0;
    virtual QString failureText() const = 0;
};
