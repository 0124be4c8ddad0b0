#include "app/ChromapickApplication.h"
#include "app/Unit1.h"
#include "capture/Hotkey.h"
#include "platform/LibraryProbeLoader.h"
#include "platform/X11ScreenSampler.h"
#include "platform/X11Session.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // The screen reads and the hotkey go through X11, so Qt has to talk to the same X server, whatever
    // platform the environment names (another one aborts in Qt or shows no window at all).
    if (!Platform::x11Available()) {
        std::fputs(
            "chromapick: no X11 display to connect to; the program needs X11 (under Wayland, XWayland)\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");

    ChromapickApplication application(argc, argv);
    ChromapickApplication::setApplicationName(QStringLiteral("Chromapick"));

    Platform::X11ScreenSampler sampler;
    Platform::LibraryProbeLoader probeLoader;
    TFormGetcolor mainForm(sampler, probeLoader);
    FormGetcolor = &mainForm;
    TFormHotkey hotkeyDialog(&mainForm);
    FormHotkey = &hotkeyDialog;
    mainForm.show();
    return ChromapickApplication::exec();
}
