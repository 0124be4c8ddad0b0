#include "ui/capture/LiveView.h"

#include "core/capture/PrecisionRules.h"
#include "core/capture/SamplerRules.h"
#include "core/capture/ScreenCastRules.h"
#include "core/color/AreaAverage.h"
#include "core/color/ExColor.h"
#include "core/program/ScreenCover.h"
#include "platform/ScreenSampler.h"
#include "platform/WindowPainter.h"
#include "ui/capture/Magnifier.h"
#include "ui/capture/SamplingScheduler.h"
#include "ui/capture/SwatchDrag.h"
#include "widgets/DirectPainting.h"
#include "widgets/LiveLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/UiColor.h"
#include "widgets/UiText.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

namespace {

QRgb seenColor(QRgb color, VisionSimulation::VisionKind vision)
{
    if (vision == VisionSimulation::VisionKind::Normal)
        return color;
    return UiColor::toQRgb(
        VisionSimulation::simulateVision(ExColor::MakeColor(qRed(color), qGreen(color), qBlue(color)), vision));
}

// The square as the viewer sees it. `simulated` keeps the colours seen so far for this vision, so that a
// still or slowly moving pointer simulates next to nothing.
QImage seenSquare(const QImage& square, VisionSimulation::VisionKind vision, QHash<QRgb, QRgb>& simulated)
{
    if (vision == VisionSimulation::VisionKind::Normal || square.isNull())
        return square;
    constexpr qsizetype MostKept = 1 << 16;
    if (simulated.size() > MostKept)
        simulated.clear();
    QImage seen = square;
    for (int y = 0; y < seen.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(seen.scanLine(y));
        for (int x = 0; x < seen.width(); ++x) {
            auto found = simulated.constFind(line[x]);
            if (found == simulated.constEnd())
                found = simulated.insert(line[x], seenColor(line[x], vision) | 0xFF000000);
            line[x] = *found;
        }
    }
    return seen;
}

} // namespace

LiveView::LiveView(Platform::ScreenSampler& screen, Platform::WindowPainter& painter, const Controls& controls,
    PickerValues& values, Choices choices, QObject* parent)
    : QObject(parent)
    , m_screen(screen)
    , m_painter(painter)
    , m_controls(controls)
    , m_state(values)
    , m_choices(std::move(choices))
{
    m_sampling = new SamplingScheduler(
        m_screen, std::make_unique<FrameTickClock>(this, QStringLiteral("TimeGetcolor")),
        [this] { return SampleAtCursor(m_state.HotkeySwatch); }, [this] { return !dragMethod() || m_following; }, this);
    m_sampling->setIdleRedraw([this](bool resting) { redrawComposedMagnifier(resting); });
    m_swatchDrag = new SwatchDrag(std::vector<QWidget*>(m_controls.swatches.begin(), m_controls.swatches.end()), this);
    connect(m_swatchDrag, &SwatchDrag::pressed, this, &LiveView::img1MouseDown);
    connect(m_swatchDrag, &SwatchDrag::moved, this, &LiveView::img1MouseMove);
    connect(m_swatchDrag, &SwatchDrag::released, this, &LiveView::img1MouseUp);

    // The coordinates grow to the right from their designed width, never shrink below it and keep their
    // height, so the text stays where it was designed; the width changes only with the text's form.
    LiveLabel* coordinates = m_controls.lab_xy;
    coordinates->setMinimumWidth(coordinates->width());
    coordinates->setGrowth(LiveLabel::Growth::FitWidestDigits);
    // What changes on every frame is drawn past Qt's repaint.
    m_controls.img_zoom->paintDirectly(m_painter);
    m_controls.img_zoom->installEventFilter(this);
    for (PictureBox* box : m_controls.swatches)
        box->paintDirectly(m_painter);
    coordinates->paintDirectly(m_painter);
    m_controls.lab_rgb->paintDirectly(m_painter);
    m_screen.setAccessListener([this] { showScreenAccess(); });
}

LiveView::~LiveView()
{
    m_screen.setAccessListener({});
    if (m_dragCursorShown)
        QGuiApplication::restoreOverrideCursor();
}

void LiveView::start()
{
    m_sampling->start();
    showScreenAccess();
}

void LiveView::showScreenAccess()
{
    const Platform::ScreenSampler::Access access = m_screen.access();
    PictureBox* magnifier = m_controls.img_zoom;
    if (access.state == ScreenCastRules::ScreenAccess::Live) {
        if (m_accessNoticeShown) {
            m_accessNoticeShown = false;
            magnifier->setToolTip(QString());
            clearMagnifier();
        }
        markSampleDue();
        return;
    }
    const ScreenCastRules::ScreenAccessText& text = ScreenCastRules::screenAccessText(access.state);
    drawAccessNotice(QStringLiteral("实时取色不可用\n") + UiText::fromUtf8(text.headline));
    magnifier->setToolTip(UiText::fromUtf8(text.headline)
        + (access.detail.empty() ? QString() : QStringLiteral("：") + UiText::fromUtf8(access.detail)));
    m_controls.lab_xy->setText(QString());
    m_accessNoticeShown = true;
}

void LiveView::drawAccessNotice(const QString& firstLine)
{
    const ScreenCastRules::ScreenAccessText& text = ScreenCastRules::screenAccessText(m_screen.access().state);
    PictureBox* magnifier = m_controls.img_zoom;
    clearMagnifier();
    QImage& canvas = magnifier->canvas();
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        QString notice = firstLine;
        if (text.canAskAgain)
            notice += QStringLiteral("\n\n") + UiText::fromUtf8(ScreenCastRules::AskAgainText);
        painter.drawText(canvas.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, notice);
    }
    magnifier->pictureChanged();
}

void LiveView::refuseCapture()
{
    const Platform::ScreenSampler::Access access = m_screen.access();
    const char* headline = ScreenCastRules::screenAccessText(access.state).headline;
    QApplication::beep();
    drawAccessNotice(UiText::fromUtf8(ScreenCastRules::NothingCapturedText) + UiText::fromUtf8(headline));
    m_controls.lab_xy->setText(QString());
    m_accessNoticeShown = true;
    std::fprintf(stderr, "chromapick: nothing captured, the screen cannot be read: %s%s%s\n", headline,
        access.detail.empty() ? "" : ": ", access.detail.c_str());
}

void LiveView::tick()
{
    m_sampling->tick();
}

void LiveView::markSampleDue()
{
    m_sampling->markSampleDue();
}

bool LiveView::sampleNow()
{
    if (m_screen.access().state != ScreenCastRules::ScreenAccess::Live)
        return false;
    m_sampling->sampleNow();
    return true;
}

bool LiveView::prepareCapture(bool sampleFirst)
{
    if (m_screen.access().state != ScreenCastRules::ScreenAccess::Live) {
        refuseCapture();
        return false;
    }
    if (sampleFirst)
        sampleNow();
    return true;
}

void LiveView::setFollowing(bool on)
{
    m_following = on;
    markSampleDue();
}

bool LiveView::dragMethod() const
{
    return m_choices.captureMethod() == CaptureMethod::Drag;
}

PictureBox* LiveView::swatch(int n) const
{
    Q_ASSERT(n >= 1 && n <= SwatchCount);
    return m_controls.swatches[static_cast<std::size_t>(n - 1)];
}

std::optional<QRect> LiveView::SampleAtCursor(int n)
{
    // The magnifier, the swatch and the labels of one sample go to the screen together.
    const Platform::WindowPaintBatch frame(m_painter);
    try {
        // One read covers the magnifier's square and the averaged one, the pointer's pixel at its centre;
        // when the display composes the magnifier, the averaged square alone.
        const SamplerRules::Zoom zoom = m_state.zoom();
        const int side = m_state.AverageSide;
        const int shownRadius = PrecisionRules::ReadRadius(zoom, side);
        const bool composed = composesMagnifier(zoom);
        const int radius = composed ? PrecisionRules::ReadRadius({ false, zoom.radius }, side) : shownRadius;
        Platform::ScreenSampler::PointerSample sample = m_screen.sampleAtPointer(radius);
        m_monitors = m_screen.monitorAreas();
        if (!sample.pointer)
            return std::nullopt;
        const QRect area = Platform::ScreenSampler::SampleArea(*sample.pointer, radius);
        QImage square = sample.square.size() == area.size() ? std::move(sample.square) : QImage();
        if (!square.isNull() && square.format() != QImage::Format_RGB32)
            square = square.convertToFormat(QImage::Format_RGB32);
        const ExColor::TColor color
            = square.isNull() ? SamplerRules::UnreadablePixel : averageColor(square, area, *sample.pointer, side);

        if (zoom.enabled && !(composed && !square.isNull() && composeMagnifier(*sample.pointer, zoom.radius, side))) {
            if (composed) {
                // The picture needs the whole square, this once.
                const QImage whole = m_screen.grab(Platform::ScreenSampler::SampleArea(*sample.pointer, shownRadius));
                DrawMagnifier(whole.isNull() ? whole : whole.convertToFormat(QImage::Format_RGB32),
                    QPoint(shownRadius, shownRadius), zoom.radius, side);
            } else {
                DrawMagnifier(square, QPoint(radius, radius), zoom.radius, side);
            }
        }
        paintSwatch(n, UiColor::toQRgb(color));
        m_state.CurRed = ExColor::RedOf(color);
        m_state.CurGreen = ExColor::GreenOf(color);
        m_state.CurBlue = ExColor::BlueOf(color);
        Q_EMIT colorSampled(color);
        const std::optional<std::string> text
            = ExColor::ColorToNotation(color, static_cast<ExColor::ColorNotation>(m_choices.notation()));
        if (text)
            m_choices.setCapturedText(UiText::fromUtf8(*text));
        m_controls.lab_xy->setText(
            UiText::fromUtf8(SamplerRules::CoordinatesText(sample.pointer->x(), sample.pointer->y())));
        // What the magnifier shows: drawing there while the ticks rest wakes them.
        return Platform::ScreenSampler::SampleArea(*sample.pointer, shownRadius);
    } catch (...) {
        // The sampler never reports: the next tick simply tries again.
        markSampleDue();
        return std::nullopt;
    }
}

ExColor::TColor LiveView::averageColor(const QImage& square, const QRect& area, QPoint pointer, int side)
{
    const auto colorAt = [&square, &area](int x, int y) {
        const QRgb pixel = square.pixel(x - area.x(), y - area.y());
        return ExColor::MakeColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
    };
    if (side <= 1)
        return colorAt(pointer.x(), pointer.y());
    // Only the pixels on a monitor count; the read gives black for the others. The square lies in the block
    // read around the pointer, whose rows are summed where they are.
    std::vector<ScreenCover::Rect> monitors;
    for (const QRect& monitor : m_monitors)
        monitors.push_back({ monitor.x(), monitor.y(), monitor.width(), monitor.height() });
    const ScreenCover::Rect averaged { pointer.x() - side / 2, pointer.y() - side / 2, side, side };
    const auto stride = static_cast<std::size_t>(square.bytesPerLine()) / sizeof(std::uint32_t);
    AreaAverage::WordSums sums;
    for (const ScreenCover::Rect& part : ScreenCover::onMonitors(averaged, monitors)) {
        const QRect inSquare = QRect(part.left, part.top, part.width, part.height).translated(-area.topLeft());
        if (!square.rect().contains(inSquare))
            return SamplerRules::UnreadablePixel;
        sums.add(reinterpret_cast<const std::uint32_t*>(square.constScanLine(inSquare.y())) + inSquare.x(), stride,
            part.width, part.height);
    }
    return sums.mean().value_or(SamplerRules::UnreadablePixel);
}

bool LiveView::composesMagnifier(SamplerRules::Zoom zoom) const
{
    // The display shows the screen's real colours only, and the outline of an averaged square only at scale 1,
    // where the picture draws it the same.
    PictureBox& magnifier = *m_controls.img_zoom;
    return zoom.enabled && !m_compositionRefused && m_screen.isDisplayScreen()
        && m_vision == VisionSimulation::VisionKind::Normal
        && (m_state.AverageSide <= 1 || magnifier.devicePixelRatio() == 1)
        && DirectPainting::canDraw(magnifier, &m_painter);
}

bool LiveView::drawComposed(const Composed& view)
{
    PictureBox& magnifier = *m_controls.img_zoom;
    const QRect device = DirectPainting::deviceRect(magnifier);
    const PrecisionRules::ViewAxis axis
        = PrecisionRules::MagnifiedAxis(view.radius, device.width(), magnifier.devicePixelRatio());
    if (view.side != m_outlinedSide || view.radius != m_outlinedRadius || device.size() != m_outlinedView) {
        m_outline.clear();
        if (view.side > 1) {
            for (const PrecisionRules::OutlineRun& run :
                PrecisionRules::AverageOutlineRuns(view.radius, view.side, device.width(), device.height()))
                m_outline.push_back({ QRect(run.area.left, run.area.top, run.area.width, run.area.height),
                    run.light ? Magnifier::OutlineLight : Magnifier::OutlineDark });
        }
        m_outlinedSide = view.side;
        m_outlinedRadius = view.radius;
        m_outlinedView = device.size();
    }
    return DirectPainting::drawMagnified(
        magnifier, &m_painter, { device, view.pointer, axis, Magnifier::CrosshairColor, m_monitors, m_outline });
}

bool LiveView::composeMagnifier(QPoint pointer, int radius, int side)
{
    // No pixels travel to the display and back: it copies the square from the screen and scales it itself.
    const Composed view { pointer, radius, side };
    if (!drawComposed(view)) {
        m_compositionRefused = true;
        return false;
    }
    m_magnifierComposed = true;
    m_composed = view;
    m_magnifiedSquare = QImage();
    return true;
}

void LiveView::redrawComposedMagnifier(bool resting)
{
    if (!m_magnifierComposed)
        return;
    {
        const Platform::WindowPaintBatch frame(m_painter);
        // A hidden magnifier is repainted when it shows again, and composed at the tick that follows.
        if (!drawComposed(m_composed)) {
            m_magnifierComposed = false;
            return;
        }
    }
    // The screen is watched from now on: our own drawing must be done before, or it would wake the ticks.
    if (resting)
        m_painter.sync();
}

void LiveView::DrawMagnifier(const QImage& square, QPoint centre, int radius, int side)
{
    // Our own repaint is drawing that the sampler sees: with the pointer near the magnifier, redrawing the
    // same picture would make the next tick due again for ever.
    PictureBox* magnifier = m_controls.img_zoom;
    if (!square.isNull() && magnifier->hasPicture() && !m_magnifierComposed && square == m_magnifiedSquare
        && side == m_magnifiedSide)
        return;
    m_magnifiedSquare = square;
    m_magnifiedSide = side;
    m_magnifierComposed = false;
    Magnifier::Draw(magnifier->canvas(), seenSquare(square, m_vision, m_seenColors), centre, radius);
    if (side > 1)
        Magnifier::OutlineArea(magnifier->canvas(), radius, side);
    magnifier->pictureChanged();
}

bool LiveView::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the notice asks the desktop again.
    if (watched == m_controls.img_zoom && event->type() == QEvent::MouseButtonPress && m_accessNoticeShown
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && ScreenCastRules::screenAccessText(m_screen.access().state).canAskAgain) {
        m_screen.askForAccess();
        return true;
    }
    // A repaint shows the magnifier's own picture, older than the view the display composed: the next tick
    // composes it again.
    if (watched == m_controls.img_zoom && event->type() == QEvent::Paint && m_magnifierComposed) {
        m_magnifierComposed = false;
        m_magnifiedSquare = QImage();
        markSampleDue();
    }
    return QObject::eventFilter(watched, event);
}

void LiveView::paintSwatch(int n, QRgb realColor)
{
    m_swatchColors[static_cast<std::size_t>(n - 1)] = realColor;
    const QRgb color = seenColor(realColor, m_vision);
    PictureBox* box = swatch(n);
    const bool hadPicture = box->hasPicture();
    if (hadPicture && box->canvas().pixel(0, 0) == (color | 0xFF000000))
        return;
    box->fill(color);
}

void LiveView::clearMagnifier()
{
    m_controls.img_zoom->clear();
    // A view the display composed is not the control's picture: the control is repainted over it.
    if (m_magnifierComposed)
        m_controls.img_zoom->update();
    m_magnifiedSquare = QImage();
    m_magnifierComposed = false;
}

void LiveView::applyZoomTag(int tag)
{
    const std::optional<SamplerRules::Zoom> zoom = SamplerRules::ZoomOfTag(tag, m_state.zoom());
    if (!zoom)
        return;
    m_state.setZoom(*zoom);
    if (!zoom->enabled)
        clearMagnifier();
    markSampleDue();
}

void LiveView::clearSwatches()
{
    for (PictureBox* box : m_controls.swatches)
        box->clear();
    m_swatchColors.fill(std::nullopt);
    markSampleDue();
}

void LiveView::setVision(VisionSimulation::VisionKind vision)
{
    if (vision == m_vision)
        return;
    m_vision = vision;
    m_seenColors.clear();
    for (int n = 1; n <= SwatchCount; ++n) {
        if (swatch(n)->hasPicture() && m_swatchColors[static_cast<std::size_t>(n - 1)])
            paintSwatch(n, *m_swatchColors[static_cast<std::size_t>(n - 1)]);
    }
    // The magnifier is drawn again from the next sample.
    m_magnifiedSquare = QImage();
    markSampleDue();
}

void LiveView::N3Click()
{
    QRandomGenerator* random = QRandomGenerator::global();
    const auto component = [random] { return static_cast<int>(random->bounded(255u)); };
    for (int n = 1; n <= SwatchCount; ++n) {
        const int red = component();
        const int green = component();
        const int blue = component();
        paintSwatch(n, qRgb(red, green, blue));
    }
    // The live swatch takes the colour under the pointer again at the next tick.
    markSampleDue();
}

void LiveView::img1MouseDown(int swatchNumber, Qt::MouseButton)
{
    m_state.DragSwatch = swatchNumber;
}

void LiveView::img1MouseMove(int)
{
    if (!m_swatchDrag->isDragging() || !dragMethod())
        return;
    if (!m_dragCursorShown) {
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        m_dragCursorShown = true;
    }
    SampleAtCursor(m_state.DragSwatch);
}

void LiveView::img1MouseUp(int, Qt::MouseButton)
{
    if (!dragMethod())
        return;
    if (m_dragCursorShown) {
        QGuiApplication::restoreOverrideCursor();
        m_dragCursorShown = false;
    }
    clearMagnifier();
    // Without the screen the drag read nothing: no capture of a stale colour.
    if (!prepareCapture(false))
        return;
    Q_EMIT dragCaptured();
}
