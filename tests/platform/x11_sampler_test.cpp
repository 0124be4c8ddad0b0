#include "TestDisplayClient.h"
#include "XvfbServer.h"
#include "platform/X11ScreenSampler.h"
#include "platform/X11Session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using Platform::X11ScreenSampler;

namespace {

// True when `condition` holds all the time for `milliseconds`.
bool holdsFor(const std::function<bool()>& condition, int milliseconds)
{
    return !waitFor([&] { return !condition(); }, milliseconds);
}

void moveWithXdotool(const QByteArray& display, QPoint to)
{
    ASSERT_EQ(runOnDisplay(display, QStringLiteral("xdotool"),
                  { QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()) }),
        0)
        << "xdotool did not run";
}

class X11SamplerTest : public testing::Test {
protected:
    static constexpr QSize screenSize { 320, 240 };

    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning()) << "Xvfb did not start";
        ASSERT_TRUE(m_painter.isConnected());
        ASSERT_TRUE(m_sampler.isConnected());
        m_painter.fill(QRect(QPoint(0, 0), screenSize), Qt::black);
    }

    XvfbServer m_server { screenSize, 24 };
    TestDisplayClient m_painter { m_server.displayName() };
    X11ScreenSampler m_sampler { m_server.displayName() };
    QTemporaryDir m_countsDir;
};

struct DecodeCase {
    const char* name;
    int depth;
    std::vector<QRgb> colours; // each must be exact at this depth
};

class X11SamplerDecodeTest : public testing::TestWithParam<DecodeCase> { };

// The colours are painted through the server's colormap and read back through the visual's masks; distinct
// components in each colour catch swapped channels and wrong shifts.
TEST_P(X11SamplerDecodeTest, ReadsBackPaintedColours)
{
    const DecodeCase& test = GetParam();
    XvfbServer server(QSize(640, 480), test.depth);
    ASSERT_TRUE(server.isRunning());
    TestDisplayClient painter(server.displayName());
    X11ScreenSampler sampler(server.displayName());
    ASSERT_TRUE(sampler.isConnected());

    const int block = 10;
    for (size_t index = 0; index < test.colours.size(); ++index)
        painter.fill(QRect(static_cast<int>(index) * block, 5, block, block), QColor::fromRgb(test.colours[index]));

    const QRect area(0, 5, static_cast<int>(test.colours.size()) * block, block);
    const QImage image = sampler.grab(area);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), area.size());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (size_t index = 0; index < test.colours.size(); ++index) {
        SCOPED_TRACE("colour " + std::to_string(index));
        const QColor got = image.pixelColor(static_cast<int>(index) * block + block / 2, block / 2);
        const QColor expected = QColor::fromRgb(test.colours[index]);
        EXPECT_EQ(got.name().toStdString(), expected.name().toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, X11SamplerDecodeTest,
    testing::Values(DecodeCase { "depth24", 24,
                        { qRgb(255, 128, 0), qRgb(18, 52, 86), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(1, 2, 3) } },
        // 10 bits a channel: more than the 8 that are kept.
        DecodeCase { "depth30", 30, { qRgb(255, 128, 0), qRgb(18, 52, 86), qRgb(1, 2, 3) } },
        // 5-6-5 bits: values whose top bits, widened again, give the same 8-bit value.
        DecodeCase { "depth16", 16,
            { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(132, 130, 8), qRgb(255, 255, 255) } }),
    [](const testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.name); });

// A depth-8 Xvfb root is PseudoColor: its pixels are colormap indices, not red, green and blue.
TEST(X11SamplerPseudoColor, GrabFailsWithNullImage)
{
    XvfbServer server(QSize(64, 64), 8);
    ASSERT_TRUE(server.isRunning());
    X11ScreenSampler sampler(server.displayName());
    ASSERT_TRUE(sampler.isConnected());
    EXPECT_TRUE(sampler.grab(QRect(0, 0, 4, 4)).isNull());
    EXPECT_TRUE(sampler.pointerPosition().has_value());
}

TEST_F(X11SamplerTest, AreasPartlyOrWhollyOffScreenAreBlackOutside)
{
    const QRgb orange = qRgb(255, 128, 0);
    m_painter.fill(QRect(QPoint(0, 0), screenSize), QColor::fromRgb(orange));
    struct Case {
        const char* name;
        QRect area;
        QRect onScreen; // in image coordinates
    };
    const Case cases[] = {
        { "top-left corner", QRect(-21, -21, 42, 42), QRect(21, 21, 21, 21) },
        { "bottom-right corner", QRect(320 - 21, 240 - 21, 42, 42), QRect(0, 0, 21, 21) },
        { "left edge", QRect(-5, 100, 14, 14), QRect(5, 0, 9, 14) },
        { "wholly outside", QRect(400, 300, 14, 14), QRect() },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QImage image = m_sampler.grab(test.area);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), test.area.size());
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb expected = test.onScreen.contains(x, y) ? orange : qRgb(0, 0, 0);
                wrong += image.pixel(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(X11SamplerTest, OnePixelGrabReadsThatPixel)
{
    m_painter.fill(QRect(100, 50, 1, 1), QColor(10, 200, 30));
    m_painter.fill(QRect(101, 50, 1, 1), QColor(250, 0, 0));
    const QImage image = m_sampler.grab(QRect(100, 50, 1, 1));
    ASSERT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(m_sampler.grab(QRect(101, 50, 1, 1)).pixel(0, 0), qRgb(250, 0, 0));
}

TEST_F(X11SamplerTest, EmptyAreaGivesNullImage)
{
    EXPECT_TRUE(m_sampler.grab(QRect(10, 10, 0, 5)).isNull());
}

TEST_F(X11SamplerTest, PointerPositionFollowsWarps)
{
    for (const QPoint to : { QPoint(123, 45), QPoint(0, 0), QPoint(319, 239) }) {
        SCOPED_TRACE(std::to_string(to.x()) + "," + std::to_string(to.y()));
        moveWithXdotool(m_server.displayName(), to);
        EXPECT_EQ(m_sampler.pointerPosition(), std::optional<QPoint>(to));
    }
}

// The combined read guesses the square from the last pointer position; whether the pointer stayed within
// the guess, left it or went off the screen's edge, the square is the one around the new position.
TEST_F(X11SamplerTest, SampleAtPointerReadsTheSquareAroundTheNewPosition)
{
    for (int i = 0; i < 8; ++i)
        m_painter.fill(QRect(i * 40, 0, 40, screenSize.height()), QColor(30 * i, 255 - 30 * i, 7 * i));
    m_painter.fill(QRect(0, 100, screenSize.width(), 3), QColor(1, 2, 3));
    const QPoint path[]
        = { QPoint(100, 100), QPoint(104, 97), QPoint(111, 90), QPoint(250, 200), QPoint(0, 0), QPoint(319, 239) };
    for (const int radius : { 21, 7, 0 }) {
        for (const QPoint to : path) {
            SCOPED_TRACE(std::to_string(radius) + " at " + std::to_string(to.x()) + "," + std::to_string(to.y()));
            moveWithXdotool(m_server.displayName(), to);
            const Platform::ScreenSampler::PointerSample sample = m_sampler.sampleAtPointer(radius);
            ASSERT_EQ(sample.pointer, std::optional<QPoint>(to));
            const QImage expected = m_sampler.grab(Platform::ScreenSampler::SampleArea(to, radius));
            ASSERT_FALSE(sample.square.isNull());
            EXPECT_EQ(sample.square, expected);
        }
    }
}

TEST_F(X11SamplerTest, ScreenGeometryIsTheRootSize)
{
    EXPECT_EQ(m_sampler.screenGeometry(), QRect(QPoint(0, 0), screenSize));
}

class X11SamplerChangesTest : public X11SamplerTest {
protected:
    // The pointer sits at the centre of the watched square, as the live sampler's radius-21 square does.
    static constexpr int radius = 21;
    const QPoint startPointer { 61, 61 };
    QRect m_watched { 40, 40, 42, 42 };

    void SetUp() override
    {
        X11SamplerTest::SetUp();
        ASSERT_TRUE(m_sampler.hasChangeEvents()) << "the test server lacks XInput 2 or DAMAGE";
        moveWithXdotool(m_server.displayName(), startPointer);
        // The first call knows of nothing before it and answers true; the painting in SetUp settles too.
        EXPECT_TRUE(m_sampler.takeChanges(m_watched));
        resample();
        ASSERT_EQ(m_watched, QRect(40, 40, 42, 42));
        ASSERT_TRUE(waitFor([&] { return !m_sampler.takeChanges(m_watched); }, 2000));
    }

    // Like the live sampler: samples the square around the pointer, which the next question is about; a
    // sample put off is taken after the next question.
    void resample()
    {
        Platform::ScreenSampler::PointerSample sample = m_sampler.sampleAtPointer(radius);
        if (sample.putOff) {
            ASSERT_TRUE(m_sampler.takeChanges(m_watched));
            sample = m_sampler.sampleAtPointer(radius);
        }
        ASSERT_TRUE(sample.pointer.has_value());
        m_watched = Platform::ScreenSampler::SampleArea(*sample.pointer, radius);
    }
    // Like the live sampler, samples again after each change it is told of.
    bool changeReportedWithin(int milliseconds)
    {
        const bool reported = waitFor([&] { return m_sampler.takeChanges(m_watched); }, milliseconds);
        resample();
        return reported;
    }
    bool quietFor(int milliseconds)
    {
        return holdsFor([&] { return !m_sampler.takeChanges(m_watched); }, milliseconds);
    }
};

// Longer than the 50 ms pointer poll, so a poll that answers wrongly would show.
constexpr int quietMilliseconds = 150;

TEST_F(X11SamplerChangesTest, NothingHappeningReportsNothing)
{
    EXPECT_TRUE(quietFor(quietMilliseconds));
    m_sampler.listenForChanges(true);
    EXPECT_TRUE(quietFor(quietMilliseconds)) << "while listening";
}

TEST_F(X11SamplerChangesTest, WarpOverTheRootIsReported)
{
    moveWithXdotool(m_server.displayName(), QPoint(200, 150));
    EXPECT_TRUE(changeReportedWithin(2000));
    EXPECT_TRUE(quietFor(quietMilliseconds));
}

// The window takes the motion itself, so no event reaches the root: asking looks at the pointer, and while
// listening only the pointer poll sees the warp.
TEST_F(X11SamplerChangesTest, WarpOverAnotherClientsWindowIsReported)
{
    m_painter.openWindow(QRect(150, 100, 100, 100));
    for (const bool listening : { false, true }) {
        SCOPED_TRACE(listening ? "listening" : "asking");
        m_sampler.listenForChanges(listening);
        moveWithXdotool(m_server.displayName(), QPoint(160, 110));
        ASSERT_TRUE(changeReportedWithin(2000));
        ASSERT_TRUE(quietFor(quietMilliseconds));
        moveWithXdotool(m_server.displayName(), QPoint(230, 180));
        EXPECT_TRUE(changeReportedWithin(2000));
        EXPECT_EQ(m_sampler.pointerPosition(), std::optional<QPoint>(QPoint(230, 180)));
        EXPECT_TRUE(quietFor(quietMilliseconds));
    }
}

TEST_F(X11SamplerChangesTest, DrawingCountsOnlyWhereItMeetsTheWatchedArea)
{
    struct Case {
        const char* name;
        QRect drawn;
        bool newColour;
        bool reported;
    };
    const Case cases[] = {
        { "inside", QRect(50, 50, 5, 5), true, true },
        { "inside, the same colour again", QRect(50, 50, 5, 5), false, false },
        { "overlapping the right edge", QRect(81, 60, 10, 3), true, true },
        { "just right of it", QRect(82, 60, 10, 3), true, false },
        { "far away", QRect(250, 200, 20, 20), true, false },
    };
    // Asking looks at the pixels themselves; while listening, DAMAGE tells of any drawing that meets the area.
    for (const bool listening : { false, true }) {
        QColor colour(10, 20, listening ? 90 : 30);
        m_sampler.listenForChanges(listening);
        ASSERT_TRUE(quietFor(quietMilliseconds));
        for (const Case& test : cases) {
            if (listening && !test.newColour)
                continue;
            SCOPED_TRACE(std::string(listening ? "listening, " : "asking, ") + test.name);
            if (test.newColour)
                colour = colour.lighter(120);
            m_painter.fill(test.drawn, colour);
            if (test.reported) {
                EXPECT_TRUE(changeReportedWithin(2000));
                EXPECT_TRUE(quietFor(20));
            } else {
                EXPECT_TRUE(quietFor(quietMilliseconds));
            }
        }
    }
}

// The listener lets a caller stop asking while nothing happens: it hears of what takeChanges would report,
// once for each time the caller listens, and nothing while the caller does not listen.
TEST_F(X11SamplerChangesTest, ListenerHearsOnceOfMovesAndOfDrawingInTheWatchedArea)
{
    int calls = 0;
    ASSERT_TRUE(m_sampler.setChangeListener([&] { ++calls; }));
    m_sampler.listenForChanges(true);
    m_painter.fill(QRect(250, 200, 20, 20), QColor(1, 2, 3));
    EXPECT_TRUE(holdsFor([&] { return calls == 0; }, quietMilliseconds)) << "drawing far away woke the caller";

    // Several changes, one call: listening ends with it.
    m_painter.fill(QRect(50, 50, 5, 5), QColor(4, 5, 6));
    m_painter.fill(QRect(60, 60, 5, 5), QColor(7, 8, 9));
    moveWithXdotool(m_server.displayName(), QPoint(200, 150));
    EXPECT_TRUE(waitFor([&] { return calls > 0; }, 2000));
    EXPECT_TRUE(holdsFor([&] { return calls == 1; }, quietMilliseconds));
    EXPECT_TRUE(changeReportedWithin(2000));

    // Not listening: the changes wait for takeChanges.
    moveWithXdotool(m_server.displayName(), QPoint(210, 150));
    m_painter.fill(QRect(190, 140, 5, 5), QColor(10, 11, 12));
    EXPECT_TRUE(holdsFor([&] { return calls == 1; }, quietMilliseconds));
    EXPECT_TRUE(changeReportedWithin(2000));

    // A change that came while not listening is told as soon as listening starts.
    moveWithXdotool(m_server.displayName(), QPoint(220, 150));
    m_painter.sync();
    m_sampler.pointerPosition(); // reads the motion event into xcb's queue, where no notifier sees it
    m_sampler.listenForChanges(true);
    EXPECT_TRUE(waitFor([&] { return calls == 2; }, 2000));
    EXPECT_TRUE(changeReportedWithin(2000));

    // So is drawing that came while the caller was asking, when no drawing events are selected.
    m_sampler.listenForChanges(false);
    EXPECT_TRUE(quietFor(20));
    m_painter.fill(m_watched.adjusted(10, 10, -10, -10), QColor(13, 14, 15));
    m_painter.sync();
    m_sampler.listenForChanges(true);
    EXPECT_TRUE(waitFor([&] { return calls == 3; }, 2000));
    m_sampler.setChangeListener({});
}

// While the ticks are due no motion is selected: the block is read around where the pointer is guessed to be,
// from the last query's position to where the step before it leads. A pointer moving steadily or stopping costs
// one read for the look and the sample that uses it; one that strays far from the guess has its sample put off
// to the next look, which reads around where it went, and is never put off twice in a row.
TEST_F(X11SamplerChangesTest, SampleReadsAroundWhereThePointerIsGoing)
{
    const QString counts = QDir(m_countsDir.path()).filePath(QStringLiteral("counts"));
    qputenv("CHROMAPICK_SAMPLE_COUNTER", QFile::encodeName(counts));
    X11ScreenSampler counted(m_server.displayName());
    qunsetenv("CHROMAPICK_SAMPLE_COUNTER");
    const auto blockReads = [&] {
        QFile file(counts);
        uint64_t values[3] = {};
        if (file.open(QIODevice::ReadOnly))
            file.read(reinterpret_cast<char*>(values), sizeof values);
        return values[1];
    };
    for (int i = 0; i < 8; ++i)
        m_painter.fill(QRect(i * 40, 0, 40, screenSize.height()), QColor(30 * i, 255 - 30 * i, 7 * i));
    struct Step {
        QPoint to;
        uint64_t reads; // for the look and the sample
        bool putOff;
    };
    const Step steps[] = {
        { QPoint(60, 60), 1, true }, // from where the sampler first saw it, far off
        { QPoint(72, 66), 2, false }, // the guess had no speed yet, but the last sample was put off
        { QPoint(84, 72), 1, false }, { QPoint(96, 78), 1, false },
        { QPoint(110, 83), 1, false }, // a little off the guess, inside its margin
        { QPoint(250, 200), 1, true }, { QPoint(262, 206), 1, false },
        { QPoint(262, 206), 1, false }, // stopped after a fast move: no change
    };
    std::optional<QPoint> at;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.to.x()) + "," + std::to_string(step.to.y()));
        moveWithXdotool(m_server.displayName(), step.to);
        const uint64_t before = blockReads();
        const bool moved = at != step.to;
        at = step.to;
        ASSERT_EQ(counted.takeChanges(m_watched), moved);
        const Platform::ScreenSampler::PointerSample sample
            = moved ? counted.sampleAtPointer(radius) : Platform::ScreenSampler::PointerSample();
        EXPECT_EQ(blockReads(), before + step.reads);
        if (!moved)
            continue;
        ASSERT_EQ(sample.putOff, step.putOff);
        ASSERT_EQ(sample.pointer, step.putOff ? std::nullopt : std::optional<QPoint>(step.to));
        if (step.putOff)
            EXPECT_TRUE(sample.square.isNull());
        else
            EXPECT_EQ(sample.square, counted.grab(Platform::ScreenSampler::SampleArea(step.to, radius)));
    }
}

TEST(X11SamplerRefreshRate, ModeTimingsGiveTheRate)
{
    struct Case {
        const char* name;
        uint32_t dotClock;
        int hTotal;
        int vTotal;
        uint32_t flags;
        std::optional<double> rate;
    };
    constexpr uint32_t interlace = 1u << 4;
    constexpr uint32_t doubleScan = 1u << 5;
    const Case cases[] = {
        { "1080p60", 148500000, 2200, 1125, 0, 60.0 },
        { "1080p144", 325080000, 2080, 1085, 0, 144.0434 },
        { "interlaced: two fields a frame", 74250000, 2200, 1125, interlace, 60.0 },
        { "double scan: each line twice", 25175000, 800, 525, doubleScan, 29.97 },
        { "no clock (a virtual server's mode)", 0, 1920, 1080, 0, std::nullopt },
        { "no totals", 148500000, 0, 0, 0, std::nullopt },
        { "implausibly fast", 148500000, 10, 10, 0, std::nullopt },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<double> rate
            = Platform::X11Monitors::modeRefreshRate(test.dotClock, test.hTotal, test.vTotal, test.flags);
        ASSERT_EQ(rate.has_value(), test.rate.has_value());
        if (rate) {
            EXPECT_NEAR(*rate, *test.rate, 0.01);
        }
    }
}

// Xvfb's own mode has no timings; a mode with timings set through RandR gives its rate, once the sampler
// has read RandR's change event.
TEST_F(X11SamplerTest, RefreshRateFollowsTheModeOfThePointersScreen)
{
    EXPECT_EQ(m_sampler.refreshRate(), 60.0);
    const auto xrandr = [&](const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_server.displayName()));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xrandr"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    // 100 MHz over 2000 x 1111: 45.0 Hz.
    ASSERT_TRUE(xrandr({ QStringLiteral("--newmode"), QStringLiteral("test45"), QStringLiteral("100"),
        QStringLiteral("320"), QStringLiteral("1000"), QStringLiteral("1500"), QStringLiteral("2000"),
        QStringLiteral("240"), QStringLiteral("500"), QStringLiteral("800"), QStringLiteral("1111") }))
        << "xrandr (x11-xserver-utils) is needed";
    ASSERT_TRUE(xrandr({ QStringLiteral("--addmode"), QStringLiteral("screen"), QStringLiteral("test45") }));
    ASSERT_TRUE(xrandr(
        { QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--mode"), QStringLiteral("test45") }));
    EXPECT_TRUE(waitFor(
        [&] {
            m_sampler.takeChanges(QRect());
            return std::abs(m_sampler.refreshRate() - 45.0) < 0.01;
        },
        2000))
        << m_sampler.refreshRate();
}

// Two RandR 1.5 monitors on one root shown by the one CRTC Xvfb has, in a 45 Hz mode: the left monitor names
// its output, the right one none. The sampler reads them as xrandr set them up, and the rate follows the
// pointer onto either monitor (X confines the pointer to what CRTCs show, so it never stands on a monitor
// that none shows: the core's table covers that).
TEST(X11SamplerRefreshRate, MonitorsAreReadAsXrandrSetsThemUp)
{
    XvfbServer server(QSize(640, 240), 24);
    ASSERT_TRUE(server.isRunning());
    X11ScreenSampler sampler(server.displayName());
    ASSERT_TRUE(sampler.isConnected());
    const auto xrandr = [&](const QString& arguments) {
        return runOnDisplay(server.displayName(), QStringLiteral("xrandr"), arguments.split(QLatin1Char(' '))) == 0;
    };
    EXPECT_EQ(sampler.refreshLayout().monitors.size(), 1u) << "Xvfb starts with one monitor";
    // 100 MHz over 2000 x 1111: 45.0 Hz, at the root's size.
    ASSERT_TRUE(xrandr(QStringLiteral("--newmode test45 100 640 1000 1500 2000 240 500 800 1111")))
        << "xrandr (x11-xserver-utils) is needed";
    ASSERT_TRUE(xrandr(QStringLiteral("--addmode screen test45")));
    ASSERT_TRUE(xrandr(QStringLiteral("--output screen --mode test45")));
    ASSERT_TRUE(xrandr(QStringLiteral("--setmonitor left 320/85x240/64+0+0 screen")));
    ASSERT_TRUE(xrandr(QStringLiteral("--setmonitor right 320/85x240/64+320+0 none")));

    const RefreshRates::Layout expected { { { { 0, 0, 640, 240 }, 100e6 / (2000.0 * 1111.0) } },
        { { { 0, 0, 320, 240 }, { 0 } }, { { 320, 0, 320, 240 }, {} } } };
    EXPECT_TRUE(waitFor(
        [&] {
            sampler.takeChanges(QRect());
            return sampler.refreshLayout() == expected;
        },
        2000))
        << "monitors read: " << sampler.refreshLayout().monitors.size();
    for (const QPoint pointer : { QPoint(100, 100), QPoint(319, 239), QPoint(320, 0), QPoint(639, 239) }) {
        SCOPED_TRACE(std::to_string(pointer.x()) + "," + std::to_string(pointer.y()));
        moveWithXdotool(server.displayName(), pointer);
        ASSERT_TRUE(waitFor([&] { return sampler.sampleAtPointer(1).pointer == pointer; }, 2000));
        EXPECT_NEAR(sampler.refreshRate(), 45.0, 0.01);
    }
}

// Two RandR 1.5 monitors of different heights side by side: the root right of the join below the shorter one
// is on no screen, and reads give black there, as off the root.
TEST(X11SamplerMonitors, PixelsOnNoMonitorReadBlack)
{
    XvfbServer server(QSize(640, 240), 24);
    ASSERT_TRUE(server.isRunning());
    TestDisplayClient painter(server.displayName());
    X11ScreenSampler sampler(server.displayName());
    ASSERT_TRUE(sampler.isConnected());
    const QColor root(200, 100, 50);
    painter.fill(QRect(0, 0, 640, 240), root);
    const auto xrandr = [&](const QString& arguments) {
        return runOnDisplay(server.displayName(), QStringLiteral("xrandr"), arguments.split(QLatin1Char(' '))) == 0;
    };
    ASSERT_TRUE(xrandr(QStringLiteral("--setmonitor left 320/85x240/64+0+0 screen")))
        << "xrandr (x11-xserver-utils) is needed";
    ASSERT_TRUE(xrandr(QStringLiteral("--setmonitor right 320/85x120/32+320+0 none")));
    const std::vector<QRect> monitors { QRect(0, 0, 320, 240), QRect(320, 0, 320, 120) };
    ASSERT_TRUE(waitFor(
        [&] {
            sampler.takeChanges(QRect());
            return sampler.monitorAreas() == monitors;
        },
        2000))
        << "monitors read: " << sampler.monitorAreas().size();

    for (const QRect area : { QRect(310, 110, 20, 20), QRect(630, 230, 20, 20), QRect(300, 0, 42, 42) }) {
        SCOPED_TRACE(std::to_string(area.x()) + "," + std::to_string(area.y()));
        const QImage read = sampler.grab(area);
        ASSERT_EQ(read.size(), area.size());
        int wrong = 0;
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                const QPoint pixel = area.topLeft() + QPoint(x, y);
                const bool shown = std::any_of(
                    monitors.begin(), monitors.end(), [&](const QRect& monitor) { return monitor.contains(pixel); });
                wrong += read.pixel(x, y) != (shown ? root.rgb() : qRgb(0, 0, 0));
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Shared memory where the server offers it; the reads give the same pixels either way.
TEST_F(X11SamplerTest, SharedMemoryAndPlainReadsAgree)
{
    EXPECT_TRUE(m_sampler.usesSharedMemory());
    for (int i = 0; i < 8; ++i)
        m_painter.fill(QRect(i * 40, 0, 40, screenSize.height()), QColor(30 * i, 255 - 30 * i, 7 * i));
    const QRect areas[] = { QRect(100, 100, 42, 42), QRect(-10, 220, 42, 42), QRect(0, 0, 320, 240) };
    QImage shared[3];
    for (int index = 0; index < 3; ++index)
        shared[index] = m_sampler.grab(areas[index]);
    m_sampler.stopSharingMemory();
    EXPECT_FALSE(m_sampler.usesSharedMemory());
    for (int index = 0; index < 3; ++index) {
        ASSERT_FALSE(shared[index].isNull());
        EXPECT_EQ(shared[index], m_sampler.grab(areas[index])) << index;
    }
}

TEST(X11SamplerWithoutSharedMemory, ReadsThePlainWay)
{
    XvfbServer server(QSize(64, 64), 24, { "-extension", "MIT-SHM" });
    ASSERT_TRUE(server.isRunning());
    TestDisplayClient painter(server.displayName());
    painter.fill(QRect(0, 0, 64, 64), QColor(255, 128, 0));
    X11ScreenSampler sampler(server.displayName());
    ASSERT_TRUE(sampler.isConnected());
    EXPECT_FALSE(sampler.usesSharedMemory());
    const Platform::ScreenSampler::PointerSample sample = sampler.sampleAtPointer(21);
    ASSERT_TRUE(sample.pointer.has_value());
    ASSERT_FALSE(sample.square.isNull());
    EXPECT_EQ(sample.square.pixel(21, 21), qRgb(255, 128, 0));
}

// Xvfb can switch DAMAGE off (XInput cannot be); without it no drawing would ever be reported.
TEST(X11SamplerWithoutDamage, AlwaysReportsChanges)
{
    XvfbServer server(QSize(64, 64), 24, { "-extension", "DAMAGE" });
    ASSERT_TRUE(server.isRunning());
    X11ScreenSampler sampler(server.displayName());
    ASSERT_TRUE(sampler.isConnected());
    EXPECT_FALSE(sampler.hasChangeEvents());
    EXPECT_TRUE(holdsFor([&] { return sampler.takeChanges(QRect(0, 0, 42, 42)); }, 60));
    EXPECT_FALSE(sampler.grab(QRect(0, 0, 42, 42)).isNull());
}

TEST(X11SamplerWithoutDisplay, ReadsNothingAndAlwaysReportsChanges)
{
    X11ScreenSampler sampler(QByteArrayLiteral(":65000"));
    EXPECT_FALSE(sampler.isConnected());
    EXPECT_EQ(sampler.pointerPosition(), std::nullopt);
    EXPECT_TRUE(sampler.grab(QRect(0, 0, 42, 42)).isNull());
    EXPECT_TRUE(sampler.takeChanges(QRect(0, 0, 42, 42)));
    EXPECT_TRUE(sampler.takeChanges(QRect(0, 0, 42, 42)));
}

TEST(X11Session, AvailableOnlyWithAReachableDisplay)
{
    XvfbServer server(QSize(64, 64), 24);
    ASSERT_TRUE(server.isRunning());
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before != nullptr ? before : "";
    struct Case {
        const char* display; // nullptr: unset
        bool available;
    };
    const Case cases[] = { { nullptr, false }, { ":65000", false }, { server.displayName().constData(), true } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.display != nullptr ? test.display : "unset");
        if (test.display != nullptr)
            setenv("DISPLAY", test.display, 1);
        else
            unsetenv("DISPLAY");
        EXPECT_EQ(Platform::x11Available(), test.available);
    }
    if (before != nullptr)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace
