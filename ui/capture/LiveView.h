#pragma once

#include "core/capture/SamplerRules.h"
#include "core/color/ExColor.h"
#include "core/color/VisionSimulation.h"
#include "core/program/PickerValues.h"
#include "platform/WindowPainter.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Platform {
class ScreenSampler;
} // namespace Platform
class LiveLabel;
class PictureBox;
class SamplingScheduler;
class SwatchDrag;

// The main window's live view: the sampling step SampleAtCursor with its magnifier, swatches and labels,
// the ticks that run it while the hotkey method is chosen, and the swatch drag, which runs it on the
// dragged swatch and reports the capture on release.
class LiveView : public QObject {
    Q_OBJECT

public:
    static constexpr int SwatchCount = 9;

    struct Controls {
        PictureBox* img_zoom;
        LiveLabel* lab_rgb;
        LiveLabel* lab_xy;
        std::array<PictureBox*, SwatchCount> swatches; // img1..img9
    };
    // What the view asks of the picker's state besides its plain values: the capture method, the notation
    // index (-1: none), and where a sample's text goes (the captured text, which lab_rgb shows).
    struct Choices {
        std::function<CaptureMethod()> captureMethod;
        std::function<int()> notation;
        std::function<void(const QString&)> setCapturedText;
    };

    // The services, the controls and `values` (the picker's values it reads and writes: CurRed, CurGreen,
    // CurBlue, HotkeySwatch, DragSwatch, the zoom) outlive the view. Its tick timer is its child "TimeGetcolor".
    LiveView(Platform::ScreenSampler& screen, Platform::WindowPainter& painter, const Controls& controls,
        PickerValues& values, Choices choices, QObject* parent);
    ~LiveView() override;

    // Starts the ticks.
    void start();
    // One tick: a due tick samples swatch HotkeySwatch in the hotkey method.
    void tick();
    // Makes the next tick sample even when the screen saw no change.
    void markSampleDue();
    // Samples at once, for a hotkey capture: it must not take a value up to a frame old. False when the screen
    // cannot be read now (under Wayland: before the desktop's consent or after its end).
    bool sampleNow();
    // Before a capture at the pointer: samples at once when `sampleFirst`. False when the screen cannot be read
    // now, so that nothing stale is captured; the user then hears the system beep and the magnifier's notice
    // says that nothing was captured and why, and a line on stderr says so for the logs.
    bool prepareCapture(bool sampleFirst);
    // On: the ticks follow the pointer in the drag method too, as in the pick mode.
    void setFollowing(bool on);

    // Reads the screen under the pointer into swatch n (1..9), the magnifier, CurRed, CurGreen, CurBlue,
    // the captured text and lab_xy. Gives the area read, or nullopt when the pointer could not be read. Never throws.
    std::optional<QRect> SampleAtCursor(int n);
    // Empties the magnifier (its frame shows white).
    void clearMagnifier();
    // Shows in the magnifier why the screen cannot be read (the reason in its tooltip), or, once it can, takes
    // samples again. A click on the magnifier then asks the desktop again.
    void showScreenAccess();
    // Takes the zoom of a zoom item's Tag (1: 3x, 2: 9x, 3: none); the magnifier is cleared when none.
    void applyZoomTag(int tag);
    // Takes the pictures away from the nine swatches: the grid picture beneath shows.
    void clearSwatches();
    // Paints swatch n (1..9), as the chosen vision sees the colour.
    void paintSwatch(int n, QRgb color);

    // How the magnifier and the swatches show colours from now on; the values and captures stay real.
    void setVision(VisionSimulation::VisionKind vision);
    VisionSimulation::VisionKind vision() const { return m_vision; }

public Q_SLOTS:
    // "调色盘取随机色": each swatch a random colour, each component 0..254.
    void N3Click();

Q_SIGNALS:
    // A drag ended in the drag method: the last sample is the capture.
    void dragCaptured();
    // A sample read this colour under the pointer (CurRed, CurGreen, CurBlue).
    void colorSampled(ExColor::TColor color);

private Q_SLOTS:
    void img1MouseDown(int swatch, Qt::MouseButton Button);
    void img1MouseMove(int swatch);
    void img1MouseUp(int swatch, Qt::MouseButton Button);

private:
    // Whether the display composes the magnifier of this frame from the screen itself; a sample then reads
    // only the averaged square.
    bool composesMagnifier(SamplerRules::Zoom zoom) const;
    // Has the display compose the magnifier of `radius` around `pointer`, the averaged square of `side`
    // outlined; false when it cannot, and then it is not asked again.
    bool composeMagnifier(QPoint pointer, int radius, int side);
    struct Composed {
        QPoint pointer;
        int radius;
        int side;
    };
    bool drawComposed(const Composed& view);
    // What an idle tick draws: the composed magnifier again, since the screen around a still pointer may
    // change; `resting`: it has reached the display on return.
    void redrawComposedMagnifier(bool resting);
    // The magnifier's own picture of `radius` around the pointer, the pixel at `centre` of `square`; the
    // square of side `side` (odd) around it outlined when wider than 1.
    void DrawMagnifier(const QImage& square, QPoint centre, int radius, int side);
    // The mean of the square of side `side` around `pointer` that is on the screen, read from `square` (the
    // pixels of `area`).
    ExColor::TColor averageColor(const QImage& square, const QRect& area, QPoint pointer, int side);
    // The notice of a screen that cannot be read, `firstLine` above the headline's reason to ask again.
    void drawAccessNotice(const QString& firstLine);
    // The sign of a capture that took nothing: the beep, the notice, the line on stderr.
    void refuseCapture();
    bool eventFilter(QObject* watched, QEvent* event) override;
    PictureBox* swatch(int n) const;
    bool dragMethod() const;

    Platform::ScreenSampler& m_screen;
    Platform::WindowPainter& m_painter;
    Controls m_controls;
    PickerValues& m_state;
    Choices m_choices;
    SamplingScheduler* m_sampling;
    SwatchDrag* m_swatchDrag;
    QImage m_magnifiedSquare; // the square the magnifier shows now, real colours
    bool m_magnifierComposed = false; // the display drew it, not the magnifier's own picture
    bool m_compositionRefused = false; // the display could not compose it: the picture is drawn
    Composed m_composed {}; // what the display composed last
    std::vector<QRect> m_monitors; // the screen's monitors at the last sample
    // The outline of the averaged square drawn over the composed view, for this side, radius and view.
    std::vector<Platform::WindowPainter::ViewFill> m_outline;
    int m_outlinedSide = 1;
    int m_outlinedRadius = 0;
    QSize m_outlinedView;
    VisionSimulation::VisionKind m_vision = VisionSimulation::VisionKind::Normal;
    std::array<std::optional<QRgb>, SwatchCount> m_swatchColors; // the real colour of each painted swatch
    QHash<QRgb, QRgb> m_seenColors; // real to seen colours of the magnifier, for m_vision
    int m_magnifiedSide = 1; // the side of the averaged square it outlines
    bool m_dragCursorShown = false;
    bool m_accessNoticeShown = false; // the magnifier shows why the screen cannot be read
    bool m_following = false;
};
