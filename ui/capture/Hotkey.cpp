#include "ui/capture/Hotkey.h"

#include "core/capture/HotkeyDialogRules.h"
#include "platform/WindowManagerHints.h"
#include "ui/capture/HotKeyField.h"
#include "ui/capture/HotkeySetting.h"
#include "widgets/Fonts.h"
#include "widgets/FormLayout.h"
#include "widgets/FramelessFrame.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ScreenGeometry.h"
#include "widgets/UiText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TFormHotkey* FormHotkey = nullptr;

namespace {

struct KindRow {
    TFormHotkey::Kind kind;
    const char* objectName;
    const char* title; // UTF-8
    ShortCut::TShortCut initial; // the field's value until the dialog first shows
    bool noneButton;
};

const KindRow Kinds[] = {
    { TFormHotkey::Kind::Capture, "FormHotkey", "热键设置", ShortCut::DefaultShortCut, false },
    { TFormHotkey::Kind::PickMode, "FormPickModeHotkey", "精确取色热键", 0, true },
};

const KindRow& rowOf(TFormHotkey::Kind kind)
{
    for (const KindRow& row : Kinds) {
        if (row.kind == kind)
            return row;
    }
    Q_UNREACHABLE();
}

// The row of 无热键 below the buttons.
constexpr QRect NoneButtonGeometry { 17, 107, 121, 21 };
constexpr int NoneButtonRowHeight = 27;

QPushButton* designedButton(QWidget* client, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, client);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Not a default button, neither by design nor by taking the focus: Enter presses neither.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A note below the buttons, `height` pixels high, in the dialog's face; its text can be selected and copied
// into the desktop's settings.
QLabel* newNote(QWidget* client, const char* name, int height)
{
    auto* note = new QLabel(client);
    note->setObjectName(QString::fromLatin1(name));
    note->resize(144, height);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Fonts::setSongTi(*note, Fonts::songTi(12));
    note->show();
    return note;
}

} // namespace

TFormHotkey::TFormHotkey(
    QWidget& mainForm, HotkeySetting& hotkey, Platform::WindowManagerHints& windowManager, Kind kind)
    : QDialog(&mainForm, Qt::Dialog | Qt::FramelessWindowHint)
    , m_mainForm(mainForm)
    , m_hotkey(hotkey)
    , m_windowManager(windowManager)
    , m_frame(new FramelessFrame(this, FramelessFrame::Border::Dialog))
    , m_contentHeight(HotkeyDialogRules::ClientHeight + (rowOf(kind).noneButton ? NoneButtonRowHeight : 0))
{
    const KindRow& row = rowOf(kind);
    setObjectName(QString::fromLatin1(row.objectName));
    setWindowTitle(UiText::fromUtf8(row.title));
    m_frame->setOuterSize(QSize(HotkeyDialogRules::ClientWidth + 2 * FramelessFrame::BorderWidth,
        m_contentHeight + FramelessFrame::FrameHeight));

    QWidget* client = m_frame->clientView();
    FormLayout::dressClientArea(client, 11);

    Label1 = new QLabel(QStringLiteral("在下面的输入框中输入一组\n热键组合"), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(6, 8, 144, 24);
    Fonts::setSongTi(*Label1, Fonts::songTi(12));
    HotKey1 = new HotKeyField(client);
    HotKey1->setObjectName(QStringLiteral("HotKey1"));
    HotKey1->setGeometry(17, 55, 121, 19);
    HotKey1->setKeyboard(hotkey.keyboard());
    HotKey1->setHotKey(row.initial);
    Button1 = designedButton(client, "Button1", QStringLiteral("确定"), QRect(17, 80, 54, 21));
    Button2 = designedButton(client, "Button2", QStringLiteral("取消"), QRect(84, 80, 54, 21));
    setTabOrder(HotKey1, Button1);
    setTabOrder(Button1, Button2);
    if (row.noneButton) {
        Button3 = designedButton(client, "Button3", QStringLiteral("无热键"), NoneButtonGeometry);
        setTabOrder(Button2, Button3);
        connect(Button3, &QPushButton::clicked, this, &TFormHotkey::Button3Click);
    }

    connect(Button1, &QPushButton::clicked, this, &TFormHotkey::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormHotkey::Button2Click);
    connect(m_frame, &FramelessFrame::closeClicked, this, &TFormHotkey::Button2Click);
    showPressesOf(m_hotkey);
    connect(&m_hotkey, &HotkeySetting::desktopTriggerChanged, this, &TFormHotkey::showDesktopTrigger);
    showDesktopTrigger(m_hotkey.desktopTrigger());
}

void TFormHotkey::showDesktopBindingNote()
{
    if (findChild<QLabel*>(QStringLiteral("LabelDesktop")))
        return;
    QLabel* note = newNote(m_frame->clientView(), "LabelDesktop", HotkeyDialogRules::DesktopBindingNoteHeight);
    note->setText(UiText::fromUtf8(HotkeyDialogRules::DesktopBindingNote));
    layOutNotes();
}

void TFormHotkey::showPressesOf(HotkeySetting& other)
{
    connect(&other, &HotkeySetting::pressed, this, [this, &other] { showGrabbedPress(other.shortCut()); });
}

void TFormHotkey::showDesktopTrigger(const QString& trigger)
{
    auto* note = findChild<QLabel*>(QStringLiteral("LabelTrigger"));
    if (trigger.isEmpty()) {
        if (note) {
            delete note;
            layOutNotes();
        }
        return;
    }
    if (!note)
        note = newNote(m_frame->clientView(), "LabelTrigger", HotkeyDialogRules::DesktopTriggerNoteHeight);
    note->setText(UiText::fromUtf8(HotkeyDialogRules::DesktopTriggerNote(UiText::toUtf8(trigger))));
    layOutNotes();
}

void TFormHotkey::layOutNotes()
{
    int top = m_contentHeight - 6;
    for (const char* name : { "LabelDesktop", "LabelTrigger" }) {
        if (auto* note = findChild<QLabel*>(QString::fromLatin1(name))) {
            note->move(6, top);
            top += note->height();
        }
    }
    m_frame->setOuterSize(
        QSize(HotkeyDialogRules::ClientWidth + 2 * FramelessFrame::BorderWidth, top + 6 + FramelessFrame::FrameHeight));
}

void TFormHotkey::showEvent(QShowEvent* event)
{
    // The show event comes before the window reaches the screen: it opens in its place, and the window
    // manager learns in time that a modal dialog minimised out of sight would leave the main window blocked.
    m_windowManager.offerMoveAndCloseOnly(winId());
    centreOnMainForm();
    FormShow();
    QDialog::showEvent(event);
    HotKey1->setFocus();
}

void TFormHotkey::keyPressEvent(QKeyEvent* event)
{
    // Esc is no cancel key here, and no button is the default one for Enter.
    QWidget::keyPressEvent(event);
}

void TFormHotkey::centreOnMainForm()
{
    ScreenGeometry::centreOver(*this, m_mainForm);
}

void TFormHotkey::FormShow()
{
    HotKey1->setHotKey(m_hotkey.shortCutOf(m_hotkey.text()));
}

void TFormHotkey::Button1Click()
{
    const ShortCut::TShortCut shortCut = HotKey1->hotKey();
    if (m_hotkey.change(shortCut))
        accept();
    else
        tellRefused(shortCut);
}

void TFormHotkey::tellRefused(ShortCut::TShortCut refused)
{
    MessageBoxes::current().ask(this,
        { MessageBoxes::Icon::Warning, QStringLiteral("Chromapick"),
            UiText::fromUtf8(m_hotkey.refusalWarning(refused)) });
    // The keyboard comes back to the field for the next combination, also where no window manager hands
    // the focus back from the closed box.
    activateWindow();
    HotKey1->setFocus();
}

void TFormHotkey::showGrabbedPress(ShortCut::TShortCut pressed)
{
    // A registered hotkey's grab takes its combination before the field can see it. Pressed into the field,
    // the field shows it all the same, so that OK stores what the field shows. The grab stays: releasing it
    // while the field has the focus would let another program take the combination in the meantime, and the
    // old combination does its work until OK.
    if (HotKey1->hasFocus())
        HotKey1->takeGrabbedPress(pressed);
}

void TFormHotkey::Button2Click()
{
    reject();
}

void TFormHotkey::Button3Click()
{
    HotKey1->setHotKey(0);
    HotKey1->setFocus();
}
