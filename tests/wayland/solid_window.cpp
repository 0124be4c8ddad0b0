// A frameless window of one colour (or two: the right half of the second), for the Wayland session tests: on the
// wayland platform it asks to be maximized (a Wayland client cannot place itself), on xcb it takes the asked rectangle
// and stays on top (the desktop puts a window that appears without a user's action beneath the focused one). It prints
// "exposed WIDTH HEIGHT" once its first frame is drawn and runs until it is ended.
//   solid_window '#RRGGBB' [--right '#RRGGBB'] (--maximized | --at X,Y,WIDTH,HEIGHT)
#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QRect>
#include <QStringList>

#include <cstdio>

namespace {

class SolidWindow : public QRasterWindow {
public:
    SolidWindow(QColor colour, QColor right)
        : m_colour(colour)
        , m_right(right)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), m_right);
        if (!m_reported) {
            m_reported = true;
            std::printf("exposed %d %d\n", width(), height());
            std::fflush(stdout);
        }
    }

private:
    QColor m_colour;
    QColor m_right;
    bool m_reported = false;
};

int usage()
{
    std::fprintf(stderr, "usage: solid_window '#RRGGBB' [--right '#RRGGBB'] (--maximized | --at X,Y,WIDTH,HEIGHT)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3)
        return usage();
    const QColor colour = QColor::fromString(arguments.at(1));
    QColor right = colour;
    if (arguments.size() >= 5 && arguments.at(2) == QStringLiteral("--right")) {
        right = QColor::fromString(arguments.at(3));
        arguments.remove(2, 2);
    }
    if (!colour.isValid() || !right.isValid())
        return usage();

    SolidWindow window(colour, right);
    window.setFlag(Qt::FramelessWindowHint);
    window.setTitle(QStringLiteral("solid ") + colour.name());
    if (arguments.at(2) == QStringLiteral("--maximized")) {
        window.showMaximized();
    } else if (arguments.at(2) == QStringLiteral("--at") && arguments.size() == 4) {
        const QStringList parts = arguments.at(3).split(QLatin1Char(','));
        if (parts.size() != 4)
            return usage();
        window.setFlag(Qt::WindowStaysOnTopHint);
        window.setGeometry(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt());
        window.show();
    } else {
        return usage();
    }
    return QGuiApplication::exec();
}
