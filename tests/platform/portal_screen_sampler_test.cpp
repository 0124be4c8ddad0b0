// The Wayland sampler against a real PipeWire daemon (with WirePlumber linking the streams) on a private runtime
// folder, a test stream of known pixels and cursor metadata (pipewire_test_producer), and the stub portal on a
// private session bus; portal_sampler_test.sh sets these up and names them in the environment:
// PRODUCER_SCRIPT (the producer's commands), STUB_LOG (what the stub was asked), PIPEWIRE_PID.
#include "platform/PortalScreenSampler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ScreenCastRules::ScreenAccess;

bool waitFor(const std::function<bool()>& done, int milliseconds = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void tellProducer(const std::string& line)
{
    std::ofstream(std::getenv("PRODUCER_SCRIPT"), std::ios::app) << line << '\n';
}

std::string stubLog()
{
    std::ifstream file(std::getenv("STUB_LOG"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The producer's pixel at (x, y).
QRgb patternAt(int x, int y)
{
    return qRgb(4 * x, 4 * y, 0x80);
}

struct Recorder {
    std::vector<std::string> stored;
    std::string kept;
    Platform::PortalScreenSampler::TokenStore store()
    {
        return { [this] { return kept; },
            [this](const std::string& token) {
                stored.push_back(token);
                kept = token;
            } };
    }
};

TEST(PortalScreenSampler, ReadsTheStreamFollowsThePointerAndAsksAgainAfterTheDesktopEndsIt)
{
    Recorder tokens;
    Platform::PortalScreenSampler sampler(tokens.store());
    int accessChanges = 0;
    sampler.setAccessListener([&accessChanges] { ++accessChanges; });
    int changesHeard = 0;
    ASSERT_TRUE(sampler.setChangeListener([&changesHeard] { ++changesHeard; }));
    EXPECT_EQ(sampler.access().state, ScreenAccess::Waiting);
    EXPECT_EQ(sampler.pointerPosition(), std::nullopt);

    // Live once the first frame came, not before.
    ASSERT_TRUE(waitFor([&] { return stubLog().find("persist_mode=2") != std::string::npos; }));
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(sampler.access().state, ScreenAccess::Waiting);
    sampler.listenForChanges(true);
    tellProducer("frame 10 20");
    ASSERT_TRUE(waitFor([&] { return sampler.access().state == ScreenAccess::Live; })) << sampler.access().detail;
    EXPECT_EQ(tokens.stored, std::vector<std::string> { "token-1" });
    EXPECT_GE(accessChanges, 1);
    EXPECT_GE(changesHeard, 1);
    EXPECT_TRUE(sampler.takeChanges(QRect()));
    EXPECT_FALSE(sampler.takeChanges(QRect())) << "a still screen brings no change";
    EXPECT_EQ(sampler.screenGeometry(), QRect(0, 0, 64, 48));
    EXPECT_EQ(sampler.pointerPosition(), QPoint(10, 20));
    {
        const Platform::ScreenSampler::PointerSample sample = sampler.sampleAtPointer(2);
        ASSERT_EQ(sample.pointer, QPoint(10, 20));
        ASSERT_EQ(sample.square.size(), QSize(4, 4));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(sample.square.pixel(x, y), patternAt(8 + x, 18 + y)) << x << "," << y;
        }
    }
    // Off the frame's edge the read is black.
    const QImage corner = sampler.grab(QRect(62, 46, 4, 4));
    ASSERT_EQ(corner.size(), QSize(4, 4));
    EXPECT_EQ(corner.pixel(1, 1), patternAt(63, 47));
    EXPECT_EQ(corner.pixel(2, 1), qRgb(0, 0, 0));
    EXPECT_EQ(corner.pixel(1, 2), qRgb(0, 0, 0));

    // Drawing elsewhere on the screen wakes nobody; drawing over the watched area does.
    const QRect watched(8, 18, 4, 4);
    sampler.takeChanges(watched);
    changesHeard = 0;
    sampler.listenForChanges(true);
    tellProducer("damage 40 30 8 8");
    QThread::msleep(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(changesHeard, 0);
    tellProducer("damage 11 21 1 1");
    ASSERT_TRUE(waitFor([&] { return changesHeard == 1; }));
    EXPECT_TRUE(sampler.takeChanges(watched));
    EXPECT_FALSE(sampler.takeChanges(watched));

    // A buffer with the cursor alone moves the pointer over the frame that was there.
    changesHeard = 0;
    sampler.listenForChanges(true);
    tellProducer("cursor 30 40");
    ASSERT_TRUE(waitFor([&] { return sampler.pointerPosition() == QPoint(30, 40); }));
    ASSERT_TRUE(waitFor([&] { return changesHeard == 1; }));
    EXPECT_TRUE(sampler.takeChanges(QRect()));
    EXPECT_EQ(sampler.sampleAtPointer(0).square.pixel(0, 0), patternAt(30, 40));
    // The pointer left the monitor.
    tellProducer("away");
    ASSERT_TRUE(waitFor([&] { return !sampler.pointerPosition(); }));
    EXPECT_EQ(sampler.sampleAtPointer(0).pointer, std::nullopt);

    // The desktop revokes the session: the view is unavailable and says why; asking again reuses the token.
    tellProducer("cursor 5 6");
    ASSERT_TRUE(waitFor([&] { return sampler.pointerPosition() == QPoint(5, 6); }));
    ASSERT_EQ(std::system("dbus-send --session --type=method_call --dest=org.freedesktop.portal.Desktop "
                          "/org/freedesktop/portal/desktop org.chromapick.StubControl.CloseSessions"),
        0);
    ASSERT_TRUE(waitFor([&] { return sampler.access().state == ScreenAccess::Ended; }));
    EXPECT_EQ(sampler.access().detail, "the desktop ended the screen cast");
    EXPECT_EQ(sampler.pointerPosition(), std::nullopt);
    sampler.askForAccess();
    EXPECT_EQ(sampler.access().state, ScreenAccess::Waiting);
    ASSERT_TRUE(waitFor([&] { return stubLog().find("restore_token=token-1") != std::string::npos; })) << stubLog();
    // The producer cannot tell when the new stream is linked to it: it sends the frame until one arrives.
    int tries = 0;
    ASSERT_TRUE(waitFor([&] {
        if (tries++ % 50 == 0)
            tellProducer("frame 7 8");
        return sampler.access().state == ScreenAccess::Live;
    })) << sampler.access().detail;
    EXPECT_EQ(tokens.kept, "token-2");
    ASSERT_TRUE(waitFor([&] { return sampler.pointerPosition() == QPoint(7, 8); }));
    EXPECT_EQ(sampler.sampleAtPointer(0).square.pixel(0, 0), patternAt(7, 8));

    // PipeWire goes away: the view ends, and nothing waits for it.
    ASSERT_EQ(::kill(std::atoi(std::getenv("PIPEWIRE_PID")), SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return sampler.access().state == ScreenAccess::Ended; }));
    EXPECT_NE(sampler.access().detail.find("PipeWire"), std::string::npos) << sampler.access().detail;
    EXPECT_EQ(sampler.pointerPosition(), std::nullopt);
    EXPECT_TRUE(sampler.grab(QRect(0, 0, 2, 2)).isNull());
}

void stubControl(const char* method)
{
    const std::string command = std::string("dbus-send --session --print-reply --type=method_call "
                                            "--dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop "
                                            "org.chromapick.StubControl.")
        + method + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << method;
}

std::size_t countOf(const std::string& text, const std::string& line)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// No frame after the grant, or the desktop's dialog left open: after the sampler's patience the view says so and a
// click may ask again; a frame or an answer that comes late is still taken; asking again closes the pending request
// first.
TEST(PortalScreenSamplerUnanswered, SaysSoAfterAWhileTakesALateAnswerAndClosesThePendingRequestWhenAskedAgain)
{
    using namespace std::chrono_literals;
    Recorder tokens;
    // Granted at once, and no frame comes: after the patience the view says the desktop sends no picture.
    Platform::PortalScreenSampler silent(tokens.store(), 500ms);
    ASSERT_TRUE(waitFor([&] { return silent.access().state == ScreenAccess::NoPicture; })) << silent.access().detail;
    EXPECT_NE(silent.access().detail.find("no picture"), std::string::npos) << silent.access().detail;
    EXPECT_TRUE(ScreenCastRules::screenAccessText(ScreenAccess::NoPicture).canAskAgain);

    stubControl("Hold");
    Platform::PortalScreenSampler sampler(tokens.store(), 500ms);
    EXPECT_EQ(sampler.access().state, ScreenAccess::Waiting);
    sampler.askForAccess(); // nothing while waiting
    ASSERT_TRUE(waitFor([&] { return sampler.access().state == ScreenAccess::Unanswered; }));
    EXPECT_NE(sampler.access().detail.find("not answered"), std::string::npos) << sampler.access().detail;
    EXPECT_TRUE(ScreenCastRules::screenAccessText(ScreenAccess::Unanswered).canAskAgain);
    ASSERT_TRUE(waitFor([&] { return countOf(stubLog(), "dialog open") == 1; })) << stubLog();

    // The user finds the dialog and says yes: the late answer is taken, and the first frame makes it live.
    stubControl("Release");
    ASSERT_TRUE(waitFor([&] { return sampler.access().state == ScreenAccess::Waiting; }));
    int tries = 0;
    ASSERT_TRUE(waitFor([&] {
        if (tries++ % 50 == 0)
            tellProducer("frame 3 4");
        return sampler.access().state == ScreenAccess::Live;
    })) << sampler.access().detail;
    EXPECT_EQ(sampler.pointerPosition(), QPoint(3, 4));
    EXPECT_EQ(countOf(stubLog(), "request closed"), 0U) << stubLog();
    // A frame that comes late is taken too.
    ASSERT_TRUE(waitFor([&] { return silent.access().state == ScreenAccess::Live; })) << silent.access().detail;
    EXPECT_EQ(silent.pointerPosition(), QPoint(3, 4));

    // Another sampler, whose dialog stays open: asking again closes that request and its session, then asks anew.
    stubControl("Hold");
    Platform::PortalScreenSampler second(tokens.store(), 300ms);
    ASSERT_TRUE(waitFor([&] { return second.access().state == ScreenAccess::Unanswered; }));
    ASSERT_TRUE(waitFor([&] { return countOf(stubLog(), "dialog open") == 2; })) << stubLog();
    EXPECT_EQ(countOf(stubLog(), "persist_mode=2"), 3U) << stubLog();
    second.askForAccess();
    EXPECT_EQ(second.access().state, ScreenAccess::Waiting);
    ASSERT_TRUE(waitFor([&] { return countOf(stubLog(), "dialog open") == 3; })) << stubLog();
    EXPECT_EQ(countOf(stubLog(), "persist_mode=2"), 4U) << stubLog();
    ASSERT_TRUE(waitFor([&] { return countOf(stubLog(), "request closed") == 1; })) << stubLog();
    EXPECT_EQ(countOf(stubLog(), "closed\n") - countOf(stubLog(), "request closed\n"), 1U) << stubLog();
    // Unanswered again after the same patience; the release answers the request still open.
    ASSERT_TRUE(waitFor([&] { return second.access().state == ScreenAccess::Unanswered; }));
    stubControl("Release");
    ASSERT_TRUE(waitFor([&] {
        return second.access().state == ScreenAccess::Waiting || second.access().state == ScreenAccess::Live;
    })) << second.access().detail;
}

// The fds of this process naming `link` ("socket:[1234]").
int openFdsNaming(const std::string& link)
{
    int count = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() == link)
            ++count;
    }
    return count;
}

// The desktop grants the screen cast while the sampler is being destroyed: the PipeWire connection it hands over
// has reached this process, and the sampler goes before the event loop gets the news. The connection is closed.
TEST(PortalScreenSamplerGone, ALateGrantLeavesNoPipeWireConnectionOpen)
{
    Recorder tokens;
    stubControl("Hold");
    auto sampler = std::make_unique<Platform::PortalScreenSampler>(tokens.store());
    ASSERT_TRUE(waitFor([&] { return countOf(stubLog(), "dialog open") == 1; })) << stubLog();
    stubControl("Release");
    // From here on the event loop does not turn: the worker's news waits in the queue.
    const auto waitWithoutEvents = [](const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 15000)
            QThread::msleep(5);
        return done();
    };
    std::string remote;
    ASSERT_TRUE(waitWithoutEvents([&] {
        const std::string log = stubLog();
        const std::size_t at = log.find("remote socket:[");
        const std::size_t end = at == std::string::npos ? at : log.find('\n', at);
        if (end != std::string::npos)
            remote = log.substr(at + 7, end - at - 7);
        return !remote.empty();
    })) << stubLog();
    ASSERT_TRUE(waitWithoutEvents([&] { return openFdsNaming(remote) == 1; })) << remote << " never reached us";
    sampler.reset();
    EXPECT_EQ(openFdsNaming(remote), 0) << remote << " stays open after the sampler is gone";
    // Nothing is left to call into the sampler that is gone.
    QCoreApplication::processEvents();
    EXPECT_EQ(openFdsNaming(remote), 0);
    EXPECT_TRUE(tokens.stored.empty()) << "the news of the grant was not taken";

    // Gone while the dialog is open: the request is closed, so the desktop's answer after it opens nothing.
    stubControl("Hold");
    sampler = std::make_unique<Platform::PortalScreenSampler>(tokens.store());
    ASSERT_TRUE(waitFor([&] { return countOf(stubLog(), "dialog open") == 2; })) << stubLog();
    sampler.reset();
    ASSERT_TRUE(waitFor([&] { return countOf(stubLog(), "request closed") == 1; })) << stubLog();
    stubControl("Release");
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(countOf(stubLog(), "remote socket:["), 1U) << stubLog();
}

} // namespace
