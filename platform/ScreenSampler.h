#pragma once

#include "core/capture/ScreenCastRules.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// Reads the screen for the live sampler: the pointer position and blocks of pixels, both in device
// pixels of the whole virtual screen (all monitors), independent of Qt's scaling.
class ScreenSampler {
public:
    virtual ~ScreenSampler() = default;

    // Pointer position; nullopt when it cannot be read.
    virtual std::optional<QPoint> pointerPosition() = 0;

    // The pixels of `area` as a QImage::Format_RGB32 image of area.size(); pixels outside every
    // screen are black. A null image when the area cannot be read at all.
    virtual QImage grab(const QRect& area) = 0;

    struct PointerSample {
        std::optional<QPoint> pointer; // nullopt: the pointer cannot be read, and `square` is null
        QImage square; // the pixels of SampleArea(*pointer, radius), as grab() gives them
        // Nothing was sampled, to keep to one read of the screen a frame: the look of the takeChanges() just
        // before read around where the pointer was not. The next takeChanges() answers true, and the sample
        // after it is taken; `pointer` is nullopt.
        bool putOff = false;
    };

    // The square of side 2 * radius whose pixel at offset (radius, radius) is `point`; the pixel itself
    // when radius is 0.
    static QRect SampleArea(QPoint point, int radius)
    {
        return radius > 0 ? QRect(point - QPoint(radius, radius), QSize(2 * radius, 2 * radius))
                          : QRect(point, QSize(1, 1));
    }

    // The pointer position and the pixels around it. This default reads one after the other; an
    // implementation may overlap the two reads.
    virtual PointerSample sampleAtPointer(int radius)
    {
        PointerSample sample { pointerPosition(), QImage() };
        if (sample.pointer)
            sample.square = grab(SampleArea(*sample.pointer, radius));
        return sample;
    }

    // True when a sample may differ from the last one: the pointer moved, or something was drawn that meets
    // `watched` (what the caller shows of the screen around the pointer as of the last sample) since the
    // previous call. An implementation may look instead, comparing the pointer and the pixels the last sample
    // read, while the caller asks on its own ticks (listening off): a caller that shows more than it read
    // redraws that on its ticks. Implementations without change events always answer true.
    virtual bool takeChanges(const QRect& watched) = 0;

    // Sets who is told, from the event loop, that something arrived that may make the next takeChanges()
    // (with the area of the last call) answer true, while listening is on (listenForChanges); a pointer
    // moved over another client's window is the exception: only takeChanges() itself finds that out.
    // Returns false when the implementation cannot tell, and then never calls back: the caller has to keep
    // asking.
    virtual bool setChangeListener(std::function<void()> listener)
    {
        (void)listener;
        return false;
    }

    // On: the listener is called once, for the first batch of events that holds a change, and listening
    // then ends by itself. Off (the default; for as long as the caller asks takeChanges() on its own
    // ticks): nothing wakes the caller, and what arrives waits for the next takeChanges(). One change is
    // thus heard once, however many events it raises. Turning it on may read the screen once, for what changed before
    // the events were selected.
    virtual void listenForChanges(bool on) { (void)on; }

    // Moves the pointer by (dx, dy) device pixels, held at the screen's edges, on the connection the samples are
    // read on, so that the next sample sees it moved. An implementation that cannot move it does nothing.
    virtual void movePointerBy(int dx, int dy)
    {
        (void)dx;
        (void)dy;
    }

    // The refresh rate of the screen (monitor) under the pointer, in Hz; 60 when it is not known.
    virtual double refreshRate() { return 60.0; }

    // Size of the virtual screen in device pixels.
    virtual QRect screenGeometry() = 0;

    // The areas of the monitors, in the coordinates of screenGeometry(): pixels of the virtual screen outside
    // all of them are on no screen, and a read gives them black. The default: the whole virtual screen.
    virtual std::vector<QRect> monitorAreas() { return { screenGeometry() }; }

    // Whether the screen can be read now and, when not, why (a sentence from the desktop, may be empty). The
    // X11 screen always can; a Wayland session's screen cast needs the user's consent and may end.
    struct Access {
        ScreenCastRules::ScreenAccess state = ScreenCastRules::ScreenAccess::Live;
        std::string detail;
    };
    virtual Access access() const { return {}; }
    // Asks the desktop again after a refusal or an end; nothing while live or waiting.
    virtual void askForAccess() { }
    // Who is told, from the event loop, that access() changed.
    virtual void setAccessListener(std::function<void()> listener) { (void)listener; }

    // True when the pixels are those of the display our windows are on (X11, not a screen cast), so that the
    // display itself may compose views of them.
    virtual bool isDisplayScreen() const { return true; }
};

} // namespace Platform
