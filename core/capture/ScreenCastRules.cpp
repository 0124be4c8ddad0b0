/*
 * Places screen cast streams on the virtual screen and sorts their buffers, working only on plain
 * values and keeping no state. screenAreas yields the rectangles that the bounding, lookup, damage
 * and pointer functions take. bufferKind and cursorNews yield the two halves of a BatchEntry, from
 * which chooseFromBatch picks.
 */
#include "core/capture/ScreenCastRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ScreenCastRules {

namespace {

// `logical` in device pixels at the scale of `pixels` over `logicalSize`, held within FarthestOrigin.
int scaled(int logical, int pixels, std::optional<int> logicalSize)
{
    // Computed in double so the product cannot overflow an int; 1280 at 3840 pixels over 2560
    // logical gives 1920. The clamp comes before the rounding so that the result fits an int.
    double origin = logical;
    if (logicalSize && *logicalSize > 0 && pixels > 0)
        origin = origin * pixels / *logicalSize;
    const double farthest = FarthestOrigin;
    return static_cast<int>(std::lround(std::clamp(origin, -farthest, farthest)));
}

} // namespace

std::vector<Rect> screenAreas(std::span<const StreamPlacement> streams)
{
    std::vector<Rect> areas;
    areas.reserve(streams.size());
    for (const StreamPlacement& stream : streams) {
        // A negative frame size becomes an empty area instead of being dropped, so area i still
        // belongs to stream i.
        Rect area { 0, 0, std::max(stream.frameWidth, 0), std::max(stream.frameHeight, 0) };
        if (stream.position) {
            const std::optional<int> logicalWidth
                = stream.logicalSize ? std::optional<int>(stream.logicalSize->width) : std::nullopt;
            const std::optional<int> logicalHeight
                = stream.logicalSize ? std::optional<int>(stream.logicalSize->height) : std::nullopt;
            area.left = scaled(stream.position->x, stream.frameWidth, logicalWidth);
            area.top = scaled(stream.position->y, stream.frameHeight, logicalHeight);
        } else if (!areas.empty()) {
            area.left = areas.back().right();
        }
        areas.push_back(area);
    }
    return areas;
}

Rect boundingArea(std::span<const Rect> areas)
{
    bool any = false;
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::min();
    for (const Rect& area : areas) {
        // An empty area has an origin but no pixels, and would otherwise stretch the box towards
        // it.
        if (area.isEmpty())
            continue;
        any = true;
        left = std::min(left, area.left);
        top = std::min(top, area.top);
        right = std::max(right, area.right());
        bottom = std::max(bottom, area.bottom());
    }
    // With no area counted, the limits still hold their extreme start values and subtracting them
    // would overflow.
    return any ? Rect { left, top, right - left, bottom - top } : Rect {};
}

std::optional<std::size_t> areaAt(std::span<const Rect> areas, Point point)
{
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].contains(point))
            return i;
    }
    return std::nullopt;
}

std::int32_t lineBytes(const BufferChunk& chunk, int width)
{
    return chunk.stride != 0 ? chunk.stride : width * 4;
}

BufferKind bufferKind(const BufferChunk& chunk, int width, int height)
{
    if (!chunk.mapped || chunk.corrupted || chunk.size == 0 || width <= 0 || height <= 0)
        return BufferKind::CursorOnly;
    const std::int64_t stride = lineBytes(chunk, width);
    // This also turns away negative strides, which lineBytes passes through, so the size computed
    // next is positive.
    if (stride < static_cast<std::int64_t>(width) * 4)
        return BufferKind::CursorOnly;
    // The last line needs no padding: width 100, height 10 and stride 512 need 512 * 9 + 400 =
    // 5008 bytes, not 5120.
    const std::int64_t needed = stride * (height - 1) + static_cast<std::int64_t>(width) * 4;
    // The data must fit both the chunk's stated size and the mapped memory after the offset; the
    // sum is taken in 64 bits so that it cannot wrap.
    if (chunk.size < needed || static_cast<std::int64_t>(chunk.offset) + needed > chunk.memorySize)
        return BufferKind::CursorOnly;
    return BufferKind::Frame;
}

CursorNews cursorNews(const CursorMeta& meta, int frameWidth, int frameHeight)
{
    if (!meta.present)
        return CursorNews::Unchanged;
    if (meta.id == 0)
        return CursorNews::Gone;
    const Rect frame { 0, 0, frameWidth, frameHeight };
    return frame.contains(meta.position) ? CursorNews::Moved : CursorNews::Gone;
}

BatchChoice chooseFromBatch(std::span<const BatchEntry> batch)
{
    BatchChoice choice;
    // Later entries overwrite earlier ones, separately for frame and cursor. A frame with a move
    // followed by a cursor-only buffer with Gone gives frame 0 and cursor 1.
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (batch[i].kind == BufferKind::Frame)
            choice.frame = i;
        if (batch[i].cursor != CursorNews::Unchanged)
            choice.cursor = i;
    }
    return choice;
}

std::vector<Rect> damageOnScreen(const Rect& streamArea, std::span<const Rect> damageInFrame)
{
    const Rect frame { 0, 0, streamArea.width, streamArea.height };
    std::vector<Rect> damage;
    for (const Rect& rect : damageInFrame) {
        const Rect clipped = Chromapick::intersected(rect, frame);
        if (!clipped.isEmpty())
            damage.push_back(
                { clipped.left + streamArea.left, clipped.top + streamArea.top, clipped.width, clipped.height });
    }
    // Tests the input, not the result: rectangles that all fall outside the frame leave the damage
    // empty and do not count as the whole frame.
    if (damageInFrame.empty())
        damage.push_back(streamArea);
    return damage;
}

bool damageMeets(std::span<const Rect> damage, const Rect& watched)
{
    return std::any_of(damage.begin(), damage.end(),
        [&watched](const Rect& rect) { return !Chromapick::intersected(rect, watched).isEmpty(); });
}

const ScreenAccessText& screenAccessText(ScreenAccess access)
{
    for (const ScreenAccessText& text : ScreenAccessTexts) {
        if (text.access == access)
            return text;
    }
    // Each state has a row today; one added without a row would get the Live text, with no
    // headline.
    return ScreenAccessTexts[0];
}

// Needs no scaling, because screenAreas lays one frame pixel on one screen pixel.
Point pointerOnScreen(const Rect& streamArea, Point cursorInFrame)
{
    return { streamArea.left + cursorInFrame.x, streamArea.top + cursorInFrame.y };
}

} // namespace ScreenCastRules
