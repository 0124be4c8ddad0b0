#pragma once

#include <QObject>

class TFormColor;
class QWidget;

// Opens the standard palette window of a window, created on first use as the window's child: the palette
// button shows it (raised when it is open already), the menu item 查看标准色盘 places it beside the window first.
class PaletteOpener : public QObject {
    Q_OBJECT

public:
    // `window` owns the part and the palette window.
    explicit PaletteOpener(QWidget& window);

    void Button3Click();
    void N14Click();

private:
    TFormColor& paletteWindow();

    QWidget& m_window;
    TFormColor* FormColor = nullptr; // the standard palette window
};
