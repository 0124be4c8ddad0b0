#include "ui/capture/Hotkey.h"

#include "core/capture/HotkeyDialogRules.h"
#include "platform/WindowManagerHints.h"
#include "ui/capture/CaptureHotkey.h"
#include "ui/capture/HotKeyField.h"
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

TFormHotkey::TFormHotkey(QWidget& mainForm, CaptureHotkey& hotkey, Platform::WindowManagerHints& windowManager)
    : QDialog(&mainForm, Qt::Dialog | Qt::FramelessWindowHint)
    , m_mainForm(mainForm)
    , m_hotkey(hotkey)
    , m_windowManager(windowManager)
    , m_frame(new FramelessFrame(this, FramelessFrame::Border::Dialog))
{
    setObjectName(QStringLiteral("FormHotkey"));
    setWindowTitle(QStringLiteral("热键设置"));
    m_frame->setOuterSize(QSize(HotkeyDialogRules::ClientWidth + 2 * FramelessFrame::BorderWidth,
        HotkeyDialogRules::ClientHeight + FramelessFrame::FrameHeight));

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
    HotKey1->setHotKey(ShortCut::DefaultShortCut);
    Button1 = designedButton(client, "Button1", QStringLiteral("确定"), QRect(17, 80, 54, 21));
    Button2 = designedButton(client, "Button2", QStringLiteral("取消"), QRect(84, 80, 54, 21));
    setTabOrder(HotKey1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &TFormHotkey::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormHotkey::Button2Click);
    connect(m_frame, &FramelessFrame::closeClicked, this, &TFormHotkey::Button2Click);
    connect(&m_hotkey, &CaptureHotkey::pressed, this, &TFormHotkey::showGrabbedPress);
    connect(&m_hotkey, &CaptureHotkey::desktopTriggerChanged, this, &TFormHotkey::showDesktopTrigger);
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
    int top = HotkeyDialogRules::ClientHeight - 6;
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
        tellRefused(m_hotkey.textOf(shortCut));
}

void TFormHotkey::tellRefused(const QString& refusedText)
{
    MessageBoxes::current().ask(this,
        { MessageBoxes::Icon::Warning, QStringLiteral("Chromapick"),
            UiText::fromUtf8(HotkeyDialogRules::RefusedHotkeyWarning(
                UiText::toUtf8(refusedText), UiText::toUtf8(m_hotkey.text()), m_hotkey.isAvailable())) });
    // The keyboard comes back to the field for the next combination, also where no window manager hands
    // the focus back from the closed box.
    activateWindow();
    HotKey1->setFocus();
}

void TFormHotkey::showGrabbedPress()
{
    // The capture hotkey's grab takes its combination before the field can see it. Pressed into the field,
    // the field shows it all the same, so that OK stores what the field shows. The grab stays: releasing it
    // while the field has the focus would let another program take the combination in the meantime, and the
    // old combination captures until OK.
    if (HotKey1->hasFocus())
        HotKey1->takeGrabbedPress(m_hotkey.shortCut());
}

void TFormHotkey::Button2Click()
{
    reject();
}
