/*
 * Creates the palette window on the first command that needs it and reuses that one window
 * afterwards.
 */
#include "ui/palettes/PaletteOpener.h"

#include "ui/palettes/UnitColorForm.h"

PaletteOpener::PaletteOpener(QWidget& window, Platform::WindowPlacement* placement)
    : QObject(&window)
    , m_window(window)
    , m_placement(placement)
{
}

void PaletteOpener::Button3Click()
{
    if (FormColor)
        FormColor->raise();
    paletteWindow().show();
}

void PaletteOpener::N14Click()
{
    // This call comes first, since it also creates FormColor when there is none yet.
    paletteWindow().placeForMenuCommand();
    FormColor->show();
}

TFormColor& PaletteOpener::paletteWindow()
{
    if (!FormColor)
        FormColor = new TFormColor(&m_window, m_placement);
    return *FormColor;
}
