#include "app/Unit1.h"
#include "core/settings/IniFile.h"
#include "core/settings/PickerSettings.h"
#include "platform/CaptureSocket.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/DisplaySession.h"
#include "platform/LibraryProbeLoader.h"
#include "platform/ScreenCastModule.h"
#include "platform/ShellOpener.h"
#include "platform/SocketCaptureCommands.h"
#include "platform/TerminationRequests.h"
#include "platform/WaylandGlobalHotkey.h"
#include "platform/X11GlobalHotkey.h"
#include "platform/X11PickSession.h"
#include "platform/X11ScreenSampler.h"
#include "platform/X11Session.h"
#include "platform/X11WindowManagerHints.h"
#include "platform/X11WindowPainter.h"
#include "platform/X11WindowPlacement.h"
#include "ui/capture/Hotkey.h"
#include "ui/capture/PickModeHotkey.h"
#include "ui/online/NoticeModule.h"
#include "widgets/ChromapickApplication.h"
#include "widgets/PngFileIcon.h"

#include <QDBusConnection>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// The icon theme's icon once installed, else the PNGs built into the program; named as the desktop entry.
QIcon programIcon()
{
    QList<PngFileIcon::File> builtIn;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        builtIn.append({ size, QStringLiteral(":/icons/%1/" CHROMAPICK_APP_ID ".png").arg(size) });
    return QIcon::fromTheme(QStringLiteral(CHROMAPICK_APP_ID), PngFileIcon::fromFiles(builtIn));
}

// `chromapick --capture`: the program running on this display captures as its hotkey does. 0 once it has,
// 1 when none runs, 2 when it could not be asked, did not answer or captured nothing.
int requestCapture()
{
    using Platform::CaptureSocket::Answer;
    const Answer answer
        = Platform::CaptureSocket::requestCapture(Platform::CaptureSocket::currentLocation(), ::getuid(), 10000);
    switch (answer.kind) {
    case Answer::Kind::Captured:
        return 0;
    case Answer::Kind::NoProgram:
        std::fputs("chromapick: no Chromapick of yours runs on this display to capture\n", stderr);
        return 1;
    case Answer::Kind::NothingCaptured:
        std::fputs("chromapick: the running Chromapick captured nothing: it cannot read the screen now\n", stderr);
        return 2;
    case Answer::Kind::Failed:
        break;
    }
    std::fprintf(stderr, "chromapick: cannot ask the running Chromapick to capture: %s\n", answer.error.c_str());
    return 2;
}

void sayWhereCaptureRequestsGo(const Platform::SocketCaptureCommands& requests)
{
    using State = Platform::CaptureSocket::Listener::State;
    if (requests.state() == State::HeldElsewhere)
        std::fputs("chromapick: another Chromapick on this display answers chromapick --capture\n", stderr);
    else if (requests.state() == State::Failed)
        std::fprintf(
            stderr, "chromapick: chromapick --capture cannot reach this program: %s\n", requests.failure().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--capture") == 0) {
        if (argc == 2)
            return requestCapture();
        std::fputs("usage: chromapick [--capture]\n", stderr);
        return 2;
    }
    // The screen reads and the hotkey go through X11, so Qt has to talk to the same X server, whatever
    // platform the environment names (another one aborts in Qt or shows no window at all).
    if (!Platform::x11Available()) {
        std::fputs(
            "chromapick: no X11 display to connect to; the program needs X11 (under Wayland, XWayland)\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    const bool wayland = Platform::currentDisplaySession() == Platform::DisplaySession::Wayland;
    if (wayland)
        std::fputs("chromapick: a Wayland session: the screen and the pointer come through the desktop's screen cast\n",
            stderr);

    ChromapickApplication application(argc, argv);
    ChromapickApplication::setApplicationName(QStringLiteral("Chromapick"));
    application.installChineseTranslations();
    // Launchers and task bars match the window to its desktop entry by these.
    ChromapickApplication::setDesktopFileName(QStringLiteral(CHROMAPICK_APP_ID));
    ChromapickApplication::setWindowIcon(programIcon());

    // The services outlive the windows that use them.
    Platform::SocketCaptureCommands captureRequests(Platform::CaptureSocket::currentLocation());
    sayWhereCaptureRequestsGo(captureRequests);
    Platform::X11GlobalHotkey x11Hotkey;
    // Under Wayland an X11 grab sees only the keys pressed in XWayland windows: the desktop's global shortcuts
    // take the combination where its portal offers them, once it has said so; nothing waits for its answer.
    std::unique_ptr<Platform::WaylandGlobalHotkey> waylandHotkey;
    if (wayland)
        waylandHotkey = std::make_unique<Platform::WaylandGlobalHotkey>(
            x11Hotkey, QDBusConnection::sessionBus(), [](std::uint32_t registration) {
                // The desktop's settings list the two under these names; the capture hotkey's ids change.
                if (registration == PickModeHotkey::HotkeyId)
                    return Platform::PortalGlobalHotkey::Shortcut { QStringLiteral("pick-mode"),
                        QStringLiteral("Chromapick: start the precise pick mode") };
                return Platform::PortalGlobalHotkey::captureShortcut();
            });
    Platform::GlobalHotkey& hotkey = waylandHotkey ? static_cast<Platform::GlobalHotkey&>(*waylandHotkey) : x11Hotkey;
    // Under Wayland XWayland shows us neither the pixels nor the pointer over native windows: they come from
    // the desktop's screen cast, whose restore token the settings file keeps so that the user answers once.
    // The screen cast and PipeWire are a module of their own, loaded in a Wayland session only; without it the
    // program reads what XWayland shows it.
    std::unique_ptr<Platform::ScreenSampler> screen;
    Platform::ScreenCastModule screenCastModule;
    if (wayland) {
        const auto settings = [] { return Chromapick::IniFile(Chromapick::SettingsFileName()); };
        screen = screenCastModule.createSampler(Platform::PortalScreenSampler::TokenStore {
            [settings] { return PickerSettings::loadScreenCastToken(settings()); },
            [settings](const std::string& token) {
                Chromapick::IniFile file = settings();
                PickerSettings::storeScreenCastToken(file, token);
            } });
        if (!screen)
            std::fprintf(stderr,
                "chromapick: the desktop's screen cast is off, its module cannot be used: %s; the screen is read "
                "through XWayland, which shows only its own windows\n",
                qUtf8Printable(screenCastModule.failureText()));
    }
    if (!screen)
        screen = std::make_unique<Platform::X11ScreenSampler>();
    Platform::ScreenSampler& sampler = *screen;
    Platform::LibraryProbeLoader probeLoader;
    Platform::DesktopShellOpener shell;
    Platform::QtClipboard clipboard;
    Platform::X11WindowPainter painter;
    Platform::X11WindowManagerHints windowManager;
    Platform::QtClock clock;
    Platform::X11WindowPlacement placement;
    Platform::X11PickSession pickSession;
    NoticeModule notices;
    TFormGetcolor mainForm(
        { sampler, probeLoader, hotkey, shell, clipboard, painter, clock, placement, pickSession, notices });
    mainForm.pickerState().hotkey().takeRequestsFrom(captureRequests);
    TFormHotkey hotkeyDialog(mainForm, mainForm.pickerState().hotkey(), windowManager);
    hotkeyDialog.showPressesOf(mainForm.pickerState().pickModeHotkey());
    FormHotkey = &hotkeyDialog;
    TFormHotkey pickModeHotkeyDialog(
        mainForm, mainForm.pickerState().pickModeHotkey(), windowManager, TFormHotkey::Kind::PickMode);
    pickModeHotkeyDialog.showPressesOf(mainForm.pickerState().hotkey());
    mainForm.setPickModeHotkeyDialog(&pickModeHotkeyDialog);
    if (waylandHotkey) {
        waylandHotkey->setPortalListener([&hotkeyDialog, &portal = *waylandHotkey] {
            using Portal = Platform::WaylandGlobalHotkey::Portal;
            if (portal.portal() == Portal::NotOffered)
                hotkeyDialog.showDesktopBindingNote();
            else if (portal.portal() == Portal::Unanswered)
                std::fputs("chromapick: the desktop portal has not said whether it offers global shortcuts; until it "
                           "does, the hotkey works only while an XWayland window has the keyboard\n",
                    stderr);
        });
    }
    // A signal or the end of the session closes the window as its close button does.
    Platform::TerminationRequests terminationRequests;
    QObject::connect(&terminationRequests, &Platform::TerminationRequests::closeRequested, &mainForm, [&mainForm] {
        // A move the window system made just before the request may not have reached the window yet; the
        // settings keep where the window really is.
        ChromapickApplication::sync();
        mainForm.close();
    });
    // Without the probe library the program ends at the first turn of the event loop: nothing may reach
    // the screen before that. A user who started it from a terminal or a launcher's log learns why.
    if (mainForm.isSetUp())
        mainForm.show();
    else
        std::fprintf(stderr, "chromapick: cannot start: %s\n", qUtf8Printable(probeLoader.failureText()));
    return ChromapickApplication::exec();
}
