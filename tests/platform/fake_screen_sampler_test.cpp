/*
 * Checks the fake screen sampler against an image, pointer and fills that the test sets itself:
 * what a grab returns inside and outside the screen, and that a change is reported by one
 * takeChanges call and not the next.
 */
#include "platform/fakes/FakeScreenSampler.h"

#include <gtest/gtest.h>

using Platform::FakeScreenSampler;

namespace {

TEST(FakeScreenSampler, GrabCopiesTheScreenAndIsBlackOutside)
{
    FakeScreenSampler sampler;
    QImage screen(4, 3, QImage::Format_RGB32);
    screen.fill(qRgb(255, 128, 0));
    sampler.setScreen(screen);
    // Covers x -1 to 1 and y 2 to 3 of a 4x3 screen, so only its pixels (1, 0) and (2, 0) lie
    // inside.
    const QImage image = sampler.grab(QRect(-1, 2, 3, 2));
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 128, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 128, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(sampler.screenGeometry(), QRect(0, 0, 4, 3));
    sampler.setReadable(false);
    EXPECT_TRUE(sampler.grab(QRect(0, 0, 1, 1)).isNull());
    // The grab that returned a null image counts too.
    EXPECT_EQ(sampler.grabCount(), 2);
}

TEST(FakeScreenSampler, ReportsChangesOnceEach)
{
    FakeScreenSampler sampler;
    const QRect watched(0, 0, 42, 42);
    // The first call reports a change before anything was set.
    EXPECT_TRUE(sampler.takeChanges(watched));
    EXPECT_FALSE(sampler.takeChanges(watched));
    sampler.setPointer(QPoint(5, 6));
    EXPECT_TRUE(sampler.takeChanges(watched));
    EXPECT_FALSE(sampler.takeChanges(watched));
    sampler.fill(QRect(1, 1, 2, 2), qRgb(1, 2, 3));
    EXPECT_TRUE(sampler.takeChanges(watched));
    EXPECT_EQ(sampler.pointerPosition(), std::optional<QPoint>(QPoint(5, 6)));
    EXPECT_EQ(sampler.pointerQueryCount(), 1);
    EXPECT_EQ(sampler.lastWatched(), watched);
}

} // namespace
