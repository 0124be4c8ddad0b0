/*
 * Shows one grid of colour cells at a time and keeps the window docked beside the widget it
 * follows. The constructor builds and fills all four panels; the selector then only swaps which
 * one is visible and sets the height. Docking runs at once when the followed widget moves or
 * resizes or a screen's geometry changes, but this window's own events go through a zero-interval
 * timer to dockAfterOwnChange. Both ways lead to dockBesideTarget, which compares device-pixel
 * positions and moves the window only when they differ.
 */
#include "ui/palettes/UnitColorForm.h"

#include "core/color/ExColor.h"
#include "core/palettes/PaletteGeometry.h"
#include "core/palettes/PaletteTables.h"
#include "platform/WindowPlacement.h"
#include "widgets/Fonts.h"
#include "widgets/FormLayout.h"
#include "widgets/FramelessFrame.h"
#include "widgets/RaisedLabel.h"
#include "widgets/ScreenGeometry.h"
#include "widgets/ShapeBox.h"
#include "widgets/UiColor.h"
#include "widgets/UiText.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

// TColor 13027014: red, green and blue 198.
constexpr ExColor::TColor BackgroundColor = 13027014;
using K = FormLayout::ControlKind;
constexpr FormLayout::Font Inherited { FormLayout::Face::Inherited, 0, FormLayout::Style::Plain };
// The four panels lie on top of each other, so just the selected palette's panel may be visible.
constexpr QRect PanelGeometry { 0, 25, TFormColor::ClientWidth, 370 };

// Panel1..Panel4 hold the cells of palettes 0..3; the window fills them and the selector.
constexpr FormLayout::Control Controls[] = {
    { "RzLabel5", K::RaisedLabel, { 10, 6, 96, 15 }, "选择色盘类型",
        { FormLayout::Face::SongTi, 15, FormLayout::Style::BoldUnderlined }, nullptr },
    { "bsSkinComboBox1", K::ComboBox, { 118, 3, 120, 20 }, "", Inherited, nullptr },
    { "Panel1", K::FramedPanel, PanelGeometry, "", Inherited, nullptr },
    { "Panel2", K::FramedPanel, PanelGeometry, "", Inherited, nullptr },
    { "Panel3", K::FramedPanel, PanelGeometry, "", Inherited, nullptr },
    { "Panel4", K::FramedPanel, PanelGeometry, "", Inherited, nullptr },
};

PaletteGeometry::Rect toRect(const QRect& rect)
{
    return { rect.x(), rect.y(), rect.width(), rect.height() };
}

} // namespace

TFormColor::TFormColor(QWidget* owner, Platform::WindowPlacement* placement)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
    , m_frame(new FramelessFrame(this))
    , m_dockTarget(owner)
    , m_placement(placement)
{
    setObjectName(QStringLiteral("FormColor"));
    setWindowTitle(QStringLiteral("标准色盘"));
    // The cells' hints show while the pointer rests on them, also when another window is active.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    QWidget* client = m_frame->clientView();
    client->setFont(Fonts::sansSerif(11));
    QPalette clientColors = client->palette();
    clientColors.setColor(QPalette::Window, UiColor::toQColor(BackgroundColor));
    client->setPalette(clientColors);
    client->setAutoFillBackground(true);

    FormLayout::Build(client, Controls);
    // Build's widgets are looked up by the names in Controls, so a name changed there must change
    // here too.
    RzLabel5 = client->findChild<RaisedLabel*>(QStringLiteral("RzLabel5"));
    QPalette labelColors = RzLabel5->palette();
    labelColors.setColor(QPalette::WindowText, Qt::blue);
    RzLabel5->setPalette(labelColors);

    bsSkinComboBox1 = client->findChild<QComboBox*>(QStringLiteral("bsSkinComboBox1"));
    // An item's index serves as the palette's number and as the index into m_panels, so the
    // table's order must match both.
    for (const PaletteTables::PaletteInfo& info : PaletteTables::Palettes)
        bsSkinComboBox1->addItem(UiText::fromUtf8(info.selectorItem));
    // Selected before currentIndexChanged is connected, so the handler does not run for it; the
    // loop below and setOuterSize do its work.
    bsSkinComboBox1->setCurrentIndex(static_cast<int>(PaletteTables::Palette::WebSafe));

    for (std::size_t palette = 0; palette < m_panels.size(); ++palette) {
        QFrame* panel = client->findChild<QFrame*>(QStringLiteral("Panel") + QString::number(palette + 1));
        panel->setVisible(palette == static_cast<std::size_t>(PaletteTables::Palette::WebSafe));
        m_panels[palette] = panel;
    }

    m_ownChangeDock.setSingleShot(true);
    // At zero the timer fires once control is back in the event loop, after the events that
    // started it.
    m_ownChangeDock.setInterval(0);
    connect(&m_ownChangeDock, &QTimer::timeout, this, &TFormColor::dockAfterOwnChange);
    connect(m_frame, &FramelessFrame::closeClicked, this, &QWidget::hide);
    connect(bsSkinComboBox1, &QComboBox::currentIndexChanged, this, &TFormColor::bsSkinComboBox1Change);
    for (QScreen* screen : QGuiApplication::screens())
        followScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, &TFormColor::followScreen);
    // A monitor that goes away may take the followed window to another one.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { m_ownChangeDock.start(); });
    if (m_dockTarget)
        m_dockTarget->installEventFilter(this);

    m_frame->setOuterSize(CreationSize);
    FormCreate();
}

TFormColor::~TFormColor() = default;

void TFormColor::FormCreate()
{
    // The cells of palettes 0 to 3, 400 in all; they answer nothing but their hints.
    for (const PaletteTables::PaletteInfo& info : PaletteTables::Palettes) {
        const PaletteTables::Palette palette = info.palette;
        QFrame* panel = m_panels[static_cast<std::size_t>(palette)];
        const std::vector<PaletteTables::PaletteCell> cells = PaletteTables::paletteCells(palette);
        for (std::size_t index = 0; index < cells.size(); ++index) {
            // Dereferenced unchecked: PaletteGeometry must have a rectangle for each cell index
            // that PaletteTables lists.
            const PaletteGeometry::Rect at = *PaletteGeometry::paletteCellRect(palette, static_cast<int>(index));
            auto* cell = new ShapeBox(Qt::black, UiColor::toQColor(cells[index].Color), panel);
            cell->setGeometry(at.left, at.top, at.width, at.height);
            cell->setToolTip(UiText::fromUtf8(cells[index].Hint));
        }
    }
}

void TFormColor::bsSkinComboBox1Change(int index)
{
    // An index for which the geometry gives no height leaves the panels and the size unchanged.
    const std::optional<int> height = PaletteGeometry::paletteWindowHeight(index);
    if (!height)
        return;
    for (std::size_t palette = 0; palette < m_panels.size(); ++palette)
        m_panels[palette]->setVisible(static_cast<int>(palette) == index);
    m_frame->setOuterHeight(*height);
}

void TFormColor::setDockTarget(QWidget* target)
{
    if (m_dockTarget)
        m_dockTarget->removeEventFilter(this);
    m_dockTarget = target;
    if (m_dockTarget)
        m_dockTarget->installEventFilter(this);
    dockBesideTarget();
}

std::optional<TFormColor::DockFrame> TFormColor::dockFrame() const
{
    const QScreen* screen = m_dockTarget ? m_dockTarget->screen() : nullptr;
    if (screen == nullptr)
        return std::nullopt;
    const double scale = screen->devicePixelRatio();
    // internalWinId does not create a native window; it gives 0 while there is none, and then the
    // place and size come from Qt below.
    const WId id = m_dockTarget->internalWinId();
    std::optional<QRect> target = m_placement && id != 0 ? m_placement->geometry(id) : std::nullopt;
    if (!target) {
        Platform::NullWindowPlacement qtOnly;
        // Qt's size is scaled to device pixels and rounded: a width of 401 at scale 1.5 is 601.5
        // and becomes 602.
        const QSize size = m_dockTarget->frameGeometry().size();
        target = QRect(ScreenGeometry::devicePosition(*m_dockTarget, qtOnly),
            QSize(static_cast<int>(std::lround(size.width() * scale)),
                static_cast<int>(std::lround(size.height() * scale))));
    }
    return DockFrame { toRect(*target), ScreenGeometry::deviceMonitor(*screen).workArea, scale };
}

QPoint TFormColor::devicePosition() const
{
    Platform::NullWindowPlacement qtOnly;
    return ScreenGeometry::devicePosition(*this, m_placement ? *m_placement : qtOnly);
}

void TFormColor::moveToDevice(QPoint at)
{
    Platform::NullWindowPlacement qtOnly;
    ScreenGeometry::moveToDevice(*this, at, m_placement ? *m_placement : qtOnly);
}

void TFormColor::placeForMenuCommand()
{
    if (const std::optional<DockFrame> frame = dockFrame()) {
        // The followed window and the work area are in device pixels, this window's frame in Qt's
        // coordinates, with the scale to relate them.
        const PaletteGeometry::Rect bounds = PaletteGeometry::menuOpenPaletteDeviceBounds(
            frame->target, toRect(frameGeometry()), frame->scale, frame->workArea);
        moveToDevice(QPoint(bounds.left, bounds.top));
    }
    // Set here because the selector signals only a change: with the web-safe palette already
    // selected, bsSkinComboBox1Change does not run and would not set the height.
    m_frame->setOuterHeight(PaletteGeometry::MenuOpenHeight);
    bsSkinComboBox1->setCurrentIndex(static_cast<int>(PaletteTables::Palette::WebSafe));
}

void TFormColor::dockBesideTarget()
{
    // Cleared on each docking step, so dockAfterOwnChange must record its position after the call,
    // not before.
    m_putBackFrom.reset();
    const std::optional<DockFrame> frame = dockFrame();
    if (!frame)
        return;
    // On device pixels: Qt's coordinates at scale 2 reach only every other one, and would put this window a
    // pixel off one at an odd place.
    const PaletteGeometry::Rect docked = PaletteGeometry::dockedPaletteDeviceBounds(
        frame->target, toRect(frameGeometry()), frame->scale, frame->workArea);
    const QPoint at(docked.left, docked.top);
    // A move raises a move event and so another step; skipping it at the right place lets the
    // steps come to rest.
    if (at != devicePosition())
        moveToDevice(at);
}

// Docks once and stops if the window comes back to the place it was just moved from. Say the rule
// wants x 500 and the window stands at 520: it is moved to 500 and 520 is remembered. Found at 520
// by the next step, it is left there; found at 500, the memory is cleared, and a later move to 520
// is corrected again.
void TFormColor::dockAfterOwnChange()
{
    const QPoint before = devicePosition();
    if (m_putBackFrom == before)
        return;
    dockBesideTarget();
    if (devicePosition() != before)
        m_putBackFrom = before;
}

bool TFormColor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dockTarget && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        dockBesideTarget();
    return QWidget::eventFilter(watched, event);
}

void TFormColor::moveEvent(QMoveEvent* event)
{
    m_ownChangeDock.start();
    QWidget::moveEvent(event);
}

void TFormColor::resizeEvent(QResizeEvent* event)
{
    m_ownChangeDock.start();
    QWidget::resizeEvent(event);
}

void TFormColor::showEvent(QShowEvent* event)
{
    m_ownChangeDock.start();
    QWidget::showEvent(event);
}

// Runs for the screens present at construction and for each one added later; Qt drops the
// connections when the screen is destroyed.
void TFormColor::followScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &TFormColor::dockBesideTarget);
    connect(screen, &QScreen::availableGeometryChanged, this, &TFormColor::dockBesideTarget);
    dockBesideTarget();
}
