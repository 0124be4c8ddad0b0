/*
 * Assembles the main window and runs its start and its close. The constructor builds the controls
 * and the menu, creates the working parts, connects the signals and only then runs InitMainForm,
 * which uses all of them. The parts meet in m_state: the settings are opened with it at start, the
 * live view, the capture and the method menu are given it, and FormClose stores from it. User
 * actions arrive as Qt signals and hotkey presses through a handler set on the hotkey service; the
 * slots here are mostly short and pass the work on to a part.
 */
#include "app/Unit1.h"

#include "app/MainFormLayout.h"
#include "app/MainMenu.h"
#include "core/program/Version.h"
#include "platform/Clipboard.h"
#include "platform/GlobalHotkey.h"
#include "platform/ProbeLoader.h"
#include "ui/accessibility/ColorVisionMenu.h"
#include "ui/accessibility/ContrastPanel.h"
#include "ui/capture/Hotkey.h"
#include "ui/capture/LiveView.h"
#include "ui/capture/PickMode.h"
#include "ui/capture/PrecisionMenu.h"
#include "ui/capture/SamplingPrecision.h"
#include "ui/color/Mixer.h"
#include "ui/history/CapturedList.h"
#include "ui/history/ColorExchange.h"
#include "ui/history/ColorFileDialogs.h"
#include "ui/online/MakerSite.h"
#include "ui/online/OnlineNotice.h"
#include "ui/palettes/PaletteOpener.h"
#include "ui/picking/CaptureMethodMenu.h"
#include "ui/picking/ColorCapture.h"
#include "ui/picking/PickModeMenu.h"
#include "ui/placement/MonitorFollower.h"
#include "ui/placement/WindowPosition.h"
#include "ui/state/SettingsSession.h"
#include "widgets/LiveLabel.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/PictureBox.h"
#include "widgets/Pictures.h"
#include "widgets/ShapeBox.h"
#include "widgets/StaysOnTop.h"
#include "widgets/UiText.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int StatusBarHeight = 19;
using FormLayout::control;

} // namespace

// m_state is given m_swatches while the array still holds null pointers; createParts fills it. The
// array is declared before m_state in the class, so it is initialised first, and that order must
// stay.
TFormGetcolor::TFormGetcolor(const PlatformServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_services(services)
    , m_state(services.screen, services.hotkey, m_swatches)
    , m_frame(new FramelessFrame(this))
    , m_client(new QWidget(m_frame->clientView()))
{
    setObjectName(QStringLiteral("FormGetcolor"));
    setWindowTitle(QStringLiteral("Chromapick"));
    // An always-on-top tool is seldom the active window; its swatch hints must show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_client->setObjectName(QStringLiteral("clientArea"));
    FormLayout::dressClientArea(m_client, 11);
    // The controls must exist before the menu and the parts are made, because control<>() looks
    // them up by name below m_client.
    FormLayout::Build(m_client, MainFormLayout::Controls());
    m_menu = new MainMenu(this, control<QMenuBar>(m_client, "bsSkinMainMenuBar1"));
    createParts();
    connectHandlers();
    // The designed 433 x 310 client area plus the frame around it. This comes after
    // connectHandlers, so that a resize signalled by the frame already reaches layOutClient.
    // InitMainForm sets another size at its end.
    m_frame->setOuterSize(QSize(
        MainFormLayout::ClientWidth + 2 * FramelessFrame::BorderWidth, MainFormLayout::ClientHeight + FrameHeight));
    FormCreate();
}

// The press handler captures `this`. Replacing it with an empty one keeps a later key press from
// calling into a destroyed window.
TFormGetcolor::~TFormGetcolor()
{
    // The hotkey service outlives the window.
    m_services.hotkey.setPressHandler({});
}

// Creates the parts in the order in which they need one another: the live view before the
// precision and its menu, the mixer and the list before the capture. A part that takes another by
// reference dereferences its pointer here, so moving a line up can mean using a null pointer.
void TFormGetcolor::createParts()
{
    control<PictureBox>(m_client, "Image1")->setPicture(Pictures::swatchGrid());
    for (int n = 1; n <= PickerState::SwatchCount; ++n) {
        PictureBox*& swatch = m_swatches[static_cast<std::size_t>(n - 1)];
        // img1 goes to index 0 and img9 to index 8. The result is used without a null check, so
        // the layout must hold all nine names.
        swatch = m_client->findChild<PictureBox*>(QStringLiteral("img") + QString::number(n));
        swatch->setToolTip(UiText::fromUtf8(MainFormRules::SwatchHint(n)));
    }
    lab_rgb = control<LiveLabel>(m_client, "lab_rgb");
    combox_rgb = control<QComboBox>(m_client, "combox_rgb");
    bevel = control<QFrame>(m_client, "bevel");
    StatusBar = control<PanelStatusBar>(m_client, "StatusBar");
    // The selector is filled before connectStateViews runs, so neither the first item nor the
    // index set here changes the notation in m_state.
    for (const ExColor::NotationInfo& notation : ExColor::Notations)
        combox_rgb->addItem(UiText::fromUtf8(notation.label));
    combox_rgb->setCurrentIndex(0);

    // Handed over as a function, so that the live view and the list can ask for the notation in
    // force at the moment they need it.
    const auto notation = [this] { return m_state.notation(); };
    // The last callback sends the captured text through m_state, whose capturedTextChanged signal
    // then sets lab_rgb.
    m_liveView = new LiveView(m_services.screen, m_services.painter,
        { control<PictureBox>(m_client, "img_zoom"), lab_rgb, control<LiveLabel>(m_client, "lab_xy"), m_swatches },
        m_state,
        { [this] { return m_state.captureMethod(); }, notation,
            [this](const QString& text) { m_state.setCapturedText(text); } },
        this);
    m_precision = new SamplingPrecision(
        m_state, control<PictureBox>(m_client, "img_zoom"), [this] { markSampleDue(); }, this);
    new PrecisionMenu(*m_liveView, *m_precision,
        { m_menu->Mzoom, m_menu->M9, m_menu->Mnot, m_menu->zoomGroup, m_menu->averageGroup }, this);
    // m_capture is still null at this point. The callbacks capture `this` and read the member when
    // they are called, so it is enough that the capture exists before the pick mode is first used.
    m_pickMode = new PickMode(m_services.pickSession, m_services.screen,
        { [this] { m_liveView->sampleNow(); }, [this] { m_capture->atPointer(true); },
            [this](int steps) { m_precision->stepZoomLevel(steps); },
            [this](int steps) { m_precision->stepAverageSide(steps); } },
        this);
    m_pickMode->setObjectName(QStringLiteral("pickMode"));
    m_pickModeMenu
        = new PickModeMenu(*m_pickMode, m_state.pickModeHotkey(), { m_menu->MPickMode, m_menu->MPickModeHotkey }, this);
    m_mixer = new Mixer({ control<QScrollBar>(m_client, "SB_R"), control<QScrollBar>(m_client, "SB_G"),
                            control<QScrollBar>(m_client, "SB_B"), control<ShapeBox>(m_client, "Shape"),
                            control<QLabel>(m_client, "lab_r"), control<QLabel>(m_client, "lab_g"),
                            control<QLabel>(m_client, "lab_b") },
        this);
    m_capturedList = new CapturedList(
        m_state.CapturedColors(), { control<QListView>(m_client, "ListBox"), control<QLineEdit>(m_client, "edt_rgb") },
        notation, [this](ExColor::TColor color) { m_mixer->setSliders(color); }, this);
    m_capture = new ColorCapture(m_state, *m_liveView, *m_capturedList, this);
    m_methodMenu = new CaptureMethodMenu(
        m_state, { m_menu->Mhotkey, m_menu->MDrag, m_menu->MSethotkey, m_menu->Minfo }, [this] { markSampleDue(); },
        this);
    m_palettes = new PaletteOpener(*this, &m_services.placement);
    // The third status-bar panel, which the notice also writes, shows the contrast of the selected rows.
    constexpr int ContrastPanelIndex = 2;
    auto* contrast = new ContrastPanel(control<QListView>(m_client, "ListBox"), StatusBar, ContrastPanelIndex, this);
    connect(m_liveView, &LiveView::colorSampled, contrast, &ContrastPanel::setLiveColor);
    auto* vision = new ColorVisionMenu(m_menu->Mvision, this);
    connect(vision, &ColorVisionMenu::visionChanged, m_liveView, &LiveView::setVision);
    m_colorExchange = new ColorExchange(
        *m_capturedList,
        { control<QListView>(m_client, "ListBox"), control<QLineEdit>(m_client, "edt_rgb"), m_menu->N5, m_menu->N4 },
        m_services.clipboard, [] { return UiText::toFileName(settingsFileName()); }, this);
    m_colorExchange->setObjectName(QStringLiteral("colorExchange"));
    m_position = new WindowPosition(*this, m_services.placement, this);
    m_frame->setPlacement(&m_services.placement);
    new MonitorFollower(*this, m_services.placement, m_services.clock, this);
    m_notice = new OnlineNotice(m_services.clock, m_services.shell, m_services.notices,
        { StatusBar, control<QPlainTextEdit>(m_client, "memads") }, m_state, MakerSite::Host(), this);
}

// Ownership of the dialogs passes to the captured list.
void TFormGetcolor::setFileDialogs(std::unique_ptr<ColorFileDialogs> dialogs)
{
    m_capturedList->setFileDialogs(std::move(dialogs));
}

void TFormGetcolor::setPickModeHotkeyDialog(QDialog* dialog)
{
    m_pickModeMenu->setHotkeyDialog(dialog);
}

void TFormGetcolor::setMakerHost(const std::string& host)
{
    m_notice->setMakerHost(host);
}

void TFormGetcolor::connectHandlers()
{
    connect(m_frame, &FramelessFrame::closeClicked, this, &TFormGetcolor::N7Click);
    connect(m_frame, &FramelessFrame::clientViewResized, this, &TFormGetcolor::layOutClient);
    connect(m_menu->MSethotkey, &QAction::triggered, this, &TFormGetcolor::MSethotkeyClick);
    connect(m_pickMode, &PickMode::activeChanged, m_liveView, &LiveView::setFollowing);
    // Unlike toggled, triggered is not emitted when code calls setChecked, so only an activation
    // of the item reaches the slot.
    connect(m_menu->Montop, &QAction::triggered, this, &TFormGetcolor::MontopClick);
    connect(m_menu->N7, &QAction::triggered, this, &TFormGetcolor::N7Click);
    connect(control<QPushButton>(m_client, "Button2"), &QPushButton::clicked, this, &TFormGetcolor::Button2Click);
    connect(m_menu->Mopen, &QAction::triggered, m_capturedList, &CapturedList::MopenClick);
    connect(m_menu->Msave, &QAction::triggered, m_capturedList, &CapturedList::MsaveClick);
    connect(m_menu->Mclear, &QAction::triggered, this, &TFormGetcolor::MclearClick);
    connect(m_menu->N3, &QAction::triggered, m_liveView, &LiveView::N3Click);
    // activated reports a choice by the user, even of the entry already shown, but not an index
    // set by code. Qt emits currentIndexChanged first, so m_state already has the new notation
    // when the list's slot runs.
    connect(combox_rgb, &QComboBox::activated, m_capturedList, &CapturedList::combox_rgbChange);
    connect(control<QPushButton>(m_client, "Button1"), &QPushButton::clicked, this, &TFormGetcolor::Button1Click);
    m_services.hotkey.setPressHandler([this](std::uint32_t id) { WMHotkey(id); });
    connect(control<QPushButton>(m_client, "Button3"), &QPushButton::clicked, m_palettes, &PaletteOpener::Button3Click);
    connect(m_menu->N14, &QAction::triggered, m_palettes, &PaletteOpener::N14Click);
    connect(m_menu->N11, &QAction::triggered, m_notice, &OnlineNotice::N11Click);
    connect(m_menu->N12, &QAction::triggered, m_notice, &OnlineNotice::N12Click);
    connect(m_menu->N13, &QAction::triggered, m_notice, &OnlineNotice::N13Click);
    connectStateViews();
}

void TFormGetcolor::connectStateViews()
{
    // The selector and the label show what the state holds.
    connect(combox_rgb, &QComboBox::currentIndexChanged, &m_state, &PickerState::setNotation);
    // Together with the connection before it this forms a circle between selector and state. It
    // ends by itself, because setCurrentIndex emits nothing when the index is already the current
    // one.
    connect(&m_state, &PickerState::notationChanged, combox_rgb, &QComboBox::setCurrentIndex);
    // The live label takes a new notation at the next tick.
    connect(&m_state, &PickerState::notationChanged, this, &TFormGetcolor::markSampleDue);
    connect(&m_state, &PickerState::capturedTextChanged, lab_rgb, &LiveLabel::setText);
}

void TFormGetcolor::layOutClient(QSize visible)
{
    // The client area keeps its designed width; its height, and with it the status bar aligned to its
    // bottom edge, follows what the window shows.
    m_client->setGeometry(0, 0, MainFormLayout::ClientWidth, visible.height());
    // With 310 visible pixels the bar starts at 291 and takes the last 19 rows.
    StatusBar->setGeometry(0, visible.height() - StatusBarHeight, MainFormLayout::ClientWidth, StatusBarHeight);
}

QString TFormGetcolor::settingsFileName()
{
    return SettingsSession::fileName();
}

QString TFormGetcolor::GetFileVersionText()
{
    return UiText::fromUtf8(Version::BuildVersionText());
}

void TFormGetcolor::FormCreate()
{
    InitMainForm();
}

// The start sequence, run once from the constructor. The probe decides first whether there is a
// start at all; then the settings are opened, the state and the menus take their values from them,
// and sampling and hotkeys begin. The order matters, since later steps read what earlier ones have
// put into m_state.
void TFormGetcolor::InitMainForm()
{
    switch (m_services.probeLoader.probe()) {
    case Platform::ProbeLoader::Result::LibraryMissing:
    case Platform::ProbeLoader::Result::ExportMissing:
        // The program ends at the first turn of its event loop; no other step of the set-up runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        // The quit is queued because the constructor may run before the event loop does, and a
        // direct quit() would then have no effect. m_setUp stays false, which tells the caller not
        // to show the window.
        return;
    case Platform::ProbeLoader::Result::Online:
        m_notice->start();
        break;
    // Only the notice stays unstarted; the rest of the set-up is the same as with Online.
    case Platform::ProbeLoader::Result::Offline:
        break;
    }

    // Must come before the precision and the pick mode's hotkey are loaded, as both dereference
    // m_state.SettingsFile without a check.
    const PickerSettings::Values settings = SettingsSession::open(m_state);

    m_state.setCaptureMethod(settings.hotkeyMethod ? CaptureMethod::Hotkey : CaptureMethod::Drag);
    m_methodMenu->showCaptureMethod();
    // Opened with the size that the frame gets at the end of the set-up, not with the designed
    // size it has now.
    m_position->open({ settings.left, settings.top }, { SetUpWidth, CollapsedHeight });
    m_state.setNotation(MainFormRules::SelectorIndexFromSettings(settings.comboxIndex));
    const QString hotkeyText = UiText::fromUtf8(settings.hotkeyText);
    m_methodMenu->showHotkeyText(hotkeyText);

    m_liveView->start();
    // A refused grab opens no box at start; the captions mark the combination as not available.
    m_state.hotkey().start(hotkeyText);

    m_state.setStartingValues();
    // Restored after the starting values, so that the saved precision has the last word.
    m_precision->restore(PickerSettings::loadPrecision(*m_state.SettingsFile));
    m_state.pickModeHotkey().start(UiText::fromUtf8(PickerSettings::loadPickModeHotkey(*m_state.SettingsFile)));
    m_pickModeMenu->showHotkey();

    m_frame->setOuterSize(QSize(SetUpWidth, CollapsedHeight));
    // Appends to the title set in the constructor; a second run would add the version twice.
    setWindowTitle(windowTitle() + GetFileVersionText());
    m_setUp = true;
}

void TFormGetcolor::closeEvent(QCloseEvent* event)
{
    // Qt may deliver a second close to the hidden window when the application quits.
    if (!m_closeHandled) {
        // Set before the call, so that a close arriving while FormClose runs does not enter it
        // again.
        m_closeHandled = true;
        FormClose();
    }
    event->accept();
}

void TFormGetcolor::FormClose()
{
    SettingsSession::storeOnClose(m_state, m_position->stored(), m_position->placed(), m_position->current());
    // The pointer is null when the set-up ended at the probe, before the settings were opened.
    if (m_state.SettingsFile)
        m_precision->storeOnClose(*m_state.SettingsFile);
    m_state.hotkey().release();
    m_pickMode->stop();
    m_state.pickModeHotkey().release();
}

// FormHotkey lives outside this class; while it is null, the click does nothing.
void TFormGetcolor::MSethotkeyClick()
{
    // The main window waits until the dialog closes.
    if (FormHotkey)
        FormHotkey->exec();
}

void TFormGetcolor::TimeGetcolorTimer()
{
    // In the hotkey method a due tick runs SampleAtCursor(HotkeySwatch); the scheduler tells which are due.
    m_liveView->tick();
}

void TFormGetcolor::markSampleDue()
{
    m_liveView->markSampleDue();
}

void TFormGetcolor::MontopClick()
{
    // The item is checkable, so Qt has already inverted its check mark.
    setStaysOnTop(*this, m_menu->Montop->isChecked());
}

// Goes through close(), so the menu item and the frame's close button both end in closeEvent and
// store the settings.
void TFormGetcolor::N7Click()
{
    close();
}

// No flag remembers whether the mixer row is open: the window's present height decides which way
// it toggles. The new height and the bevel's visibility come from the same result and so stay in
// step.
void TFormGetcolor::Button2Click()
{
    const MainFormRules::MixerRow row = MainFormRules::ToggleMixerRow(height());
    m_frame->setOuterHeight(row.outerHeight);
    bevel->setVisible(row.bevelShown);
}

// One handler serves both hotkeys. A press that the pick mode's hotkey accepts ends here, and the
// capture hotkey is not even asked. An id that neither accepts is ignored, so a capture follows
// only when the first call returns false and the second true.
void TFormGetcolor::WMHotkey(std::uint32_t id)
{
    if (m_state.pickModeHotkey().acceptPress(id) || !m_state.hotkey().acceptPress(id))
        return;
    m_capture->byHotkey();
}

void TFormGetcolor::ListBoxDblClick()
{
    m_capturedList->ListBoxDblClick();
}

void TFormGetcolor::MclearClick()
{
    m_capture->clear();
}

void TFormGetcolor::Button1Click()
{
    m_capturedList->copyValue(m_services.clipboard);
}
