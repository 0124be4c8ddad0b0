#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>

#include <cstdint>

struct xcb_connection_t;

// Another client of a test display: paints the root window and opens windows, as other programs would.
class TestDisplayClient {
public:
    explicit TestDisplayClient(const QByteArray& displayName);
    ~TestDisplayClient();

    TestDisplayClient(const TestDisplayClient&) = delete;
    TestDisplayClient& operator=(const TestDisplayClient&) = delete;

    bool isConnected() const;
    // Fills `area` of the root with the nearest colour the default colormap has; returns once it is drawn.
    void fill(const QRect& area, QColor colour);
    // Maps a plain window that takes core pointer motion itself, as most programs' windows do.
    void openWindow(const QRect& area);
    // Waits until the server has handled every request sent so far.
    void sync();

private:
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint32_t m_colormap = 0;
    uint32_t m_gc = 0;
};
