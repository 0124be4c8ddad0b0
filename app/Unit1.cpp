#include "app/Unit1.h"

#include "app/CaptionBar.h"
#include "app/ChromapickApplication.h"
#include "app/Fonts.h"
#include "app/PanelStatusBar.h"
#include "app/PickerState.h"
#include "app/PictureBox.h"
#include "app/Pictures.h"
#include "app/ShapeBox.h"
#include "app/UiText.h"
#include "app/Version.h"
#include "capture/ShortCut.h"
#include "color/ExColor.h"
#include "online/WebLinks.h"
#include "platform/ProbeLoader.h"
#include "platform/ScreenSampler.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVarLengthArray>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <exception>

TFormGetcolor* FormGetcolor = nullptr;

namespace {

constexpr int StatusBarHeight = 19;
constexpr QRgb CrosshairColor = 0xFFFF0000;
// An unreadable screen pixel reads as all bits set.
constexpr QRgb UnreadablePixel = 0xFFFFFFFF;

void setLabelText(QLabel* label, const QString& text, bool autoSize)
{
    if (label->text() == text)
        return;
    label->setText(text);
    if (autoSize)
        label->resize(label->sizeHint());
}

QLabel* createLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, int fontPixels)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(Fonts::songTi(fontPixels));
    return label;
}

PictureBox* createPicture(QWidget* parent, const char* name, QRect geometry)
{
    auto* picture = new PictureBox(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(geometry);
    return picture;
}

QPushButton* createButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

QScrollBar* createSlider(QWidget* parent, const char* name, QRect geometry)
{
    auto* slider = new QScrollBar(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setGeometry(geometry);
    slider->setRange(0, 255);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(255);
    return slider;
}

QAction* createAction(QObject* parent, const char* name, const QString& caption, int iconIndex = -1)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QString::fromLatin1(name));
    if (iconIndex >= 0)
        action->setIcon(Pictures::menuIcon(iconIndex));
    return action;
}

QMenu* createSubmenu(QWidget* parent, const char* name, const QString& caption, int iconIndex = -1)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    if (iconIndex >= 0)
        menu->setIcon(Pictures::menuIcon(iconIndex));
    return menu;
}

} // namespace

TFormGetcolor::TFormGetcolor(Platform::ScreenSampler& sampler, Platform::ProbeLoader& probeLoader, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_sampler(sampler)
    , m_probeLoader(probeLoader)
{
    setObjectName(QStringLiteral("FormGetcolor"));
    setWindowTitle(QStringLiteral("Chromapick"));
    createControls();
    createMenu();
    connectHandlers();
    setOuterSize(ClientWidth + 2 * BorderWidth, ClientHeight + FrameHeight);
    FormCreate();
}

TFormGetcolor::~TFormGetcolor() = default;

void TFormGetcolor::createControls()
{
    m_captionBar = new CaptionBar(this);
    m_clientView = new QWidget(this);
    m_clientView->setObjectName(QStringLiteral("clientView"));
    m_client = new QWidget(m_clientView);
    m_client->setObjectName(QStringLiteral("clientArea"));
    m_client->setFont(Fonts::sansSerif(11));
    QPalette clientColors = m_client->palette();
    clientColors.setColor(QPalette::Window, clientColors.color(QPalette::Button));
    m_client->setPalette(clientColors);
    m_client->setAutoFillBackground(true);
    QWidget* client = m_client;

    bsSkinMainMenuBar1 = new QMenuBar(client);
    bsSkinMainMenuBar1->setObjectName(QStringLiteral("bsSkinMainMenuBar1"));
    bsSkinMainMenuBar1->setGeometry(0, 0, ClientWidth, 22);
    bsSkinMainMenuBar1->setNativeMenuBar(false);

    Image1 = createPicture(client, "Image1", QRect(5, 22, 101, 104));
    Image1->setPicture(Pictures::swatchGrid());
    PictureBox** swatches[] = { &img1, &img2, &img3, &img4, &img5, &img6, &img7, &img8, &img9 };
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "img" + QByteArray::number(i + 1);
        *swatches[i] = createPicture(client, name.constData(), QRect(20 + 25 * (i % 3), 39 + 25 * (i / 3), 20, 20));
        (*swatches[i])->setCursor(Qt::PointingHandCursor);
    }
    Shape1 = new ShapeBox(Qt::black, Qt::white, client);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(108, 22, 127, 127);
    img_zoom = createPicture(client, "img_zoom", QRect(109, 23, 125, 125));
    lab_xy = createLabel(client, "lab_xy", QStringLiteral("[X,     Y]"), QRect(11, 130, 60, 12), 12);
    lab_rgb = createLabel(client, "lab_rgb", QStringLiteral("R,G,B"), QRect(13, 144, 30, 12), 12);

    ListBox = new QListWidget(client);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setGeometry(240, 22, 129, 129);
    ListBox->setFrameShape(QFrame::NoFrame);
    ListBox->setFont(Fonts::sansSerif(12));
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette listColors = ListBox->palette();
    listColors.setColor(QPalette::Base, Qt::white);
    ListBox->setPalette(listColors);

    combox_rgb = new QComboBox(client);
    combox_rgb->setObjectName(QStringLiteral("combox_rgb"));
    combox_rgb->setGeometry(5, 163, 101, 21);
    for (const ExColor::NotationInfo& notation : ExColor::Notations)
        combox_rgb->addItem(UiText::fromUtf8(notation.label));
    combox_rgb->setCurrentIndex(0);

    edt_rgb = new QLineEdit(client);
    edt_rgb->setObjectName(QStringLiteral("edt_rgb"));
    edt_rgb->setGeometry(109, 165, 125, 19);
    edt_rgb->setReadOnly(true);
    edt_rgb->setFrame(false);

    Button1 = createButton(client, "Button1", QStringLiteral("复制"), QRect(238, 161, 40, 25));
    Button2 = createButton(client, "Button2", QStringLiteral("调色板"), QRect(279, 161, 50, 25));
    Button3 = createButton(client, "Button3", QStringLiteral("色盘"), QRect(330, 161, 40, 25));

    bevel = new QFrame(client);
    bevel->setObjectName(QStringLiteral("bevel"));
    bevel->setGeometry(4, 198, 370, 2);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->hide();

    const QPalette& colors = palette();
    Shape = new ShapeBox(colors.color(QPalette::Button), colors.color(QPalette::Base), client);
    Shape->setObjectName(QStringLiteral("Shape"));
    Shape->setGeometry(11, 213, 97, 62);
    lab_r = createLabel(client, "lab_r", QStringLiteral("R: 255"), QRect(118, 215, 42, 13), 13);
    lab_g = createLabel(client, "lab_g", QStringLiteral("G: 255"), QRect(118, 239, 42, 13), 13);
    lab_b = createLabel(client, "lab_b", QStringLiteral("B: 255"), QRect(118, 263, 42, 13), 13);
    SB_R = createSlider(client, "SB_R", QRect(166, 211, 203, 17));
    SB_G = createSlider(client, "SB_G", QRect(166, 235, 203, 17));
    SB_B = createSlider(client, "SB_B", QRect(166, 259, 203, 17));

    memads = new QPlainTextEdit(client);
    memads->setObjectName(QStringLiteral("memads"));
    memads->setGeometry(463, 168, 297, 89);
    memads->setLineWrapMode(QPlainTextEdit::NoWrap);
    memads->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memads->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Panelads = new QFrame(client);
    Panelads->setObjectName(QStringLiteral("Panelads"));
    Panelads->setGeometry(456, 32, 305, 113);
    webads = new QWidget(Panelads);
    webads->setObjectName(QStringLiteral("webads"));
    webads->setGeometry(224, 8, 300, 150);

    // Created last so that it lies over the mixer row while the window is collapsed.
    StatusBar = new PanelStatusBar(client);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setCursor(Qt::PointingHandCursor);
    StatusBar->addPanel(WebLinks::ProductPanelWidth, UiText::fromUtf8(WebLinks::ProductPanelText()));
    StatusBar->addPanel(
        WebLinks::MailPanelWidth, UiText::fromUtf8(WebLinks::MailPanelText(CHROMAPICK_SUPPORT_ADDRESS)));
    StatusBar->addPanel(50, QString());

    TimeGetcolor = new QTimer(this);
    TimeGetcolor->setObjectName(QStringLiteral("TimeGetcolor"));
    TimeGetcolor->setInterval(1);
    TimeGetcolor->setTimerType(Qt::PreciseTimer);
    m_restingPoll = new QTimer(this);
    m_restingPoll->setInterval(RestingPollMilliseconds);
    Timeads = new QTimer(this);
    Timeads->setObjectName(QStringLiteral("Timeads"));
    Timeads->setInterval(10000);
}

void TFormGetcolor::createMenu()
{
    N5 = createSubmenu(this, "N5", QStringLiteral("文件"));
    Mopen = createAction(N5, "Mopen", QStringLiteral("打开"), 3);
    Msave = createAction(N5, "Msave", QStringLiteral("另存为"), 2);
    Mclear = createAction(N5, "Mclear", QStringLiteral("全部清除"), 1);
    N7 = createAction(N5, "N7", QStringLiteral("关闭 "));
    N5->addActions({ Mopen, Msave, Mclear });
    N4 = N5->addSeparator();
    N4->setObjectName(QStringLiteral("N4"));
    N5->addAction(N7);

    N1 = createSubmenu(this, "N1", QStringLiteral("设置"));
    N2 = createSubmenu(N1, "N2", QStringLiteral("放大"), 0);
    zoomGroup = new QActionGroup(this);
    Mzoom = createAction(zoomGroup, "Mzoom", QStringLiteral("3倍"));
    M9 = createAction(zoomGroup, "M9", QStringLiteral("9倍"));
    Mnot = createAction(zoomGroup, "Mnot", QStringLiteral("禁止"));
    int tag = 1;
    for (QAction* zoom : { Mzoom, M9, Mnot }) {
        zoom->setCheckable(true);
        zoom->setData(tag++);
        N2->addAction(zoom);
    }
    Mzoom->setChecked(true);
    Montop = createAction(N1, "Montop", QStringLiteral("总在最前"));
    Montop->setCheckable(true);
    Montop->setChecked(true);
    MSethotkey = createAction(N1, "MSethotkey", UiText::fromUtf8(ShortCut::HotkeySettingsCaption("Alt+C")));
    N6 = createSubmenu(N1, "N6", QStringLiteral("取色方式"));
    methodGroup = new QActionGroup(this);
    Mhotkey = createAction(methodGroup, "Mhotkey", QStringLiteral("热键取色"));
    MDrag = createAction(methodGroup, "MDrag", QStringLiteral("调色盘拖动取色"));
    for (QAction* method : { Mhotkey, MDrag }) {
        method->setCheckable(true);
        N6->addAction(method);
    }
    Mhotkey->setChecked(true);
    N3 = createAction(N1, "N3", QStringLiteral("调色盘取随机色"));
    N14 = createAction(N1, "N14", QStringLiteral("查看标准色盘"));
    N1->addMenu(N2);
    N1->addAction(Montop);
    N1->addAction(MSethotkey);
    N1->addMenu(N6);
    N1->addActions({ N3, N14 });

    N9 = createSubmenu(this, "N9", QStringLiteral("帮助"));
    N11 = createAction(N9, "N11", QStringLiteral("帮助"), 4);
    N13 = createAction(N9, "N13", QStringLiteral("意见或建议"));
    N12 = createAction(N9, "N12", QStringLiteral("访问官方网站"), 5);
    N9->addAction(N11);
    N8 = N9->addSeparator();
    N8->setObjectName(QStringLiteral("N8"));
    N9->addActions({ N13, N12 });

    Minfo = createAction(this, "Minfo", QStringLiteral("取色提示"));
    bsSkinMainMenuBar1->addMenu(N5);
    bsSkinMainMenuBar1->addMenu(N1);
    bsSkinMainMenuBar1->addMenu(N9);
    bsSkinMainMenuBar1->addAction(Minfo);
}

void TFormGetcolor::connectHandlers()
{
    connect(m_captionBar, &CaptionBar::closeClicked, this, &TFormGetcolor::N7Click);
    connect(m_captionBar, &CaptionBar::minimizeClicked, this, &QWidget::showMinimized);
    connect(m_captionBar, &CaptionBar::rollUpClicked, this, &TFormGetcolor::rollUpWindow);
    connect(TimeGetcolor, &QTimer::timeout, this, &TFormGetcolor::TimeGetcolorTimer);
    connect(m_restingPoll, &QTimer::timeout, this, &TFormGetcolor::restingPollTimer);
    connect(Timeads, &QTimer::timeout, this, &TFormGetcolor::TimeadsTimer);
    for (QAction* zoom : { Mzoom, M9, Mnot })
        connect(zoom, &QAction::triggered, this, [this, zoom] { MzoomClick(zoom); });
    for (QAction* method : { Mhotkey, MDrag })
        connect(method, &QAction::triggered, this, [this, method] { MhotkeyClick(method); });
    connect(Montop, &QAction::triggered, this, &TFormGetcolor::MontopClick);
    connect(N7, &QAction::triggered, this, &TFormGetcolor::N7Click);
    connect(Button2, &QPushButton::clicked, this, &TFormGetcolor::Button2Click);
    // The live label takes a new notation at the next tick.
    connect(combox_rgb, &QComboBox::currentIndexChanged, this, &TFormGetcolor::markSampleDue);
}

QString TFormGetcolor::settingsFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Chromapick.ini");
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
    switch (m_probeLoader.probe()) {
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

    PickerState.SelectedEntry = 0;
    PickerState.UpdateCheckArmed = true;

    const QString fileName = settingsFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    PickerState.SettingsFile = std::make_unique<Chromapick::IniFile>(QFile::encodeName(fileName).toStdString());
    const Chromapick::IniFile& settings = *PickerState.SettingsFile;

    const bool hotkeyMethod = settings.ReadBool("Options", "Method", true);
    Mhotkey->setChecked(hotkeyMethod);
    MDrag->setChecked(!hotkeyMethod);

    move(settings.ReadInteger("Form", "Left", 255), settings.ReadInteger("Form", "Top", 280));

    const int notation = settings.ReadInteger("Options", "ComboxIndex", 0);
    combox_rgb->setCurrentIndex(notation >= 0 && notation < ExColor::NotationCount ? notation : -1);

    m_hotkeyText = UiText::fromUtf8(settings.ReadString("Options", "Hotkey", "Alt+C"));
    MSethotkey->setText(UiText::fromUtf8(ShortCut::HotkeySettingsCaption(UiText::toUtf8(m_hotkeyText))));
    UpdateCaptureHint(m_hotkeyText);

    markSampleDue();
    TimeGetcolor->start();
    m_samplingEnabled = true;

    RegisterCaptureHotkey(ShortCut::TextToShortCut(UiText::toUtf8(m_hotkeyText)));

    PickerState.ScreenDC = &m_sampler;
    m_canRest = m_sampler.setChangeListener([this] { resumeSampling(); });

    PickerState.HotkeySwatch = 1;
    PickerState.DragSwatch = 1;
    PickerState.ZoomRadius = 21;
    PickerState.ZoomEnabled = true;

    for (int n = 1; n <= PickerStateValues::SwatchCount; ++n) {
        PickerState.Swatches[static_cast<std::size_t>(n)]
            = m_client->findChild<PictureBox*>(QStringLiteral("img") + QString::number(n));
        PickerState.Swatches[static_cast<std::size_t>(n)]->setToolTip(QStringLiteral("调色盘") + QString::number(n));
    }

    setOuterSize(SetUpWidth, CollapsedHeight);

    setWindowTitle(windowTitle() + GetFileVersionText());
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
    if (PickerState.SettingsFile) {
        Chromapick::IniFile& settings = *PickerState.SettingsFile;
        try {
            settings.WriteInteger("Form", "Left", x());
            settings.WriteInteger("Form", "Top", y());
            settings.WriteBool("Options", "Method", Mhotkey->isChecked());
            settings.WriteInteger("Options", "ComboxIndex", combox_rgb->currentIndex());
        } catch (const std::exception& error) {
            // Tell the user and go on closing: the hotkey must still be released.
            ChromapickApplication::showErrorBox(QString::fromUtf8(error.what()));
        }
    }
    UnregisterCaptureHotkey();
}

void TFormGetcolor::RegisterCaptureHotkey(ShortCut::TShortCut)
{
}

void TFormGetcolor::UnregisterCaptureHotkey()
{
}

void TFormGetcolor::UpdateCaptureHint(const QString& text)
{
    Minfo->setText(UiText::fromUtf8(ShortCut::CaptureHintCaption(UiText::toUtf8(text), MDrag->isChecked())));
}

void TFormGetcolor::MhotkeyClick(QAction* Sender)
{
    Sender->setChecked(true);
    if (MDrag->isChecked())
        UpdateCaptureHint(QString());
    else if (PickerState.SettingsFile)
        UpdateCaptureHint(UiText::fromUtf8(PickerState.SettingsFile->ReadString("Options", "Hotkey", "Alt+C")));
    markSampleDue();
}

void TFormGetcolor::TimeGetcolorTimer()
{
    if (!Mhotkey->isChecked() || (!m_sampleDue && !PickerState.ScreenDC->takeChanges(m_sampledArea))) {
        restWhenIdle();
        return;
    }
    m_idleTicks = 0;
    m_sampleDue = false;
    SampleAtCursor(PickerState.HotkeySwatch);
}

void TFormGetcolor::markSampleDue()
{
    m_sampleDue = true;
    resumeSampling();
}

// A 1 ms timer wakes the process a thousand times a second, which costs more than all the sampling
// itself; so while nothing can change what a tick draws, the ticks rest.
void TFormGetcolor::restWhenIdle()
{
    // In the drag method a tick does nothing, so it may rest even when the sampler cannot report changes.
    if ((!m_canRest && Mhotkey->isChecked()) || ++m_idleTicks < IdleTicksBeforeRest)
        return;
    TimeGetcolor->stop();
    m_restingPoll->start();
}

void TFormGetcolor::resumeSampling()
{
    m_idleTicks = 0;
    if (!m_samplingEnabled || TimeGetcolor->isActive())
        return;
    m_restingPoll->stop();
    TimeGetcolor->start();
}

void TFormGetcolor::restingPollTimer()
{
    if (Mhotkey->isChecked() && PickerState.ScreenDC->takeChanges(m_sampledArea))
        markSampleDue();
}

void TFormGetcolor::SampleAtCursor(int n)
{
    try {
        // One read covers the magnifier's square, the pointer's pixel at its centre.
        const int radius = PickerState.ZoomEnabled ? PickerState.ZoomRadius : 0;
        Platform::ScreenSampler::PointerSample sample = PickerState.ScreenDC->sampleAtPointer(radius);
        // An unreadable pointer (on another screen of the display) comes back as a change.
        if (!sample.pointer)
            return;
        const int x = sample.pointer->x();
        const int y = sample.pointer->y();
        const QRect area = Platform::ScreenSampler::SampleArea(*sample.pointer, radius);
        QImage square = std::move(sample.square);
        m_sampledArea = area;
        if (square.size() != area.size())
            square = QImage();
        else if (square.format() != QImage::Format_RGB32)
            square = square.convertToFormat(QImage::Format_RGB32);
        const QRgb color = square.isNull() ? UnreadablePixel : square.pixel(radius, radius);

        if (PickerState.ZoomEnabled)
            DrawMagnifier(square);
        paintSwatch(n, color);
        PickerState.CurRed = qRed(color);
        PickerState.CurGreen = qGreen(color);
        PickerState.CurBlue = qBlue(color);

        const int notation = combox_rgb->currentIndex();
        if (notation >= 0 && notation < ExColor::NotationCount) {
            const std::optional<std::string> text = ExColor::ColorToNotation(
                ExColor::MakeColor(PickerState.CurRed, PickerState.CurGreen, PickerState.CurBlue),
                static_cast<ExColor::ColorNotation>(notation));
            if (text)
                setLabelText(lab_rgb, UiText::fromUtf8(*text), true);
        }
        setLabelText(lab_xy, QStringLiteral("[%1, %2]").arg(x).arg(y), false);
    } catch (...) {
        // The sampler never reports: the next tick simply tries again.
        markSampleDue();
    }
}

void TFormGetcolor::DrawMagnifier(const QImage& square)
{
    // Our own repaint is drawing that the sampler sees: with the pointer near the magnifier, redrawing the
    // same picture would make the next tick due again for ever.
    if (!square.isNull() && img_zoom->hasPicture() && square == m_magnifiedSquare)
        return;
    m_magnifiedSquare = square;
    QImage& view = img_zoom->canvas();
    const int width = view.width();
    const int height = view.height();
    uchar* const viewBits = view.bits();
    const qsizetype viewStride = view.bytesPerLine();
    const auto viewRow = [&](int row) { return reinterpret_cast<QRgb*>(viewBits + row * viewStride); };
    if (square.isNull()) {
        view.fill(UnreadablePixel);
    } else {
        // Plain pixel blocks as a stretching copy makes them: view pixel x shows square pixel x * side / width.
        const int side = square.width();
        QVarLengthArray<int, 128> sourceColumn(width);
        for (int column = 0; column < width; ++column)
            sourceColumn[column] = column * side / width;
        const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
        int previousSourceRow = -1;
        for (int row = 0; row < height; ++row) {
            QRgb* target = viewRow(row);
            const int sourceRow = row * side / height;
            if (sourceRow == previousSourceRow) {
                std::memcpy(target, viewRow(row - 1), rowBytes);
                continue;
            }
            const auto* source = reinterpret_cast<const QRgb*>(square.constScanLine(sourceRow));
            for (int column = 0; column < width; ++column)
                target[column] = source[sourceColumn[column]];
            previousSourceRow = sourceRow;
        }
    }
    std::fill(viewRow(height / 2), viewRow(height / 2) + width, CrosshairColor);
    for (int row = 0; row < height; ++row)
        viewRow(row)[width / 2] = CrosshairColor;
    img_zoom->pictureChanged();
}

void TFormGetcolor::paintSwatch(int n, QRgb color)
{
    Q_ASSERT(n >= 1 && n <= PickerStateValues::SwatchCount);
    PictureBox* swatch = PickerState.Swatches[static_cast<std::size_t>(n)];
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
    switch (Sender->data().toInt()) {
    case 1:
        PickerState.ZoomEnabled = true;
        PickerState.ZoomRadius = 21;
        break;
    case 2:
        PickerState.ZoomEnabled = true;
        PickerState.ZoomRadius = 7;
        break;
    case 3:
        PickerState.ZoomEnabled = false;
        img_zoom->clear();
        m_magnifiedSquare = QImage();
        break;
    default:
        return;
    }
    markSampleDue();
}

void TFormGetcolor::TimeadsTimer()
{
}

void TFormGetcolor::MontopClick()
{
    // The item is checkable, so Qt has already inverted its check mark.
    applyStaysOnTop(Montop->isChecked());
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
    const int outerHeight = height();
    if (outerHeight >= 230 && outerHeight <= 255) {
        setOuterHeight(ExpandedHeight);
        bevel->show();
    } else {
        setOuterHeight(CollapsedHeight);
        bevel->hide();
    }
}

void TFormGetcolor::setOuterHeight(int outerHeight)
{
    m_heightBeforeRollUp = 0;
    m_captionBar->setRolledUp(false);
    setOuterSize(width(), outerHeight);
}

void TFormGetcolor::rollUpWindow()
{
    if (m_heightBeforeRollUp == 0) {
        const int unrolledHeight = height();
        setOuterSize(width(), FrameHeight);
        m_heightBeforeRollUp = unrolledHeight;
        m_captionBar->setRolledUp(true);
    } else {
        setOuterHeight(m_heightBeforeRollUp);
    }
}

void TFormGetcolor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutFrame();
}

void TFormGetcolor::setOuterSize(int width, int height)
{
    setFixedSize(width, height);
    // A hidden window gets its resize event only when shown; the client must follow at once.
    layOutFrame();
}

void TFormGetcolor::layOutFrame()
{
    const int top = BorderWidth + CaptionBar::BarHeight;
    m_captionBar->setGeometry(BorderWidth, BorderWidth, width() - 2 * BorderWidth, CaptionBar::BarHeight);
    const int visibleHeight = qMax(0, height() - FrameHeight);
    m_clientView->setGeometry(BorderWidth, top, width() - 2 * BorderWidth, visibleHeight);
    // The client area keeps its designed width; its height, and with it the status bar aligned to its
    // bottom edge, follows what the window shows.
    m_client->setGeometry(0, 0, ClientWidth, visibleHeight);
    StatusBar->setGeometry(0, visibleHeight - StatusBarHeight, ClientWidth, StatusBarHeight);
}

void TFormGetcolor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(120, 144, 180));
    painter.setPen(QColor(70, 90, 125));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
