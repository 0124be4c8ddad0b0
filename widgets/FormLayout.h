#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <span>

// A window's controls as designed: one row per control, in creation order (a later control lies above an
// earlier one where they meet). The window fills in what the table does not say (items, pictures, colours).
namespace FormLayout {

enum class ControlKind {
    MenuBar, // the menu bar; the window fills it
    Picture, // PictureBox, empty
    Swatch, // PictureBox with the hand pointer
    Shape, // ShapeBox: black outline, white fill until the window colours it
    Label, // QLabel, transparent
    LiveLabel, // LiveLabel (looks as Label does), for a text that changes many times a second
    ListBox, // QListView, white, flat, single selection, vertical scrolling only; the window gives it its rows
    ComboBox, // QComboBox without free text; the window fills its items
    Edit, // QLineEdit, read-only, flat
    Button, // QPushButton
    Bevel, // a sunken horizontal line, hidden
    ScrollBar, // horizontal QScrollBar, 0..255, at 255
    StatusBar, // PanelStatusBar with the hand pointer; the window adds its panels
    Memo, // QPlainTextEdit without wrapping, both scroll bars shown
    Panel, // QFrame
    FramedPanel, // QFrame with a sunken panel border
    RaisedLabel, // RaisedLabel, its shadow in the selection colour
    Placeholder, // a plain QWidget standing for a control made at run time
};

enum class Face {
    Inherited, // the client area's font: the sans face, 11 px
    SongTi, // "宋体"
    SansSerif, // the sans face (Fonts::sansSerif)
};

enum class Style {
    Plain,
    BoldUnderlined,
};

struct Font {
    Face face;
    int pixels;
    Style style;
};

struct Control {
    const char* name; // the objectName
    ControlKind kind;
    QRect geometry; // in the client area, or in `parent`
    const char* caption; // UTF-8; empty for none
    Font font;
    const char* parent; // the control that holds it; nullptr for the client area
};

// Dresses a window's client area as a dialog face: the sans face at `fontPixels`, the button colour behind.
void dressClientArea(QWidget* client, int fontPixels);

// Creates the controls of `table` on `client`, each of its kind, named, placed, captioned and in the font
// its row gives.
void Build(QWidget* client, std::span<const Control> table);

// The control of `table` named `name` on `client`, of type T; the table must have made it.
template <typename T> T* control(QWidget* client, const char* name)
{
    T* found = client->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(found);
    return found;
}

} // namespace FormLayout
