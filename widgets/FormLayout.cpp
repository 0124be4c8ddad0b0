/*
 * Turns a table of control rows into Qt widgets. Build() walks the rows in order, has create()
 * make the widget for the row's kind under its parent, then sets its name, geometry and font.
 * Names link the steps: a later row finds its parent by name, and control() finds the finished
 * widgets the same way. The widgets belong to their Qt parents, so no list of them is kept here.
 * dressClientArea() gives the client the font that rows with an inherited face take up.
 */
#include "widgets/FormLayout.h"

#include "widgets/Fonts.h"
#include "widgets/LiveLabel.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/PictureBox.h"
#include "widgets/RaisedLabel.h"
#include "widgets/ShapeBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace FormLayout {

namespace {

using K = ControlKind;

QWidget* create(ControlKind kind, const QString& caption, QWidget* parent)
{
    switch (kind) {
    case K::MenuBar: {
        auto* bar = new QMenuBar(parent);
        // Keeps the bar inside the window even on desktops that would move it into a global menu.
        bar->setNativeMenuBar(false);
        return bar;
    }
    case K::Picture:
        return new PictureBox(parent);
    case K::Swatch: {
        auto* swatch = new PictureBox(parent);
        swatch->setCursor(Qt::PointingHandCursor);
        return swatch;
    }
    case K::Shape:
        return new ShapeBox(Qt::black, Qt::white, parent);
    case K::Label:
        return new QLabel(caption, parent);
    case K::LiveLabel:
        return new LiveLabel(caption, parent);
    case K::ListBox: {
        auto* list = new QListView(parent);
        list->setFrameShape(QFrame::NoFrame);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Rows are as wide as the list: it scrolls vertically only.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette colors = list->palette();
        colors.setColor(QPalette::Base, Qt::white);
        list->setPalette(colors);
        return list;
    }
    case K::ComboBox:
        return new QComboBox(parent);
    case K::Edit: {
        auto* edit = new QLineEdit(caption, parent);
        edit->setReadOnly(true);
        edit->setFrame(false);
        return edit;
    }
    case K::Button:
        return new QPushButton(caption, parent);
    case K::Bevel: {
        auto* bevel = new QFrame(parent);
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        // An explicit hide() outlasts the showing of the parent, so the line stays away until
        // something shows it.
        bevel->hide();
        return bevel;
    }
    case K::ScrollBar: {
        auto* slider = new QScrollBar(Qt::Horizontal, parent);
        // The range has to come before the value: a new scroll bar ends at 99 and would clamp 255
        // to that.
        slider->setRange(0, 255);
        slider->setSingleStep(1);
        // A click in the trough moves by one, just as an arrow does.
        slider->setPageStep(1);
        slider->setValue(255);
        return slider;
    }
    case K::StatusBar: {
        auto* statusBar = new PanelStatusBar(parent);
        statusBar->setCursor(Qt::PointingHandCursor);
        return statusBar;
    }
    case K::Memo: {
        auto* memo = new QPlainTextEdit(caption, parent);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return memo;
    }
    case K::Panel:
        return new QFrame(parent);
    case K::FramedPanel: {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return panel;
    }
    case K::RaisedLabel:
        // The shadow colour is read from the parent's palette at this moment, so the parent must
        // not be null here.
        return new RaisedLabel(caption, parent->palette().color(QPalette::Highlight), parent);
    case K::Placeholder:
        return new QWidget(parent);
    }
    // Each kind returns from its own case; a new ControlKind needs a case above, or control would
    // run into undefined behaviour here.
    Q_UNREACHABLE();
}

} // namespace

void dressClientArea(QWidget* client, int fontPixels)
{
    client->setFont(Fonts::sansSerif(fontPixels));
    QPalette colors = client->palette();
    // A widget that fills its own background uses the Window role by default, so the button colour
    // is copied into that role.
    colors.setColor(QPalette::Window, colors.color(QPalette::Button));
    client->setPalette(colors);
    client->setAutoFillBackground(true);
}

void Build(QWidget* client, std::span<const Control> table)
{
    for (const Control& row : table) {
        // The search covers all descendants of the client but finds only what exists already, so
        // the row of a parent must stand before the rows of its children. A null parent name means
        // the client itself.
        QWidget* parent = row.parent ? client->findChild<QWidget*>(QString::fromLatin1(row.parent)) : client;
        Q_ASSERT(parent);
        QWidget* control = create(row.kind, QString::fromUtf8(row.caption), parent);
        control->setObjectName(QString::fromLatin1(row.name));
        // Placed before the font is set: a LiveLabel resizes itself when its font changes, and a
        // later setGeometry() would undo that.
        control->setGeometry(row.geometry);
        // Without a font of its own the control goes on following the client's; the row's pixels
        // and style are then ignored.
        if (row.font.face == Face::Inherited)
            continue;
        QFont font = row.font.face == Face::SongTi ? Fonts::songTi(row.font.pixels) : Fonts::sansSerif(row.font.pixels);
        font.setBold(row.font.style == Style::BoldUnderlined);
        font.setUnderline(row.font.style == Style::BoldUnderlined);
        // A Song font goes through setSongTi() because songTi() above assumed ratio 1.0; the
        // keeper corrects the faces for the real screen.
        if (row.font.face == Face::SongTi)
            Fonts::setSongTi(*control, font);
        else
            control->setFont(font);
    }
}

} // namespace FormLayout
