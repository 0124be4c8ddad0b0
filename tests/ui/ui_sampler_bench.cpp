// Cost of one tick of the live sampler, without the screen: the sampler hands out prepared blocks, so the
// figures are what the main window adds to the X round trips (pointer query and one grab).
#include "app/Unit1.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/GlobalHotkey.h"
#include "platform/PickSession.h"
#include "platform/ProbeLoader.h"
#include "platform/ScreenSampler.h"
#include "platform/ShellOpener.h"
#include "platform/WindowPlacement.h"
#include "platform/X11WindowPainter.h"
#include "ui/online/NoticeModule.h"
#include "widgets/ChromapickApplication.h"

#include <QAction>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Two pointer positions over differently coloured pixels, so every due tick writes new label texts.
class PreparedScreen : public Platform::ScreenSampler {
public:
    // The flag flips before it is read, so the first call gives (100, 100) and the second (101,
    // 100). A grab made after a call then picks the block that belongs to the position just handed
    // out.
    std::optional<QPoint> pointerPosition() override
    {
        m_flip = !m_flip;
        return m_flip ? QPoint(100, 100) : QPoint(101, 100);
    }
    QImage grab(const QRect& area) override
    {
        QImage& block = m_flip ? m_even : m_odd;
        // A block is filled only when the asked size changes. Otherwise the return is an
        // implicitly shared QImage, so no pixels are drawn or copied here during the measurement.
        if (block.size() != area.size()) {
            block = QImage(area.size(), QImage::Format_RGB32);
            block.fill(m_flip ? qRgb(255, 128, 0) : qRgb(51, 102, 153));
        }
        return block;
    }
    bool takeChanges(const QRect&) override { return false; }
    QRect screenGeometry() override { return QRect(0, 0, 1920, 1080); }

private:
    bool m_flip = false;
    QImage m_even;
    QImage m_odd;
};

class OfflineProbe : public Platform::ProbeLoader {
public:
    Result probe() override { return Result::Offline; }
};

// Members are destroyed in reverse order, so the form goes before the services passed to it and
// before the temporary directory is deleted. Keep it declared after them.
struct Bench {
    QTemporaryDir configDir;
    PreparedScreen screen;
    OfflineProbe probe;
    Platform::NullGlobalHotkey hotkey;
    Platform::DesktopShellOpener shell;
    Platform::QtClipboard clipboard;
    Platform::X11WindowPainter painter;
    Platform::QtClock clock;
    Platform::NullWindowPlacement placement;
    Platform::NullPickSession pickSession;
    NoticeModule notices;
    std::unique_ptr<TFormGetcolor> form;
    QMetaMethod tick;

    explicit Bench(const char* zoomItem, int notation)
    {
        // Set before the form is built, so that a lookup of the configuration directory during its
        // construction lands in the temporary directory and not in the user's own settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir.path()));
        form = std::make_unique<TFormGetcolor>(PlatformServices {
            screen, probe, hotkey, shell, clipboard, painter, clock, placement, pickSession, notices });
        // With the form's own timer stopped, ticks come from runTick() alone. Otherwise
        // processEvents() in the painted case could run extra ones. The children are found by
        // object name, so renaming one in the form needs the same change here.
        form->findChild<QTimer*>(QStringLiteral("TimeGetcolor"))->stop();
        form->findChild<QAction*>(QString::fromLatin1(zoomItem))->trigger();
        form->findChild<QObject*>(QStringLiteral("combox_rgb"))->setProperty("currentIndex", notation);
        const QMetaObject* meta = form->metaObject();
        // The lookup goes by normalized signature, so the method must stay known to the
        // meta-object system, as a slot is. The direct connection in runTick() runs it
        // synchronously, inside the timed loop.
        tick = meta->method(meta->indexOfMethod("TimeGetcolorTimer()"));
    }
    void runTick() { tick.invoke(form.get(), Qt::DirectConnection); }
};

void dueTick(benchmark::State& state, const char* zoomItem, int notation)
{
    Bench bench(zoomItem, notation);
    for (auto _ : state) {
        bench.form->markSampleDue();
        bench.runTick();
    }
}

// Shows the form and handles pending events in each iteration, so repaints that a tick has queued
// count towards the time.
void dueTickPainted(benchmark::State& state)
{
    Bench bench("Mzoom", 5);
    bench.form->show();
    for (auto _ : state) {
        bench.form->markSampleDue();
        bench.runTick();
        QCoreApplication::processEvents();
    }
}

void idleTick(benchmark::State& state)
{
    Bench bench("Mzoom", 0);
    // One untimed tick keeps first-run work out of the figures; the loop then never marks a sample
    // as due.
    bench.runTick();
    for (auto _ : state)
        bench.runTick();
}

} // namespace

BENCHMARK_CAPTURE(dueTick, zoom3_RGB, "Mzoom", 0);
BENCHMARK_CAPTURE(dueTick, zoom3_HSV, "Mzoom", 5);
BENCHMARK_CAPTURE(dueTick, zoom9_HSV, "M9", 5);
BENCHMARK_CAPTURE(dueTick, zoomOff_HSV, "Mnot", 5);
BENCHMARK(dueTickPainted);
BENCHMARK(idleTick);

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so this must
    // come first. A value already in the environment wins, which allows a run against a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ChromapickApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
