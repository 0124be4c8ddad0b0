#include "app/Unit1.h"

#include "app/ChromapickApplication.h"
#include "app/Fonts.h"
#include "app/LiveLabel.h"
#include "app/MainFormLayout.h"
#include "app/MainMenu.h"
#include "app/PanelStatusBar.h"
#include "app/PictureBox.h"
#include "app/Pictures.h"
#include "app/ShapeBox.h"
#include "app/UiText.h"
#include "app/Version.h"
#include "capture/Magnifier.h"
#include "capture/SamplerRules.h"
#include "capture/SamplingScheduler.h"
#include "color/ExColor.h"
#include "online/WebLinks.h"
#include "platform/GlobalHotkey.h"
#include "platform/ProbeLoader.h"
#include "platform/ScreenSampler.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <exception>

TFormGetcolor* FormGetcolor = nullptr;

namespace {

constexpr int StatusBarHeight = 19;

template <typename T> T* designed(QWidget* client, const QString& name)
{
    T* control = client->findChild<T*>(name);
    Q_ASSERT(control);
    return control;
}

template <typename T> T* designed(QWidget* client, const char* name)
{
    return designed<T>(client, QString::fromLatin1(name));
}

// Shows the whole text: the label takes the size its text needs.
QRgb toQRgb(ExColor::TColor color)
{
    return qRgb(ExColor::RedOf(color), ExColor::GreenOf(color), ExColor::BlueOf(color));
}

} // namespace

TFormGetcolor::TFormGetcolor(const PlatformServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_services(services)
    , m_state(services.screen, m_swatches)
    , m_frame(new FramelessFrame(this))
{
    setObjectName(QStringLiteral("FormGetcolor"));
    setWindowTitle(QStringLiteral("Chromapick"));
    // An always-on-top tool is seldom the active window; its swatch hints must show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_client = new QWidget(m_frame->clientView());
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setFont(Fonts::sansSerif(11));
    QPalette clientColors = m_client->palette();
    clientColors.setColor(QPalette::Window, clientColors.color(QPalette::Button));
    m_client->setPalette(clientColors);
    m_client->setAutoFillBackground(true);
    MainFormLayout::Build(m_client, MainFormLayout::Controls());
    bindControls();
    m_menu = new MainMenu(this, bsSkinMainMenuBar1);
    dressControls();

    m_sampling = new SamplingScheduler(
        m_state.ScreenDC(), std::make_unique<FrameTickClock>(this, QStringLiteral("TimeGetcolor")),
        [this] { return SampleAtCursor(m_state.HotkeySwatch); }, [this] { return m_menu->Mhotkey->isChecked(); }, this);
    Timeads = new QTimer(this);
    Timeads->setObjectName(QStringLiteral("Timeads"));
    Timeads->setInterval(10000);

    connectHandlers();
    m_frame->setOuterSize(QSize(
        MainFormLayout::ClientWidth + 2 * FramelessFrame::BorderWidth, MainFormLayout::ClientHeight + FrameHeight));
    FormCreate();
}

TFormGetcolor::~TFormGetcolor() = default;

void TFormGetcolor::bindControls()
{
    bsSkinMainMenuBar1 = designed<QMenuBar>(m_client, "bsSkinMainMenuBar1");
    Image1 = designed<PictureBox>(m_client, "Image1");
    for (int n = 1; n <= PickerState::SwatchCount; ++n)
        m_swatches[static_cast<std::size_t>(n - 1)]
            = designed<PictureBox>(m_client, QStringLiteral("img") + QString::number(n));
    Shape1 = designed<ShapeBox>(m_client, "Shape1");
    img_zoom = designed<PictureBox>(m_client, "img_zoom");
    lab_xy = designed<LiveLabel>(m_client, "lab_xy");
    lab_rgb = designed<LiveLabel>(m_client, "lab_rgb");
    ListBox = designed<QListWidget>(m_client, "ListBox");
    combox_rgb = designed<QComboBox>(m_client, "combox_rgb");
    edt_rgb = designed<QLineEdit>(m_client, "edt_rgb");
    Button1 = designed<QPushButton>(m_client, "Button1");
    Button2 = designed<QPushButton>(m_client, "Button2");
    Button3 = designed<QPushButton>(m_client, "Button3");
    bevel = designed<QFrame>(m_client, "bevel");
    Shape = designed<ShapeBox>(m_client, "Shape");
    lab_r = designed<QLabel>(m_client, "lab_r");
    lab_g = designed<QLabel>(m_client, "lab_g");
    lab_b = designed<QLabel>(m_client, "lab_b");
    SB_R = designed<QScrollBar>(m_client, "SB_R");
    SB_G = designed<QScrollBar>(m_client, "SB_G");
    SB_B = designed<QScrollBar>(m_client, "SB_B");
    StatusBar = designed<PanelStatusBar>(m_client, "StatusBar");
    memads = designed<QPlainTextEdit>(m_client, "memads");
    Panelads = designed<QFrame>(m_client, "Panelads");
    webads = designed<QWidget>(m_client, "webads");
}

void TFormGetcolor::dressControls()
{
    Image1->setPicture(Pictures::swatchGrid());
    const QPalette& colors = palette();
    Shape->setColors(colors.color(QPalette::Button), colors.color(QPalette::Base));
    for (int notation = 0; notation < ExColor::NotationCount; ++notation)
        combox_rgb->addItem(UiText::fromUtf8(ExColor::NotationLabel(static_cast<ExColor::ColorNotation>(notation))));
    combox_rgb->setCurrentIndex(0);
    // The coordinates grow to the right from their designed width, never shrink below it and keep their
    // height, so the text stays where it was designed; the width changes only with the text's form.
    lab_xy->setMinimumWidth(lab_xy->width());
    lab_xy->setGrowth(LiveLabel::Growth::FitWidestDigits);
    StatusBar->addPanel(WebLinks::ProductPanelWidth, UiText::fromUtf8(WebLinks::ProductPanelText()));
    StatusBar->addPanel(
        WebLinks::MailPanelWidth, UiText::fromUtf8(WebLinks::MailPanelText(CHROMAPICK_SUPPORT_ADDRESS)));
    StatusBar->addPanel(50, QString());
}

void TFormGetcolor::connectHandlers()
{
    connect(m_frame, &FramelessFrame::closeClicked, this, &TFormGetcolor::N7Click);
    connect(m_frame, &FramelessFrame::clientViewResized, this, &TFormGetcolor::layOutClient);
    connect(Timeads, &QTimer::timeout, this, &TFormGetcolor::TimeadsTimer);
    for (QAction* zoom : { m_menu->Mzoom, m_menu->M9, m_menu->Mnot })
        connect(zoom, &QAction::triggered, this, [this, zoom] { MzoomClick(zoom); });
    for (QAction* method : { m_menu->Mhotkey, m_menu->MDrag })
        connect(method, &QAction::triggered, this, [this, method] { MhotkeyClick(method); });
    connect(m_menu->Montop, &QAction::triggered, this, &TFormGetcolor::MontopClick);
    connect(m_menu->N7, &QAction::triggered, this, &TFormGetcolor::N7Click);
    connect(Button2, &QPushButton::clicked, this, &TFormGetcolor::Button2Click);
    // The live label takes a new notation at the next tick.
    connect(combox_rgb, &QComboBox::currentIndexChanged, this, &TFormGetcolor::markSampleDue);
}

void TFormGetcolor::layOutClient(QSize visible)
{
    // The client area keeps its designed width; its height, and with it the status bar aligned to its
    // bottom edge, follows what the window shows.
    m_client->setGeometry(0, 0, MainFormLayout::ClientWidth, visible.height());
    StatusBar->setGeometry(0, visible.height() - StatusBarHeight, MainFormLayout::ClientWidth, StatusBarHeight);
}

QString TFormGetcolor::settingsFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Chromapick.ini");
}

QString TFormGetcolor::GetFileVersionText()
{
    return UiText::fromUtf8(Chromapick::BuildVersionText());
}

void TFormGetcolor::FormCreate()
{
    InitMainForm();
}

void TFormGetcolor::InitMainForm()
{
    switch (m_services.probeLoader.probe()) {
    case Platform::ProbeLoader::Result::LibraryMissing:
    case Platform::ProbeLoader::Result::ExportMissing:
        // The program ends at the first turn of its event loop; no other step of the set-up runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        return;
    case Platform::ProbeLoader::Result::Online:
        Timeads->start();
        break;
    case Platform::ProbeLoader::Result::Offline:
        break;
    }

    // SelectedEntry starts at 0 with the empty list model.
    m_state.UpdateCheckArmed = true;

    const QString fileName = settingsFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    m_state.SettingsFile = std::make_unique<Chromapick::IniFile>(QFile::encodeName(fileName).toStdString());
    const Chromapick::IniFile& settings = *m_state.SettingsFile;

    const bool hotkeyMethod = settings.ReadBool("Options", "Method", true);
    m_menu->Mhotkey->setChecked(hotkeyMethod);
    m_menu->MDrag->setChecked(!hotkeyMethod);
    move(settings.ReadInteger("Form", "Left", MainFormRules::DefaultLeft),
        settings.ReadInteger("Form", "Top", MainFormRules::DefaultTop));
    combox_rgb->setCurrentIndex(
        MainFormRules::SelectorIndexFromSettings(settings.ReadInteger("Options", "ComboxIndex", 0)));
    m_hotkeyText = UiText::fromUtf8(settings.ReadString("Options", "Hotkey", "Alt+C"));
    m_menu->MSethotkey->setText(UiText::fromUtf8(ShortCut::HotkeySettingsCaption(UiText::toUtf8(m_hotkeyText))));
    UpdateCaptureHint(m_hotkeyText);

    m_sampling->start();
    RegisterCaptureHotkey(ShortCut::TextToShortCut(UiText::toUtf8(m_hotkeyText)));

    // ScreenDC is the screen the window was given.
    m_state.HotkeySwatch = 1;
    m_state.DragSwatch = 1;
    m_state.setZoom(SamplerRules::DefaultZoom);
    for (int n = 1; n <= PickerState::SwatchCount; ++n)
        m_state.Swatches(n)->setToolTip(UiText::fromUtf8(MainFormRules::SwatchHint(n)));

    m_frame->setOuterSize(QSize(SetUpWidth, CollapsedHeight));
    setWindowTitle(windowTitle() + GetFileVersionText());
    m_setUp = true;
}

void TFormGetcolor::closeEvent(QCloseEvent* event)
{
    // Qt may deliver a second close to the hidden window when the application quits.
    if (!m_closeHandled) {
        m_closeHandled = true;
        FormClose();
    }
    event->accept();
}

void TFormGetcolor::FormClose()
{
    if (m_state.SettingsFile) {
        Chromapick::IniFile& settings = *m_state.SettingsFile;
        try {
            settings.WriteInteger("Form", "Left", x());
            settings.WriteInteger("Form", "Top", y());
            settings.WriteBool("Options", "Method", m_menu->Mhotkey->isChecked());
            settings.WriteInteger("Options", "ComboxIndex", combox_rgb->currentIndex());
        } catch (const std::exception& error) {
            // Tell the user and go on closing: the hotkey must still be released.
            ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
        }
    }
    UnregisterCaptureHotkey();
}

void TFormGetcolor::RegisterCaptureHotkey(ShortCut::TShortCut shortCut)
{
    // A new registration id plays the role of the atom "MyHotkey": a press under an older one is stale.
    m_state.HotkeyAtom = ++m_hotkeyIdsIssued;
    const ShortCut::KeyAndShift key = ShortCut::ShortCutToKey(shortCut);
    // A refused grab stays silent, as a refused registration does.
    m_services.hotkey.registerHotKey(m_state.HotkeyAtom, ShortCut::ShiftToModifiers(key.shift), key.key);
}

void TFormGetcolor::UnregisterCaptureHotkey()
{
    if (m_state.HotkeyAtom == 0)
        return;
    m_services.hotkey.unregisterHotKey(m_state.HotkeyAtom);
    m_state.HotkeyAtom = 0;
}

void TFormGetcolor::UpdateCaptureHint(const QString& text)
{
    m_menu->Minfo->setText(
        UiText::fromUtf8(ShortCut::CaptureHintCaption(UiText::toUtf8(text), m_menu->MDrag->isChecked())));
}

void TFormGetcolor::MhotkeyClick(QAction* Sender)
{
    Sender->setChecked(true);
    if (m_menu->MDrag->isChecked())
        UpdateCaptureHint(QString());
    else if (m_state.SettingsFile)
        UpdateCaptureHint(UiText::fromUtf8(m_state.SettingsFile->ReadString("Options", "Hotkey", "Alt+C")));
    markSampleDue();
}

void TFormGetcolor::TimeGetcolorTimer()
{
    // In the hotkey method a due tick runs SampleAtCursor(HotkeySwatch); the scheduler tells which are due.
    m_sampling->tick();
}

void TFormGetcolor::markSampleDue()
{
    m_sampling->markSampleDue();
}

std::optional<QRect> TFormGetcolor::SampleAtCursor(int n)
{
    try {
        // One read covers the magnifier's square, the pointer's pixel at its centre.
        const int radius = SamplerRules::SampleRadius(m_state.zoom());
        Platform::ScreenSampler::PointerSample sample = m_state.ScreenDC().sampleAtPointer(radius);
        if (!sample.pointer)
            return std::nullopt;
        const QRect area = Platform::ScreenSampler::SampleArea(*sample.pointer, radius);
        QImage square = sample.square.size() == area.size() ? std::move(sample.square) : QImage();
        if (!square.isNull() && square.format() != QImage::Format_RGB32)
            square = square.convertToFormat(QImage::Format_RGB32);
        const QRgb pixel = square.isNull() ? 0 : square.pixel(radius, radius);
        const ExColor::TColor color = square.isNull() ? SamplerRules::UnreadablePixel
                                                      : ExColor::MakeColor(qRed(pixel), qGreen(pixel), qBlue(pixel));

        if (m_state.ZoomEnabled)
            DrawMagnifier(square, radius);
        paintSwatch(n, toQRgb(color));
        m_state.CurRed = ExColor::RedOf(color);
        m_state.CurGreen = ExColor::GreenOf(color);
        m_state.CurBlue = ExColor::BlueOf(color);
        const std::optional<std::string> text
            = ExColor::ColorToNotation(ExColor::MakeColor(m_state.CurRed, m_state.CurGreen, m_state.CurBlue),
                static_cast<ExColor::ColorNotation>(combox_rgb->currentIndex()));
        if (text)
            lab_rgb->setText(UiText::fromUtf8(*text));
        lab_xy->setText(UiText::fromUtf8(SamplerRules::CoordinatesText(sample.pointer->x(), sample.pointer->y())));
        return area;
    } catch (...) {
        // The sampler never reports: the next tick simply tries again.
        markSampleDue();
        return std::nullopt;
    }
}

void TFormGetcolor::DrawMagnifier(const QImage& square, int radius)
{
    // Our own repaint is drawing that the sampler sees: with the pointer near the magnifier, redrawing the
    // same picture would make the next tick due again for ever.
    if (!square.isNull() && img_zoom->hasPicture() && square == m_magnifiedSquare)
        return;
    m_magnifiedSquare = square;
    Magnifier::Draw(img_zoom->canvas(), square, QPoint(radius, radius), radius);
    img_zoom->pictureChanged();
}

void TFormGetcolor::paintSwatch(int n, QRgb color)
{
    PictureBox* swatch = m_state.Swatches(n);
    const bool hadPicture = swatch->hasPicture();
    QImage& canvas = swatch->canvas();
    if (hadPicture && canvas.pixel(0, 0) == (color | 0xFF000000))
        return;
    canvas.fill(color);
    swatch->pictureChanged();
}

void TFormGetcolor::MzoomClick(QAction* Sender)
{
    Sender->setChecked(true);
    const std::optional<SamplerRules::Zoom> zoom = SamplerRules::ZoomOfTag(MainMenu::tagOf(Sender), m_state.zoom());
    if (!zoom)
        return;
    m_state.setZoom(*zoom);
    if (!zoom->enabled) {
        // The magnifier's frame shows white.
        img_zoom->clear();
        m_magnifiedSquare = QImage();
    }
    markSampleDue();
}

void TFormGetcolor::TimeadsTimer()
{
}

void TFormGetcolor::MontopClick()
{
    // The item is checkable, so Qt has already inverted its check mark.
    applyStaysOnTop(m_menu->Montop->isChecked());
}

void TFormGetcolor::applyStaysOnTop(bool onTop)
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow* handle = windowHandle()) {
        // Changing the widget's flags would re-create the X window; tell the existing one instead.
        overrideWindowFlags(flags);
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    } else {
        setWindowFlags(flags);
    }
}

void TFormGetcolor::N7Click()
{
    close();
}

void TFormGetcolor::Button2Click()
{
    const MainFormRules::MixerRow row = MainFormRules::ToggleMixerRow(height());
    m_frame->setOuterHeight(row.outerHeight);
    bevel->setVisible(row.bevelShown);
}
