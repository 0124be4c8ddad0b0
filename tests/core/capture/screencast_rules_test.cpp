/*
 * Tests the rules that turn a desktop's streams into screen pixels: where each stream lies, which
 * one a point belongs to, which buffers carry a picture, and what damage and cursor metadata mean.
 * Damage and pointer positions arrive relative to a frame, so both are moved by the origin of the
 * stream's area. Buffer kinds and cursor news meet in the batch rule, where one entry may supply
 * the picture and another the pointer.
 */
#include "core/capture/ScreenCastRules.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace ScreenCastRules;

// The scale is the frame's size over the logical size, and it multiplies the position too: 1280 /
// 640 = 2 puts a stream at logical 640 on pixel 1280. With no logical size, or a zero one that
// cannot be divided by, the position is used as it stands. Results keep the order of the streams,
// not their order on the desktop.
TEST(ScreenCastRules, StreamsLieWhereTheDesktopPlacesThemScaledToTheirPixels)
{
    struct Case {
        const char* name;
        std::vector<StreamPlacement> streams;
        std::vector<Rect> expected;
    };
    // A stream without a position starts at top 0 and at the right edge of the one before it, here
    // 800. Origins are clamped to FarthestOrigin in both directions, because 2147483000 times a
    // scale of 1280 does not fit a 32-bit int.
    const Case cases[] = {
        { "one monitor", { { Point { 0, 0 }, Size { 1280, 800 }, 1280, 800 } }, { { 0, 0, 1280, 800 } } },
        { "two side by side, the right one first",
            { { Point { 1920, 0 }, Size { 1280, 1024 }, 1280, 1024 },
                { Point { 0, 0 }, Size { 1920, 1080 }, 1920, 1080 } },
            { { 1920, 0, 1280, 1024 }, { 0, 0, 1920, 1080 } } },
        // A monitor at scale 2: its logical size is half its frames'; where it starts scales with it.
        { "scaled", { { Point { 640, 0 }, Size { 640, 400 }, 1280, 800 } }, { { 1280, 0, 1280, 800 } } },
        { "left of the origin", { { Point { -1024, -100 }, Size { 1024, 768 }, 1024, 768 } },
            { { -1024, -100, 1024, 768 } } },
        { "a position without a size", { { Point { 300, 20 }, std::nullopt, 800, 600 } }, { { 300, 20, 800, 600 } } },
        { "no positions: left to right",
            { { std::nullopt, std::nullopt, 800, 600 }, { std::nullopt, std::nullopt, 1024, 768 } },
            { { 0, 0, 800, 600 }, { 800, 0, 1024, 768 } } },
        { "a zero logical size is no scale", { { Point { 10, 10 }, Size { 0, 0 }, 100, 100 } },
            { { 10, 10, 100, 100 } } },
        // A desktop's absurd position: the edges of this stream and of the one placed after it stay in range.
        { "a position beyond any screen",
            { { Point { 2147483000, -2147483000 }, Size { 1, 1 }, 1280, 800 },
                { std::nullopt, std::nullopt, 1024, 768 } },
            { { FarthestOrigin, -FarthestOrigin, 1280, 800 }, { FarthestOrigin + 1280, 0, 1024, 768 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenAreas(c.streams), c.expected);
    }
}

TEST(ScreenCastRules, TheScreenHoldsEveryStreamAndAPointFindsItsStream)
{
    // The empty third area sits inside the second one, so the point 5,5 must answer index 1, not
    // 2. The bounding area spans 1920 + 1280 = 3200 columns and takes the greater height, 1080.
    const std::vector<Rect> areas { { 1920, 0, 1280, 1024 }, { 0, 0, 1920, 1080 }, { 5, 5, 0, 0 } };
    EXPECT_EQ(boundingArea(areas), (Rect { 0, 0, 3200, 1080 }));
    EXPECT_EQ(boundingArea({}), Rect {});
    struct Case {
        Point point;
        std::optional<std::size_t> expected;
    };
    // Right and bottom edges are exclusive: column 1919 is the last of the area at 0, and 1920
    // already belongs to its neighbour, so adjoining areas do not both claim a point.
    const Case cases[] = {
        { { 0, 0 }, 1 }, { { 1919, 1079 }, 1 }, { { 1920, 0 }, 0 }, { { 3199, 1023 }, 0 },
        { { 3199, 1024 }, std::nullopt }, // below the smaller monitor
        { { 3200, 0 }, std::nullopt }, { { -1, 0 }, std::nullopt }, { { 5, 5 }, 1 }, // an empty area holds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(areaAt(areas, c.point), c.expected);
    }
}

TEST(ScreenCastRules, DamageLiesOnTheScreenAndOnlyDamageOverTheWatchedAreaCounts)
{
    const Rect stream { 1920, 0, 1280, 1024 };
    struct Case {
        const char* name;
        std::vector<Rect> inFrame;
        std::vector<Rect> expected;
    };
    // An empty list and a list clipped to nothing differ: the first means the damage is unknown
    // and yields the whole stream, the second yields no damage. Clipping cuts columns 1270 to 1290
    // at 1280, leaving 10, which then start at 1920 + 1270 = 3190.
    const Case cases[] = {
        { "moved to the stream", { { 10, 20, 30, 40 } }, { { 1930, 20, 30, 40 } } },
        { "clipped to the frame", { { 1270, -5, 20, 10 } }, { { 3190, 0, 10, 5 } } },
        { "outside the frame: nothing", { { 1280, 0, 5, 5 } }, {} },
        { "not told: the whole frame", {}, { stream } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(damageOnScreen(stream, c.inFrame), c.expected);
    }
    // The first damage covers columns 100 to 109, so an area starting at 110 misses it; 41 columns
    // from 460 end on 500 and touch the second.
    const std::vector<Rect> damage { { 100, 100, 10, 10 }, { 500, 0, 1, 1 } };
    EXPECT_TRUE(damageMeets(damage, { 105, 105, 42, 42 }));
    EXPECT_TRUE(damageMeets(damage, { 460, -41, 41, 42 })); // its last pixel is the damaged one
    EXPECT_FALSE(damageMeets(damage, { 110, 100, 42, 42 })); // right beside it
    EXPECT_FALSE(damageMeets(damage, { 0, 0, 0, 0 }));
    EXPECT_FALSE(damageMeets({}, { 0, 0, 640, 480 }));
}

TEST(ScreenCastRules, OnlyACompleteUncorruptedChunkIsAFrame)
{
    struct Case {
        const char* name;
        BufferChunk chunk;
        BufferKind expected;
    };
    // 50 lines of 100 pixels at 4 bytes each make 20000 bytes, and a packed line is 400.
    constexpr std::uint32_t Whole = 100 * 50 * 4;
    // The last line may leave out its padding, so a stride of 512 needs 512 * 49 + 400 = 25488
    // bytes, not 25600. Offset and size together must fit the memory: 16 + 20000 fails against
    // 20000 and passes against 20016.
    const Case cases[] = {
        { "complete", { true, 0, Whole, 400, false, Whole }, BufferKind::Frame },
        { "stride 0 means packed", { true, 0, Whole, 0, false, Whole }, BufferKind::Frame },
        { "padded lines, the last one short", { true, 0, 512 * 49 + 400, 512, false, 512 * 50 }, BufferKind::Frame },
        { "not mapped", { false, 0, Whole, 400, false, Whole }, BufferKind::CursorOnly },
        { "empty chunk: cursor only", { true, 0, 0, 400, false, Whole }, BufferKind::CursorOnly },
        { "corrupted", { true, 0, Whole, 400, true, Whole }, BufferKind::CursorOnly },
        { "one byte short", { true, 0, Whole - 1, 400, false, Whole }, BufferKind::CursorOnly },
        { "stride shorter than a line", { true, 0, Whole, 396, false, Whole }, BufferKind::CursorOnly },
        { "negative stride", { true, 0, Whole, -400, false, Whole }, BufferKind::CursorOnly },
        { "offset past the memory", { true, 16, Whole, 400, false, Whole }, BufferKind::CursorOnly },
        { "offset inside the memory", { true, 16, Whole, 400, false, Whole + 16 }, BufferKind::Frame },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bufferKind(c.chunk, 100, 50), c.expected);
    }
    EXPECT_EQ(bufferKind({ true, 0, Whole, 400, false, Whole }, 0, 50), BufferKind::CursorOnly);
}

TEST(ScreenCastRules, CursorMetadataMovesOrLosesThePointerOrSaysNothing)
{
    struct Case {
        const char* name;
        CursorMeta meta;
        CursorNews expected;
    };
    // The checks have an order: absent metadata means Unchanged even with a usable id and
    // position, and id 0 means Gone even with a position inside the 100 x 50 frame.
    const Case cases[] = {
        { "no metadata", { false, 7, { 10, 10 } }, CursorNews::Unchanged },
        { "inside", { true, 7, { 10, 10 } }, CursorNews::Moved },
        { "last pixel", { true, 7, { 99, 49 } }, CursorNews::Moved },
        { "id 0: not over this stream", { true, 0, { 10, 10 } }, CursorNews::Gone },
        { "right of the frame", { true, 7, { 100, 10 } }, CursorNews::Gone },
        { "above the frame", { true, 7, { 10, -1 } }, CursorNews::Gone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cursorNews(c.meta, 100, 50), c.expected);
    }
    EXPECT_EQ(pointerOnScreen({ 1920, 10, 1280, 1024 }, { 5, 7 }), (Point { 1925, 17 }));
}

TEST(ScreenCastRules, ABatchReadsItsNewestFrameAndItsNewestCursorNews)
{
    using K = BufferKind;
    using C = CursorNews;
    // Both results are indexes into the batch and are chosen independently. Entries whose cursor
    // is Unchanged are passed over, so the pointer may come from an older buffer than the picture;
    // Gone is news like Moved.
    struct Case {
        const char* name;
        std::vector<BatchEntry> batch;
        std::optional<std::size_t> frame;
        std::optional<std::size_t> cursor;
    };
    const Case cases[] = {
        { "empty", {}, std::nullopt, std::nullopt },
        { "cursor-only buffers keep the frame", { { K::CursorOnly, C::Moved }, { K::CursorOnly, C::Moved } },
            std::nullopt, 1 },
        { "a frame, then a cursor move", { { K::Frame, C::Unchanged }, { K::CursorOnly, C::Moved } }, 0, 1 },
        { "two frames, the newer cursor unchanged", { { K::Frame, C::Moved }, { K::Frame, C::Unchanged } }, 1, 0 },
        { "the pointer left last", { { K::CursorOnly, C::Moved }, { K::CursorOnly, C::Gone } }, std::nullopt, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchChoice choice = chooseFromBatch(c.batch);
        EXPECT_EQ(choice.frame, c.frame);
        EXPECT_EQ(choice.cursor, c.cursor);
    }
}

} // namespace
