#pragma once

#include "core/util/Rect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The rules of reading the screen from a desktop's screen cast (one video stream per monitor) that need no
// stream: where each stream's pixels lie on the virtual screen, what a buffer holds, which buffer of a batch
// counts, and where the pointer is.
namespace ScreenCastRules {

using Chromapick::Point;
using Chromapick::Rect;
using Chromapick::Size;

// A monitor's stream as the desktop describes it: its place and size in the desktop's logical coordinates
// (nullopt where the desktop gives none), and the size of its frames in pixels.
struct StreamPlacement {
    std::optional<Point> position;
    std::optional<Size> logicalSize;
    int frameWidth = 0;
    int frameHeight = 0;
};

// Where each stream's frames lie on the virtual screen, in device pixels, one pixel of a frame to one of
// the screen: a stream's origin is its logical position times its scale (frame size over logical size, 1
// where the size is not given), held within FarthestOrigin of 0 so that no edge overflows. A stream without a
// position goes right of the one before it, at the top.
std::vector<Rect> screenAreas(std::span<const StreamPlacement> streams);
inline constexpr int FarthestOrigin = 1 << 24;

// The smallest rectangle holding every area; empty for none.
Rect boundingArea(std::span<const Rect> areas);

// The index of the first area that holds `point`, nullopt when none does.
std::optional<std::size_t> areaAt(std::span<const Rect> areas, Point point);

// What one buffer brings. A frame has pixels: memory, a chunk that is not marked corrupted and is large
// enough for `height` lines of `stride` bytes (0: 4 bytes a pixel) of which the last needs `width` pixels
// only. Anything else carries at most the cursor: the last frame stays the screen.
enum class BufferKind { Frame, CursorOnly };

struct BufferChunk {
    bool mapped = false; // the buffer's memory is in our address space
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::int32_t stride = 0;
    bool corrupted = false;
    std::uint32_t memorySize = 0; // the mapped size of the buffer's data
};
BufferKind bufferKind(const BufferChunk& chunk, int width, int height);

// The line length in bytes that a frame chunk uses (its stride, 4 bytes a pixel when 0).
std::int32_t lineBytes(const BufferChunk& chunk, int width);

// What a buffer's cursor metadata says of the pointer over its stream. No metadata (or one too small to
// read) says nothing; an id of 0 is the desktop's "no pointer over this stream"; a position outside the
// frame, too. The position is the pointer's hot spot in frame pixels.
struct CursorMeta {
    bool present = false;
    std::uint32_t id = 0;
    Point position;
};
enum class CursorNews { Unchanged, Moved, Gone };
CursorNews cursorNews(const CursorMeta& meta, int frameWidth, int frameHeight);

// A batch of buffers that waited together: the newest frame is the only one worth reading (the older ones
// go back at once), and the newest cursor news (Moved or Gone) wins.
struct BatchChoice {
    std::optional<std::size_t> frame; // index of the newest Frame
    std::optional<std::size_t> cursor; // index of the newest buffer with cursor news
};
struct BatchEntry {
    BufferKind kind = BufferKind::CursorOnly;
    CursorNews cursor = CursorNews::Unchanged;
};
BatchChoice chooseFromBatch(std::span<const BatchEntry> batch);

// What a frame's damage metadata (the rectangles drawn since the frame before, in frame pixels) covers on the
// virtual screen: each rectangle clipped to the frame and moved to the stream's area. No rectangle (no
// metadata, or none valid) stands for the whole frame.
std::vector<Rect> damageOnScreen(const Rect& streamArea, std::span<const Rect> damageInFrame);

// True when some of `damage` meets `watched` (the area the last sample read).
bool damageMeets(std::span<const Rect> damage, const Rect& watched);

// Whether the live view can read the screen: at once on X11; under Wayland only once the desktop's screen cast
// runs, which the user grants (or has granted before) and the desktop may end.
enum class ScreenAccess {
    Live,
    Waiting, // asked; the desktop's dialog or the first frame has not come yet
    Unanswered, // asked a while ago and the desktop has not answered: its dialog may be hidden, or it hangs
    NoPicture, // the desktop granted the screen cast a while ago and has sent no frame since
    Refused, // the user said no
    Unavailable, // no portal, no screen cast there, no pointer position from it
    Ended, // the desktop revoked it, PipeWire went away
};

// What the live view shows for each state but Live, and whether a click may ask again.
struct ScreenAccessText {
    ScreenAccess access;
    const char* headline; // UTF-8
    bool canAskAgain;
};
inline constexpr ScreenAccessText ScreenAccessTexts[] = {
    { ScreenAccess::Live, "", false },
    { ScreenAccess::Waiting, "正在请求屏幕共享", false },
    { ScreenAccess::Unanswered, "桌面未回应屏幕共享请求", true },
    { ScreenAccess::NoPicture, "桌面未发送屏幕画面", true },
    { ScreenAccess::Refused, "屏幕共享被拒绝", true },
    { ScreenAccess::Unavailable, "无法读取屏幕", true },
    { ScreenAccess::Ended, "屏幕共享已结束", true },
};
const ScreenAccessText& screenAccessText(ScreenAccess access);

// The line under the headline where a click asks again.
inline constexpr const char* AskAgainText = "单击此处重新请求";

// What the notice says, before the headline, after a capture that took nothing because the screen cannot be read.
inline constexpr const char* NothingCapturedText = "未取色：";

// The pointer on the virtual screen, where a stream's cursor lies in its frame pixels.
Point pointerOnScreen(const Rect& streamArea, Point cursorInFrame);

} // namespace ScreenCastRules
