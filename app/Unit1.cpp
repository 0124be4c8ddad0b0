#include "app/Unit1.h"

#include "app/MainFormLayout.h"
#include "app/MainMenu.h"
#include "core/capture/SamplerRules.h"
#include "core/color/ExColor.h"
#include "core/history/ColorFile.h"
#include "core/online/NoticePage.h"
#include "core/online/WebLinks.h"
#include "core/program/Version.h"
#include "core/settings/PickerSettings.h"
#include "platform/Clipboard.h"
#include "platform/GlobalHotkey.h"
#include "platform/ProbeLoader.h"
#include "platform/ScreenSampler.h"
#include "platform/ShellOpener.h"
#include "platform/WindowPainter.h"
#include "ui/capture/Hotkey.h"
#include "ui/capture/Magnifier.h"
#include "ui/capture/SamplingScheduler.h"
#include "ui/capture/SwatchDrag.h"
#include "ui/history/CapturedColorDelegate.h"
#include "ui/history/CapturedColorModel.h"
#include "ui/history/ColorFileDialogs.h"
#include "ui/online/MSNVersion.h"
#include "ui/online/MakerSite.h"
#include "ui/online/NoticeErrorBox.h"
#include "ui/palettes/UnitColorForm.h"
#include "widgets/ChromapickApplication.h"
#include "widgets/Fonts.h"
#include "widgets/LiveLabel.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/PictureBox.h"
#include "widgets/Pictures.h"
#include "widgets/ShapeBox.h"
#include "widgets/UiColor.h"
#include "widgets/UiText.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <chrono>
#include <exception>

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

// Shows what a failing step throws in the standard error box; a slot must not let it reach Qt.
template <typename Step> void reportErrors(Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
    }
}

int buildNumber()
{
    return Version::GetBuildNumber(Version::BuildVersionText());
}

} // namespace

TFormGetcolor::TFormGetcolor(const PlatformServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_services(services)
    , m_state(services.screen, services.hotkey, m_swatches)
    , m_frame(new FramelessFrame(this))
    , m_makerHost(MakerSite::Host())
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
    setUpCapture();

    m_sampling = new SamplingScheduler(
        m_state.ScreenDC(), std::make_unique<FrameTickClock>(this, QStringLiteral("TimeGetcolor")),
        [this] { return SampleAtCursor(m_state.HotkeySwatch); },
        [this] { return m_state.captureMethod() == CaptureMethod::Hotkey; }, this);
    Timeads = new QTimer(this);
    Timeads->setObjectName(QStringLiteral("Timeads"));
    Timeads->setInterval(10000);
    m_noticeLoader = new NoticeLoader(this);
    m_noticeErrorBox = new NoticeErrorBox(this);
    m_versionPopup = std::make_unique<MSNVersion>();
    // A popup still up must not keep the program running once the main window has closed.
    m_versionPopup->setAttribute(Qt::WA_QuitOnClose, false);

    connectHandlers();
    m_frame->setOuterSize(QSize(
        MainFormLayout::ClientWidth + 2 * FramelessFrame::BorderWidth, MainFormLayout::ClientHeight + FrameHeight));
    FormCreate();
}

TFormGetcolor::~TFormGetcolor()
{
    // The hotkey service outlives the window.
    m_services.hotkey.setPressHandler({});
    if (m_dragCursorShown)
        QGuiApplication::restoreOverrideCursor();
}

void TFormGetcolor::setUpCapture()
{
    m_capturedColors = new CapturedColorModel(m_state.CapturedColors(), this);
    ListBox->setModel(m_capturedColors);
    ListBox->setItemDelegate(new CapturedColorDelegate(ListBox));
    ListBox->setUniformItemSizes(true);
    ListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_swatchDrag = new SwatchDrag(std::vector<QWidget*>(m_swatches.begin(), m_swatches.end()), this);
    m_fileDialogs = std::make_unique<QtColorFileDialogs>();
}

void TFormGetcolor::setFileDialogs(std::unique_ptr<ColorFileDialogs> dialogs)
{
    m_fileDialogs = std::move(dialogs);
}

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
    ListBox = designed<QListView>(m_client, "ListBox");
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
    for (const ExColor::NotationInfo& notation : ExColor::Notations)
        combox_rgb->addItem(UiText::fromUtf8(notation.label));
    combox_rgb->setCurrentIndex(0);
    // The coordinates grow to the right from their designed width, never shrink below it and keep their
    // height, so the text stays where it was designed; the width changes only with the text's form.
    lab_xy->setMinimumWidth(lab_xy->width());
    lab_xy->setGrowth(LiveLabel::Growth::FitWidestDigits);
    // What changes on every frame of the live view is drawn past Qt's repaint.
    img_zoom->paintDirectly(m_services.painter);
    for (PictureBox* swatch : m_swatches)
        swatch->paintDirectly(m_services.painter);
    lab_xy->paintDirectly(m_services.painter);
    lab_rgb->paintDirectly(m_services.painter);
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
    connect(m_menu->MSethotkey, &QAction::triggered, this, &TFormGetcolor::MSethotkeyClick);
    connect(m_menu->Montop, &QAction::triggered, this, &TFormGetcolor::MontopClick);
    connect(m_menu->N7, &QAction::triggered, this, &TFormGetcolor::N7Click);
    connect(Button2, &QPushButton::clicked, this, &TFormGetcolor::Button2Click);
    connect(m_menu->Mopen, &QAction::triggered, this, &TFormGetcolor::MopenClick);
    connect(m_menu->Msave, &QAction::triggered, this, &TFormGetcolor::MsaveClick);
    connect(m_menu->Mclear, &QAction::triggered, this, &TFormGetcolor::MclearClick);
    connect(m_menu->N3, &QAction::triggered, this, &TFormGetcolor::N3Click);
    connect(ListBox, &QListView::doubleClicked, this, &TFormGetcolor::ListBoxDblClick);
    connect(combox_rgb, &QComboBox::activated, this, &TFormGetcolor::combox_rgbChange);
    for (QScrollBar* slider : { SB_R, SB_G, SB_B })
        connect(slider, &QScrollBar::valueChanged, this, &TFormGetcolor::SB_RChange);
    connect(Button1, &QPushButton::clicked, this, &TFormGetcolor::Button1Click);
    connect(m_swatchDrag, &SwatchDrag::pressed, this, &TFormGetcolor::img1MouseDown);
    connect(m_swatchDrag, &SwatchDrag::moved, this, &TFormGetcolor::img1MouseMove);
    connect(m_swatchDrag, &SwatchDrag::released, this, &TFormGetcolor::img1MouseUp);
    m_services.hotkey.setPressHandler([this](std::uint32_t id) { WMHotkey(id); });
    connect(Button3, &QPushButton::clicked, this, &TFormGetcolor::Button3Click);
    connect(m_menu->N14, &QAction::triggered, this, &TFormGetcolor::N14Click);
    connectOnlineHandlers();
    connectStateViews();
}

void TFormGetcolor::connectStateViews()
{
    // The menu, the selector, the label and the captions show what the state holds.
    connect(&m_state, &PickerState::captureMethodChanged, this, &TFormGetcolor::showCaptureMethod);
    connect(combox_rgb, &QComboBox::currentIndexChanged, &m_state, &PickerState::setNotation);
    connect(&m_state, &PickerState::notationChanged, combox_rgb, &QComboBox::setCurrentIndex);
    // The live label takes a new notation at the next tick.
    connect(&m_state, &PickerState::notationChanged, this, &TFormGetcolor::markSampleDue);
    connect(&m_state, &PickerState::capturedTextChanged, lab_rgb, &LiveLabel::setText);
    connect(&m_state.hotkey(), &CaptureHotkey::textChanged, this, [this](const QString& text) {
        ShowHotkeySettingsCaption(text);
        UpdateCaptureHint(text);
    });
}

void TFormGetcolor::showCaptureMethod(CaptureMethod method)
{
    (method == CaptureMethod::Drag ? m_menu->MDrag : m_menu->Mhotkey)->setChecked(true);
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
    return QFile::decodeName(QByteArray::fromStdString(Chromapick::SettingsFileName()));
}

QString TFormGetcolor::GetFileVersionText()
{
    return UiText::fromUtf8(Version::BuildVersionText());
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
    m_state.hotkey().setSettingsFile(m_state.SettingsFile.get());
    const PickerSettings::Values settings = PickerSettings::load(*m_state.SettingsFile);

    m_state.setCaptureMethod(settings.hotkeyMethod ? CaptureMethod::Hotkey : CaptureMethod::Drag);
    showCaptureMethod(m_state.captureMethod());
    m_storedPosition = { settings.left, settings.top };
    move(MainFormRules::PlaceableCoordinate(m_storedPosition.x()),
        MainFormRules::PlaceableCoordinate(m_storedPosition.y()));
    m_state.setNotation(MainFormRules::SelectorIndexFromSettings(settings.comboxIndex));
    const QString hotkeyText = UiText::fromUtf8(settings.hotkeyText);
    ShowHotkeySettingsCaption(hotkeyText);
    UpdateCaptureHint(hotkeyText);

    m_sampling->start();
    // A refused grab stays silent at start, as a refused registration does.
    m_state.hotkey().start(hotkeyText);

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
        PickerSettings::Values settings;
        settings.left = MainFormRules::CoordinateToStore(m_storedPosition.x(), x());
        settings.top = MainFormRules::CoordinateToStore(m_storedPosition.y(), y());
        settings.hotkeyMethod = m_state.captureMethod() == CaptureMethod::Hotkey;
        settings.comboxIndex = m_state.notation();
        try {
            PickerSettings::storeOnClose(*m_state.SettingsFile, settings);
        } catch (const std::exception& error) {
            // Tell the user and go on closing: the hotkey must still be released.
            ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
        }
    }
    UnregisterCaptureHotkey();
}

void TFormGetcolor::UnregisterCaptureHotkey()
{
    m_state.hotkey().release();
}

void TFormGetcolor::ShowHotkeySettingsCaption(const QString& text)
{
    m_menu->MSethotkey->setText(UiText::fromUtf8(ShortCut::HotkeySettingsCaption(UiText::toUtf8(text))));
}

void TFormGetcolor::UpdateCaptureHint(const QString& text)
{
    m_menu->Minfo->setText(UiText::fromUtf8(
        ShortCut::CaptureHintCaption(UiText::toUtf8(text), m_state.captureMethod() == CaptureMethod::Drag)));
}

void TFormGetcolor::MhotkeyClick(QAction* Sender)
{
    m_state.setCaptureMethod(Sender == m_menu->MDrag ? CaptureMethod::Drag : CaptureMethod::Hotkey);
    UpdateCaptureHint(m_state.hotkey().text());
    markSampleDue();
}

void TFormGetcolor::MSethotkeyClick()
{
    // The main window waits until the dialog closes.
    if (FormHotkey)
        FormHotkey->exec();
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
    // The magnifier, the swatch and the labels of one sample go to the screen together.
    const Platform::WindowPaintBatch frame(m_services.painter);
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
        paintSwatch(n, UiColor::toQRgb(color));
        m_state.CurRed = ExColor::RedOf(color);
        m_state.CurGreen = ExColor::GreenOf(color);
        m_state.CurBlue = ExColor::BlueOf(color);
        const std::optional<std::string> text
            = ExColor::ColorToNotation(color, static_cast<ExColor::ColorNotation>(m_state.notation()));
        if (text)
            m_state.setCapturedText(UiText::fromUtf8(*text));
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

void TFormGetcolor::connectOnlineHandlers()
{
    connect(m_noticeLoader, &NoticeLoader::loadFinished, this, &TFormGetcolor::NoticeDownloadComplete);
    connect(m_versionPopup.get(), &MSNVersion::clicked, this, &TFormGetcolor::MSNVersionClick);
    connect(m_menu->N11, &QAction::triggered, this, &TFormGetcolor::N11Click);
    connect(m_menu->N12, &QAction::triggered, this, &TFormGetcolor::N12Click);
    connect(m_menu->N13, &QAction::triggered, this, &TFormGetcolor::N13Click);
    connect(StatusBar, &PanelStatusBar::clicked, this, &TFormGetcolor::StatusBarClick);
}

void TFormGetcolor::TimeadsTimer()
{
    // A new load replaces the one still under way, whose end is then never reported.
    m_noticeLoader->load(QUrl(UiText::fromUtf8(NoticePage::NoticePageAddress(m_makerHost, buildNumber()))));
}

void TFormGetcolor::NoticeDownloadComplete(const NoticeLoader::Result& result)
{
    const QUrl noticePage(UiText::fromUtf8(NoticePage::NoticePageAddress(m_makerHost, buildNumber())));
    // A failed load, or one that ended elsewhere, leaves the lines of the last good one in the store.
    if (result.failure == NoticeLoader::Failure::None
        && result.finalAddress == noticePage.toString(QUrl::FullyEncoded)) {
        m_noticeLines = result.lines;
        QStringList shown;
        for (const std::string& line : m_noticeLines)
            shown << UiText::fromUtf8(line);
        memads->setPlainText(shown.join(QLatin1Char('\n')));
    }
    const NoticePage::NoticeOutcome outcome
        = NoticePage::NoticeDownloadComplete(m_noticeLines, m_state.UpdateCheckArmed, buildNumber());
    if (outcome.clearUpdateCheckArmed)
        m_state.UpdateCheckArmed = false;
    if (outcome.popupText) {
        m_versionPopup->setText(UiText::fromUtf8(*outcome.popupText));
        m_versionPopup->showPopup();
    }
    if (outcome.statusText)
        StatusBar->setPanelText(2, UiText::fromUtf8(*outcome.statusText));
    if (outcome.noticeLink)
        m_state.NoticeLink = *outcome.noticeLink;
    if (outcome.error)
        m_noticeErrorBox->report(UiText::fromUtf8(*outcome.error));
}

void TFormGetcolor::MSNVersionClick()
{
    openAddress(NoticePage::ProductPageAddress(m_makerHost));
}

void TFormGetcolor::N11Click()
{
    QString text = UiText::fromUtf8(WebLinks::HelpText());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Information, QStringLiteral("帮助"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("helpBox"));
    box.exec();
}

void TFormGetcolor::N12Click()
{
    openAddress(NoticePage::ProductPageAddress(m_makerHost));
}

void TFormGetcolor::N13Click()
{
    openAddress(WebLinks::FeedbackMailAddress(CHROMAPICK_SUPPORT_ADDRESS));
}

void TFormGetcolor::StatusBarClick(int x)
{
    const std::optional<std::string> address = WebLinks::StatusBarClickAddress(
        WebLinks::StatusBarHitTest(x, StatusBar->width()), m_makerHost, CHROMAPICK_SUPPORT_ADDRESS, m_state.NoticeLink);
    if (address)
        openAddress(*address);
}

void TFormGetcolor::openAddress(const std::string& address)
{
    // A failed open stays silent.
    m_services.shell.open(QUrl(UiText::fromUtf8(address), QUrl::TolerantMode));
}

void TFormGetcolor::Button3Click()
{
    if (!FormColor)
        FormColor = new TFormColor(this);
    else
        FormColor->raise();
    FormColor->show();
}

void TFormGetcolor::N14Click()
{
    if (!FormColor)
        FormColor = new TFormColor(this);
    FormColor->placeForMenuCommand();
    FormColor->show();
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

void TFormGetcolor::WMHotkey(std::uint32_t id)
{
    if (!m_state.hotkey().acceptPress(id))
        return;
    // A capture samples afresh in the hotkey method: the ticks rest while nothing seems to change.
    if (m_state.captureMethod() == CaptureMethod::Hotkey)
        m_sampling->sampleNow();
    InsertCapturedColor(m_state.capturedText(), m_state.CurRed, m_state.CurGreen, m_state.CurBlue);
    m_state.HotkeySwatch = SamplerRules::NextSwatch(m_state.HotkeySwatch);
    markSampleDue();
}

void TFormGetcolor::InsertCapturedColor(const QString& text, int red, int green, int blue)
{
    const ExColor::TColor color = ExColor::MakeColor(red, green, blue);
    m_capturedColors->insert(UiText::toUtf8(text), color);
    edt_rgb->setText(text);
    setSliders(color);
}

void TFormGetcolor::setSliders(ExColor::TColor color)
{
    SB_R->setValue(ExColor::RedOf(color));
    SB_G->setValue(ExColor::GreenOf(color));
    SB_B->setValue(ExColor::BlueOf(color));
}

Chromapick::ColorFormatter TFormGetcolor::notationFormatter() const
{
    const auto notation = static_cast<ExColor::ColorNotation>(m_state.notation());
    return [notation](ExColor::TColor color) { return ExColor::ColorToNotation(color, notation).value_or(""); };
}

void TFormGetcolor::ListBoxDblClick()
{
    const QModelIndexList selected = ListBox->selectionModel()->selectedRows();
    for (const QModelIndex& row : selected) {
        const std::optional<Chromapick::ColorHistory::Recalled> entry = m_capturedColors->recall(row.row());
        if (!entry)
            continue;
        edt_rgb->setText(UiText::fromUtf8(entry->text));
        setSliders(entry->color);
    }
}

void TFormGetcolor::MclearClick()
{
    m_capturedColors->clear();
    edt_rgb->clear();
    // The grid picture beneath shows until a swatch is painted again.
    for (int n = 1; n <= PickerState::SwatchCount; ++n)
        m_state.Swatches(n)->clear();
    markSampleDue();
}

void TFormGetcolor::combox_rgbChange()
{
    const Chromapick::ColorHistory& list = m_capturedColors->history();
    if (list.isEmpty() || m_state.notation() < 0)
        return;
    const Chromapick::ColorFormatter formatter = notationFormatter();
    // A SelectedEntry that names no entry leaves the value box as it is.
    if (const std::optional<ExColor::TColor> selected = list.selectedColor())
        edt_rgb->setText(UiText::fromUtf8(formatter(*selected)));
    m_capturedColors->rewriteTexts(formatter);
}

void TFormGetcolor::SB_RChange()
{
    const QColor mixed(SB_R->value(), SB_G->value(), SB_B->value());
    Shape->setBrushColor(mixed);
    lab_r->setText(QStringLiteral("R: ") + QString::number(SB_R->value()));
    lab_g->setText(QStringLiteral("G: ") + QString::number(SB_G->value()));
    lab_b->setText(QStringLiteral("B: ") + QString::number(SB_B->value()));
}

void TFormGetcolor::Button1Click()
{
    edt_rgb->selectAll();
    // An empty value box leaves the clipboard as it was.
    if (!edt_rgb->text().isEmpty())
        m_services.clipboard.setText(edt_rgb->text());
}

void TFormGetcolor::img1MouseDown(int swatch, Qt::MouseButton)
{
    m_state.DragSwatch = swatch;
}

void TFormGetcolor::img1MouseMove(int)
{
    if (!m_swatchDrag->isDragging() || m_state.captureMethod() != CaptureMethod::Drag)
        return;
    if (!m_dragCursorShown) {
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        m_dragCursorShown = true;
    }
    SampleAtCursor(m_state.DragSwatch);
}

void TFormGetcolor::img1MouseUp(int, Qt::MouseButton)
{
    if (m_state.captureMethod() != CaptureMethod::Drag)
        return;
    if (m_dragCursorShown) {
        QGuiApplication::restoreOverrideCursor();
        m_dragCursorShown = false;
    }
    img_zoom->clear();
    m_magnifiedSquare = QImage();
    InsertCapturedColor(m_state.capturedText(), m_state.CurRed, m_state.CurGreen, m_state.CurBlue);
}

void TFormGetcolor::N3Click()
{
    QRandomGenerator* random = QRandomGenerator::global();
    for (int n = 1; n <= PickerState::SwatchCount; ++n) {
        const auto component = [random] { return static_cast<int>(random->bounded(255u)); };
        const int red = component();
        const int green = component();
        const int blue = component();
        paintSwatch(n, qRgb(red, green, blue));
    }
    // The live swatch takes the colour under the pointer again at the next tick.
    markSampleDue();
}

void TFormGetcolor::MsaveClick()
{
    const QString fileName
        = UiText::fromUtf8(ColorFile::WithDefaultExtension(UiText::toUtf8(m_fileDialogs->saveFileName(this))));
    if (fileName.isEmpty())
        return;
    if (QFileInfo::exists(fileName)
        && !m_fileDialogs->confirmReplace(
            this, UiText::fromUtf8(ColorFile::ReplaceQuestionText(UiText::toUtf8(fileName)))))
        return;
    reportErrors([&] { WriteColorFile(fileName); });
}

void TFormGetcolor::MopenClick()
{
    const QString fileName
        = UiText::fromUtf8(ColorFile::WithDefaultExtension(UiText::toUtf8(m_fileDialogs->openFileName(this))));
    if (fileName.isEmpty())
        return;
    reportErrors([&] { ReadColorFile(fileName); });
}

void TFormGetcolor::WriteColorFile(const QString& fileName)
{
    ColorFile::Write(QFile::encodeName(fileName).toStdString(), m_capturedColors->history().rowColors());
}

void TFormGetcolor::ReadColorFile(const QString& fileName)
{
    m_capturedColors->clear();
    // A pipe or device that sends nothing must not freeze the window.
    constexpr std::chrono::seconds SilentSourceLimit { 3 };
    const ColorFile::Contents contents = ColorFile::Read(QFile::encodeName(fileName).toStdString(), SilentSourceLimit);
    m_capturedColors->load(contents.colors, notationFormatter());
    if (contents.linesLeft)
        m_fileDialogs->inform(this, UiText::fromUtf8(ColorFile::LinesLeftText()));
    contents.throwIfFailed();
}
