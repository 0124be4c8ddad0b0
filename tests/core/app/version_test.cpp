/*
 * Checks that the build number is the integer after the last point of a version text, or the whole
 * text when it has no point, and that anything else there raises ConvertError.
 */
#include "core/program/Version.h"
#include "core/util/ConvertError.h"

#include <gtest/gtest.h>

using Version::GetBuildNumber;

TEST(Version, BuildVersionTextIsTheBuildsVersion)
{
    // The expected text is a literal, so it has to be edited together with the build's version.
    EXPECT_EQ(Version::BuildVersionText(), "1.4.6.133");
    EXPECT_EQ(GetBuildNumber(Version::BuildVersionText()), 133);
}

TEST(Version, BuildNumberIsTheNumberAfterTheLastPoint)
{
    struct Case {
        const char* text;
        int number;
    };
    // Leading zeros stay decimal: 0133 is 133, not octal 91.
    const Case cases[] = {
        { "1.4.6.133", 133 },
        { "2.0", 0 },
        { "17", 17 },
        { "1.2.-3", -3 },
        { ".5", 5 },
        { "1.4.6.0133", 133 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetBuildNumber(c.text), c.number);
    }
}

TEST(Version, BuildNumberRejectsWhatIsNoInteger)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The message quotes just the part after the last point. A number too large for int is
    // refused, not wrapped.
    const Case cases[] = {
        { "", "'' is not a valid integer value" },
        { "1.4.6.", "'' is not a valid integer value" },
        { "1.4.6.133a", "'133a' is not a valid integer value" },
        { "1.4.6.1 33", "'1 33' is not a valid integer value" },
        { "beta", "'beta' is not a valid integer value" },
        { "1.99999999999", "'99999999999' is not a valid integer value" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            GetBuildNumber(c.text);
            // Reached when nothing was thrown; without it a wrongly accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const Chromapick::ConvertError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}
