// CPU time of one due tick of the live sampler in the real main window against a real X server (the one
// $DISPLAY names): the pointer query, the block read, the magnifier and the labels. Between iterations,
// outside the timing, the pointer moves between two neighbouring pixels, which differ when the root shows
// a checkerboard (tests/bench/measure-program.sh paints one), so that every tick writes new texts.
#include "app/Unit1.h"
#include "platform/Clock.h"
#include "platform/PickSession.h"
#include "platform/WindowPlacement.h"
#include "platform/X11ScreenSampler.h"
#include "platform/X11WindowPainter.h"
#include "platform/fakes/FakeClipboard.h"
#include "platform/fakes/FakeGlobalHotkey.h"
#include "platform/fakes/FakeProbeLoader.h"
#include "platform/fakes/FakeShellOpener.h"
#include "ui/online/NoticeModule.h"
#include "widgets/ChromapickApplication.h"

#include <QAction>
#include <QMetaMethod>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

// Moves the pointer over its own connection and waits until the server has done it.
class PointerMover {
public:
    PointerMover()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~PointerMover() { xcb_disconnect(m_connection); }
    PointerMover(const PointerMover&) = delete;
    PointerMover& operator=(const PointerMover&) = delete;

    bool isConnected() const { return m_root != 0; }

    void moveTo(int x, int y)
    {
        xcb_warp_pointer(m_connection, XCB_NONE, m_root, 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

void dueTick(benchmark::State& state, const char* zoomItem, int notation)
{
    QTemporaryDir configDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir.path()));
    Platform::X11ScreenSampler screen;
    PointerMover mover;
    if (!screen.isConnected() || !mover.isConnected()) {
        state.SkipWithError("no X display");
        return;
    }
    Platform::FakeProbeLoader probe(Platform::ProbeLoader::Result::Offline);
    Platform::FakeGlobalHotkey hotkey;
    Platform::FakeShellOpener shell;
    Platform::FakeClipboard clipboard;
    Platform::X11WindowPainter painter;
    Platform::QtClock clock;
    Platform::NullWindowPlacement placement;
    Platform::NullPickSession pickSession;
    NoticeModule notices;
    TFormGetcolor form({ screen, probe, hotkey, shell, clipboard, painter, clock, placement, pickSession, notices });
    form.findChild<QAction*>(QString::fromLatin1(zoomItem))->trigger();
    form.findChild<QObject*>(QStringLiteral("combox_rgb"))->setProperty("currentIndex", notation);
    const QMetaMethod tick = form.metaObject()->method(form.metaObject()->indexOfMethod("TimeGetcolorTimer()"));

    int x = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        x = x == 1000 ? 1001 : 1000;
        mover.moveTo(x, 700);
        // The events of the move are read here, so that they neither pile up nor count.
        screen.takeChanges(QRect());
        form.markSampleDue();
        state.ResumeTiming();
        tick.invoke(&form, Qt::DirectConnection);
    }
}

} // namespace

BENCHMARK_CAPTURE(dueTick, zoom3_RGB, "Mzoom", 0);
BENCHMARK_CAPTURE(dueTick, zoom3_HSV, "Mzoom", 5);
BENCHMARK_CAPTURE(dueTick, zoomOff_RGB, "Mnot", 0);

int main(int argc, char** argv)
{
    // The window is never shown: painting is left out, as in the tick itself.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ChromapickApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
