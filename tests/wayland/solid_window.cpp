// A frameless window of one colour, for the Wayland session tests: on the wayland platform it asks to be
// maximized (a Wayland client cannot place itself), on xcb it takes the asked rectangle and stays on top (the
// desktop puts a window that appears without a user's action beneath the focused one). It prints
// "exposed WIDTH HEIGHT" once its first frame is drawn and runs until it is ended.
//   solid_window '#RRGGBB' (--maximized | --at X,Y,WIDTH,HEIGHT)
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
    explicit SolidWindow(QColor colour)
        : m_colour(colour)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
        if (!m_reported) {
            m_reported = true;
            std::printf("exposed %d %d\n", width(), height());
            std::fflush(stdout);
        }
    }

private:
    QColor m_colour;
    bool m_reported = false;
};

int usage()
{
    std::fprintf(stderr, "usage: solid_window '#RRGGBB' (--maximized | --at X,Y,WIDTH,HEIGHT)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3)
        return usage();
    const QColor colour = QColor::fromString(arguments.at(1));
    if (!colour.isValid())
        return usage();

    SolidWindow window(colour);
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
