#include "widgets/StaysOnTop.h"

#include <QWidget>
#include <QWindow>

void setStaysOnTop(QWidget& window, bool onTop)
{
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow* handle = window.windowHandle()) {
        // Changing the widget's flags would re-create the X window; tell the existing one instead.
        window.overrideWindowFlags(flags);
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    } else {
        window.setWindowFlags(flags);
    }
}
