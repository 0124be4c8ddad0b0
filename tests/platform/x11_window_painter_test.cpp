// Pictures drawn straight into native windows on Qt's own connection to a private Xvfb, read back from the
// server by a connection of the test's own.
#include "OwnDisplay.h"
#include "XvfbServer.h"
#include "core/capture/PrecisionRules.h"
#include "core/program/ScreenCover.h"
#include "platform/X11WindowPainter.h"
#include "platform/XcbSupport.h"
#include "ui/capture/Magnifier.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using Platform::X11WindowPainter;
using Platform::XcbReply;

namespace {

// A window that Qt paints all white.
class WhiteWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::white); }
};

// Every pixel differs from its neighbours, so a picture drawn in the wrong place or order shows.
QImage pattern(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5 + seed) % 256, (x + y + seed) % 256));
    return image;
}

class X11WindowPainterTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_reader = xcb_connect(testServer->displayName().constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(m_reader), 0);
        ASSERT_TRUE(m_painter.isAvailable());
        m_window.resize(160, 120);
        m_window.show();
        ASSERT_TRUE(waitFor([&] { return m_window.isExposed(); }, 5000));
        ASSERT_TRUE(waitFor([&] { return pixels(QRect(0, 0, 160, 120)).pixel(80, 60) == qRgb(255, 255, 255); }, 5000));
    }
    void TearDown() override { xcb_disconnect(m_reader); }

    // The window's pixels as the server holds them now.
    QImage pixels(const QRect& area) { return pixelsOf(static_cast<xcb_window_t>(m_window.winId()), area); }
    QImage pixelsOf(xcb_window_t window, const QRect& area)
    {
        const XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_reader,
            xcb_get_image(m_reader, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(area.x()),
                static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                static_cast<uint16_t>(area.height()), ~0u),
            nullptr));
        if (!reply || xcb_get_image_data_length(reply.get()) < area.width() * area.height() * 4)
            return QImage();
        QImage image(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            std::memcpy(image.scanLine(y), xcb_get_image_data(reply.get()) + y * area.width() * 4,
                static_cast<std::size_t>(area.width()) * 4);
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < area.width(); ++x)
                row[x] |= 0xff000000u;
        }
        return image;
    }

    xcb_connection_t* m_reader = nullptr;
    X11WindowPainter m_painter;
    WhiteWindow m_window;
};

TEST_F(X11WindowPainterTest, DrawsThePictureAtItsPlace)
{
    const QImage picture = pattern(QSize(40, 30), 1);
    ASSERT_TRUE(m_painter.draw(m_window.winId(), picture, QPoint(13, 17)));
    EXPECT_TRUE(waitFor([&] { return pixels(QRect(13, 17, 40, 30)) == picture; }, 2000));
    // Nothing around it changed.
    EXPECT_EQ(pixels(QRect(12, 17, 1, 30)).pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(pixels(QRect(53, 47, 1, 1)).pixel(0, 0), qRgb(255, 255, 255));
}

// A batch goes to the server when it ends, in the order of its draws.
TEST_F(X11WindowPainterTest, BatchSendsItsDrawsTogetherWhenItEnds)
{
    const QImage first = pattern(QSize(30, 20), 2);
    const QImage second = pattern(QSize(10, 10), 3);
    {
        const Platform::WindowPaintBatch batch(m_painter);
        ASSERT_TRUE(m_painter.draw(m_window.winId(), first, QPoint(0, 0)));
        ASSERT_TRUE(m_painter.draw(m_window.winId(), second, QPoint(5, 5)));
        // The reader's round trip passes the painter's unsent requests by: they are still in the client.
        EXPECT_EQ(pixels(QRect(0, 0, 1, 1)).pixel(0, 0), qRgb(255, 255, 255));
    }
    QImage expected = first;
    QPainter(&expected).drawImage(5, 5, second);
    EXPECT_TRUE(waitFor([&] { return pixels(QRect(0, 0, 30, 20)) == expected; }, 2000));
}

// A picture larger than one request may be is sent in bands: every row arrives.
TEST_F(X11WindowPainterTest, PictureLargerThanARequestArrivesWhole)
{
    auto* qtConnection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto limit = static_cast<std::size_t>(xcb_get_maximum_request_length(qtConnection)) * 4;
    const int width = 160;
    const int height = static_cast<int>(limit / (width * 4)) + 50;
    const QImage picture = pattern(QSize(width, height), 4);
    ASSERT_TRUE(m_painter.draw(m_window.winId(), picture, QPoint(0, 120 - height)));
    EXPECT_TRUE(
        waitFor([&] { return pixels(QRect(0, 0, width, 120)) == picture.copy(0, height - 120, width, 120); }, 5000));
}

// A fill covers its area in its colour, and a fill of another colour after a draw takes that colour, not the
// one before: only the area changes.
TEST_F(X11WindowPainterTest, FillsItsAreaInItsColour)
{
    QImage expected = pixels(QRect(0, 0, 60, 40));
    const QImage picture = pattern(QSize(20, 20), 7);
    {
        const Platform::WindowPaintBatch batch(m_painter);
        ASSERT_TRUE(m_painter.fill(m_window.winId(), QRect(3, 4, 25, 17), qRgb(0x12, 0x34, 0x56)));
        ASSERT_TRUE(m_painter.draw(m_window.winId(), picture, QPoint(30, 0)));
        ASSERT_TRUE(m_painter.fill(m_window.winId(), QRect(35, 5, 10, 30), qRgb(0xfe, 0x80, 0x01)));
    }
    QPainter painter(&expected);
    painter.fillRect(QRect(3, 4, 25, 17), QColor(0x12, 0x34, 0x56));
    painter.drawImage(30, 0, picture);
    painter.fillRect(QRect(35, 5, 10, 30), QColor(0xfe, 0x80, 0x01));
    painter.end();
    EXPECT_TRUE(waitFor([&] { return pixels(QRect(0, 0, 60, 40)) == expected; }, 2000));
    EXPECT_FALSE(m_painter.fill(0, QRect(0, 0, 4, 4), qRgb(0, 0, 0)));
}

TEST_F(X11WindowPainterTest, RefusesWhatItCannotDraw)
{
    EXPECT_FALSE(
        m_painter.draw(m_window.winId(), pattern(QSize(4, 4), 5).convertToFormat(QImage::Format_ARGB32), QPoint(0, 0)));
    EXPECT_FALSE(m_painter.draw(m_window.winId(), QImage(), QPoint(0, 0)));
    EXPECT_FALSE(m_painter.draw(0, pattern(QSize(4, 4), 5), QPoint(0, 0)));

    // An input-only window has no pixels; a destroyed one is not there at all.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_reader)).data;
    const uint32_t inputOnly = xcb_generate_id(m_reader);
    xcb_create_window(m_reader, 0, inputOnly, screen->root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    const uint32_t destroyed = xcb_generate_id(m_reader);
    xcb_create_window(m_reader, XCB_COPY_FROM_PARENT, destroyed, screen->root, 0, 0, 50, 50, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_destroy_window(m_reader, destroyed);
    std::free(xcb_get_input_focus_reply(m_reader, xcb_get_input_focus(m_reader), nullptr));
    EXPECT_FALSE(m_painter.draw(inputOnly, pattern(QSize(4, 4), 5), QPoint(0, 0)));
    EXPECT_FALSE(m_painter.draw(destroyed, pattern(QSize(4, 4), 5), QPoint(0, 0)));
    xcb_destroy_window(m_reader, inputOnly);

    // Still drawing where it can.
    const QImage picture = pattern(QSize(8, 8), 6);
    ASSERT_TRUE(m_painter.draw(m_window.winId(), picture, QPoint(0, 0)));
    EXPECT_TRUE(waitFor([&] { return pixels(QRect(0, 0, 8, 8)) == picture; }, 2000));
}

// A draw from an atlas fills its area and copies each piece from where the atlas holds it to its place, in
// their order, clipped to the area; nothing outside the area changes.
TEST_F(X11WindowPainterTest, AtlasPiecesAreCopiedOverTheFillClippedToItsArea)
{
    QImage expected = pixels(QRect(0, 0, 80, 50));
    const Platform::WindowPainter::Atlas atlas = m_painter.createAtlas(m_window.winId(), QSize(64, 24));
    ASSERT_NE(atlas, 0u);
    const QImage first = pattern(QSize(30, 24), 8);
    const QImage second = pattern(QSize(20, 10), 9);
    ASSERT_TRUE(m_painter.upload(atlas, first, QPoint(0, 0)));
    ASSERT_TRUE(m_painter.upload(atlas, second, QPoint(40, 5)));
    const QRect area(10, 10, 50, 20);
    const QRgb background = qRgb(0x21, 0x43, 0x65);
    // Over the area's left edge and bottom; within it; over the right edge, the second over the first.
    const Platform::WindowPainter::AtlasPiece pieces[]
        = { { QRect(0, 0, 30, 24), QPoint(2, 14) }, { QRect(40, 5, 20, 10), QPoint(25, 12) },
              { QRect(5, 3, 20, 8), QPoint(50, 15) }, { QRect(42, 6, 6, 6), QPoint(20, 16) } };
    ASSERT_TRUE(m_painter.drawFromAtlas(m_window.winId(), atlas, area, background, pieces));

    QImage held(64, 24, QImage::Format_RGB32);
    QPainter(&held).drawImage(0, 0, first);
    QPainter(&held).drawImage(40, 5, second);
    QPainter painter(&expected);
    painter.fillRect(area, QColor(background));
    painter.setClipRect(area);
    for (const auto& piece : pieces)
        painter.drawImage(piece.at, held, piece.source);
    painter.end();
    EXPECT_TRUE(waitFor([&] { return pixels(QRect(0, 0, 80, 50)) == expected; }, 2000));

    // Not into a window that is not there, nor from an atlas given back.
    EXPECT_FALSE(m_painter.drawFromAtlas(0, atlas, area, background, pieces));
    m_painter.freeAtlas(atlas);
    EXPECT_FALSE(m_painter.upload(atlas, first, QPoint(0, 0)));
    EXPECT_FALSE(m_painter.drawFromAtlas(m_window.winId(), atlas, area, background, pieces));
}

// Atlases are pixmaps of the server's: each is given back when freed, and those left when the painter goes.
TEST_F(X11WindowPainterTest, AtlasesLeaveNothingOnTheServer)
{
    const auto exists = [&](uint32_t pixmap) {
        const XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_reader, xcb_get_geometry(m_reader, pixmap), nullptr));
        return geometry != nullptr;
    };
    Platform::WindowPainter::Atlas freed = 0;
    Platform::WindowPainter::Atlas kept = 0;
    {
        X11WindowPainter painter;
        freed = painter.createAtlas(m_window.winId(), QSize(32, 16));
        kept = painter.createAtlas(m_window.winId(), QSize(48, 16));
        ASSERT_NE(freed, 0u);
        ASSERT_NE(kept, 0u);
        ASSERT_TRUE(exists(freed));
        ASSERT_TRUE(exists(kept));
        painter.freeAtlas(freed);
        EXPECT_TRUE(waitFor([&] { return !exists(freed); }, 2000));
        EXPECT_TRUE(exists(kept));
    }
    EXPECT_TRUE(waitFor([&] { return !exists(kept); }, 2000));
    EXPECT_EQ(m_painter.createAtlas(0, QSize(32, 16)), 0u);
}

// The display's composed magnifier shows, pixel for pixel, what the magnifier's own picture of the screen
// read back shows: over a root of all different pixels, with the white window on it, at the screen's edges,
// for both radii and views of other sizes and places.
TEST_F(X11WindowPainterTest, ComposedMagnifierEqualsTheDrawnPicture)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_reader)).data;
    const QRect screenArea(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    const QImage rootPicture = pattern(screenArea.size(), 9);
    const uint32_t background = xcb_generate_id(m_reader);
    xcb_create_pixmap(m_reader, screen->root_depth, background, screen->root, static_cast<uint16_t>(screenArea.width()),
        static_cast<uint16_t>(screenArea.height()));
    const uint32_t context = xcb_generate_id(m_reader);
    xcb_create_gc(m_reader, context, background, 0, nullptr);
    for (int row = 0; row < rootPicture.height(); ++row)
        xcb_put_image(m_reader, XCB_IMAGE_FORMAT_Z_PIXMAP, background, context,
            static_cast<uint16_t>(rootPicture.width()), 1, 0, static_cast<int16_t>(row), 0, screen->root_depth,
            static_cast<uint32_t>(rootPicture.bytesPerLine()), rootPicture.constScanLine(row));
    xcb_change_window_attributes(m_reader, screen->root, XCB_CW_BACK_PIXMAP, &background);
    xcb_clear_area(m_reader, 0, screen->root, 0, 0, 0, 0);
    xcb_free_gc(m_reader, context);
    xcb_free_pixmap(m_reader, background);

    // The view's window stays clear of every square below.
    WhiteWindow viewWindow;
    viewWindow.setPosition(180, 100);
    viewWindow.resize(130, 130);
    viewWindow.show();
    const auto viewId = static_cast<xcb_window_t>(viewWindow.winId());
    const QRect viewArea(0, 0, 130, 130);
    ASSERT_TRUE(waitFor([&] { return pixelsOf(viewId, viewArea).pixel(65, 65) == qRgb(255, 255, 255); }, 5000));
    ASSERT_TRUE(
        waitFor([&] { return pixelsOf(screen->root, QRect(200, 20, 1, 1)) == rootPicture.copy(200, 20, 1, 1); }, 5000));

    struct Case {
        QPoint centre;
        int radius;
        QRect view;
        int outlined = 1; // the side of the averaged square outlined over the view
        std::vector<QRect> monitors {}; // none: the whole root
        double scale = 1.0; // of the toolkit: other than 1, whole blocks of device pixels
    };
    // A wide short monitor at the top and a narrow one below it: below row 60 right of column 100 the root is
    // on no screen (the view's window lies there).
    const std::vector<QRect> holed { QRect(0, 0, 320, 60), QRect(0, 60, 100, 180) };
    const Case cases[] = {
        { QPoint(60, 200), 21, QRect(0, 0, 125, 125) },
        { QPoint(0, 0), 21, QRect(0, 0, 125, 125) }, // half off the screen, a quarter on the white window
        { QPoint(150, 110), 7, QRect(0, 0, 125, 125) },
        { QPoint(319, 239), 7, QRect(2, 3, 125, 125) }, // the bottom-right corner, a view not at the origin
        { QPoint(90, 170), 21, QRect(5, 5, 97, 97) },
        { QPoint(100, 150), 7, QRect(0, 0, 128, 128) },
        { QPoint(60, 200), 21, QRect(0, 0, 125, 125), 9 },
        { QPoint(150, 110), 7, QRect(2, 3, 125, 125), 15 }, // the outline's ends outside the view
        { QPoint(90, 170), 2, QRect(0, 0, 125, 125), 3 },
        { QPoint(100, 60), 21, QRect(0, 0, 125, 125), 1, holed }, // the corner of the hole at the centre
        { QPoint(310, 230), 7, QRect(0, 0, 125, 125), 5, holed }, // inside the hole, and off the root
        { QPoint(60, 200), 21, QRect(0, 0, 125, 125), 1, {}, 1.25 },
        { QPoint(150, 110), 7, QRect(0, 0, 128, 128), 1, {}, 2.0 },
        { QPoint(100, 60), 21, QRect(2, 3, 120, 120), 1, holed, 1.5 },
        { QPoint(5, 230), 21, QRect(0, 0, 125, 125), 1, {}, 1.75 },
    };
    const QImage white = [] {
        QImage image(130, 130, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    for (const Case& example : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << example.centre.x() << "," << example.centre.y() << " radius "
                                        << example.radius << " view " << example.view.width() << " outlined "
                                        << example.outlined << " scale " << example.scale);
        const PrecisionRules::ViewAxis axis
            = PrecisionRules::MagnifiedAxis(example.radius, example.view.width(), example.scale);
        const QRect square(example.centre + QPoint(axis.first, axis.first), QSize(axis.pixels, axis.pixels));
        const QRect block = square & screenArea;
        QImage shown = pixelsOf(screen->root, block);
        std::vector<ScreenCover::Rect> monitors;
        for (const QRect& monitor : example.monitors)
            monitors.push_back({ monitor.x(), monitor.y(), monitor.width(), monitor.height() });
        if (!monitors.empty()) {
            for (const ScreenCover::Rect& off :
                ScreenCover::offMonitors({ block.x(), block.y(), block.width(), block.height() }, monitors))
                QPainter(&shown).fillRect(
                    QRect(off.left, off.top, off.width, off.height).translated(-block.topLeft()), Qt::black);
        }
        QImage drawn = Magnifier::Picture(shown, example.centre - block.topLeft(), example.radius, example.view.size());
        if (example.scale != 1.0) {
            // Each view pixel shows the screen pixel the axis names, the crosshair through the pointer's block.
            const QPoint topLeft = example.centre + QPoint(axis.first, axis.first);
            QImage around(QSize(axis.pixels, axis.pixels), QImage::Format_RGB32);
            around.fill(Qt::black);
            QPainter(&around).drawImage(block.topLeft() - topLeft, shown);
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const int column = (x * axis.numerator + axis.shift) / axis.denominator;
                    const int row = (y * axis.numerator + axis.shift) / axis.denominator;
                    const bool crosshair = x == axis.crosshair || y == axis.crosshair;
                    drawn.setPixel(x, y, crosshair ? Magnifier::CrosshairColor : around.pixel(column, row));
                }
            }
        }
        std::vector<Platform::WindowPainter::ViewFill> outline;
        if (example.outlined > 1) {
            Magnifier::OutlineArea(drawn, example.radius, example.outlined);
            for (const PrecisionRules::OutlineRun& run : PrecisionRules::AverageOutlineRuns(
                     example.radius, example.outlined, example.view.width(), example.view.height()))
                outline.push_back({ QRect(run.area.left, run.area.top, run.area.width, run.area.height),
                    run.light ? Magnifier::OutlineLight : Magnifier::OutlineDark });
        }

        ASSERT_TRUE(m_painter.draw(viewId, white, QPoint(0, 0)));
        ASSERT_TRUE(m_painter.drawMagnified(
            viewId, { example.view, example.centre, axis, Magnifier::CrosshairColor, example.monitors, outline }));
        QImage composed;
        EXPECT_TRUE(waitFor(
            [&] {
                composed = pixelsOf(viewId, example.view);
                return composed == drawn;
            },
            2000));
        if (composed != drawn) {
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    differing += composed.pixel(x, y) != drawn.pixel(x, y);
            ADD_FAILURE() << differing << " pixels differ";
        }
        // Nothing drawn outside the view.
        if (example.view.x() > 0) {
            EXPECT_EQ(pixelsOf(viewId, QRect(0, 0, 1, 1)).pixel(0, 0), qRgb(255, 255, 255));
        }
    }

    const uint32_t black = screen->black_pixel;
    xcb_change_window_attributes(m_reader, screen->root, XCB_CW_BACK_PIXEL, &black);
    xcb_clear_area(m_reader, 0, screen->root, 0, 0, 0, 0);
    xcb_flush(m_reader);
}

TEST_F(X11WindowPainterTest, ComposedMagnifierRefusesWhatItCannotDraw)
{
    const auto window = m_window.winId();
    EXPECT_FALSE(m_painter.drawMagnified(
        0, { QRect(0, 0, 100, 100), QPoint(50, 50), PrecisionRules::MagnifiedAxis(21, 100, 1.0), 0xffff0000, {}, {} }));
    EXPECT_FALSE(m_painter.drawMagnified(window,
        { QRect(0, 0, 100, 90), QPoint(50, 50), PrecisionRules::MagnifiedAxis(21, 100, 1.0), 0xffff0000, {}, {} }));
    EXPECT_FALSE(m_painter.drawMagnified(
        window, { QRect(), QPoint(50, 50), PrecisionRules::MagnifiedAxis(21, 100, 1.0), 0xffff0000, {}, {} }));
    EXPECT_FALSE(m_painter.drawMagnified(window,
        { QRect(0, 0, 100, 100), QPoint(50, 50), PrecisionRules::MagnifiedAxis(0, 100, 1.0), 0xffff0000, {}, {} }));
}

} // namespace
