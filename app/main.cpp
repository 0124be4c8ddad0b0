#include "app/ChromapickApplication.h"
#include "app/Unit1.h"
#include "capture/Hotkey.h"
#include "platform/Clipboard.h"
#include "platform/GlobalHotkey.h"
#include "platform/LibraryProbeLoader.h"
#include "platform/ShellOpener.h"
#include "platform/X11ScreenSampler.h"
#include "platform/X11Session.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // The screen reads go through X11, so Qt has to talk to the same X server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (!Platform::x11Available()) {
        std::fputs("chromapick: no X11 display to connect to; under Wayland the program needs XWayland\n", stderr);
        return 1;
    }

    ChromapickApplication application(argc, argv);
    ChromapickApplication::setApplicationName(QStringLiteral("Chromapick"));

    Platform::X11ScreenSampler sampler;
    Platform::LibraryProbeLoader probeLoader;
    Platform::NullGlobalHotkey hotkey;
    Platform::DesktopShellOpener shell;
    Platform::QtClipboard clipboard;
    TFormGetcolor mainForm({ sampler, probeLoader, hotkey, shell, clipboard });
    FormGetcolor = &mainForm;
    TFormHotkey hotkeyDialog(&mainForm);
    FormHotkey = &hotkeyDialog;
    // Without the probe library the program ends at the first turn of the event loop: nothing may reach
    // the screen before that.
    if (mainForm.isSetUp())
        mainForm.show();
    return ChromapickApplication::exec();
}
