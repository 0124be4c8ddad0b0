#pragma once

#include <QObject>

class TFormColor;
class QWidget;

namespace Platform {
class WindowPlacement;
}

// Opens the standard palette window of a window, created on first use as the window's child: the palette
// button shows it (raised when it is open already), the menu item 查看标准色盘 places it beside the window first.
class PaletteOpener : public QObject {
    Q_OBJECT

public:
    // `window` owns the part and the palette window; `placement`, when given, outlives them and places the
    // palette window on device pixels (TFormColor).
    explicit PaletteOpener(QWidget& window, Platform::WindowPlacement* placement = nullptr);

    void Button3Click();
    void N14Click();

private:
    TFormColor& paletteWindow();

    QWidget& m_window;
    Platform::WindowPlacement* m_placement;
    TFormColor* FormColor = nullptr; // the standard palette window
};
