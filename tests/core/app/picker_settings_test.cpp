/*
 * Checks how the picker's settings are read from an ini file and written back. Loading is judged
 * by the values returned, storing mostly by the exact bytes on disk, which also shows that other
 * lines survive and that a store reaches the file without a separate save. Each test has its own
 * temporary folder, and fileWith() puts the starting text there before opening it.
 */
#include "core/settings/PickerSettings.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

class PickerSettingsTest : public ::testing::Test {
protected:
    Chromapick::IniFile fileWith(const std::string& bytes) const
    {
        TestSupport::WriteBytes(m_path, bytes);
        return Chromapick::IniFile(m_path);
    }

    // Has to be declared before m_path, which is built from it: members are initialised in the
    // order of declaration.
    TestSupport::TemporaryFolder m_folder { "picker_settings_test" };
    const std::string m_path = (m_folder.path() / "Chromapick.ini").string();
};

TEST_F(PickerSettingsTest, LoadsStoredValuesAndDefaultsForMissingOrBadOnes)
{
    struct Case {
        const char* name;
        const char* file;
        PickerSettings::Values expected;
    };
    // Section and key names match in any case, and 0x20 is read as 32. A number that cannot be
    // read falls back to its default, while ComboxIndex=9 is passed on unchecked. An empty or
    // nonsensical hotkey is likewise returned as it stands; only a missing one becomes Alt+C.
    const Case cases[] = {
        { "no file", nullptr, { 255, 280, true, 0, "Alt+C" } },
        { "every value", "[Form]\nLeft=0x20\nTop=-7\n[Options]\nMethod=0\nComboxIndex=3\nHotkey=Shift+Ctrl+F2\n",
            { 32, -7, false, 3, "Shift+Ctrl+F2" } },
        { "bad and odd values", "[form]\nleft=abc\nTop=\n[OPTIONS]\nMethod=abc\nComboxIndex=9\nHotkey=\n",
            { 255, 280, true, 9, "" } },
        { "two counts as true", "[Options]\nMethod=2\nHotkey=Nonsense\n", { 255, 280, true, 0, "Nonsense" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Chromapick::IniFile file = c.file ? fileWith(c.file) : Chromapick::IniFile(m_path + ".missing");
        EXPECT_EQ(PickerSettings::load(file), c.expected);
    }
}

TEST_F(PickerSettingsTest, CloseStoresPositionMethodAndNotationButNotTheHotkey)
{
    Chromapick::IniFile file(m_path);
    // The hotkey passed in must not appear in the file; it is written only by storeHotkey() below.
    PickerSettings::storeOnClose(file, { 300, -4, false, -1, "Ctrl+K" });
    EXPECT_EQ(TestSupport::ReadBytes(m_path), "[Form]\nLeft=300\nTop=-4\n\n[Options]\nMethod=0\nComboxIndex=-1\n");

    PickerSettings::storeHotkey(file, "Ctrl+K");
    EXPECT_EQ(PickerSettings::load(file), (PickerSettings::Values { 300, -4, false, -1, "Ctrl+K" }));
}

TEST_F(PickerSettingsTest, StoringKeepsTheOtherLinesOfTheFile)
{
    Chromapick::IniFile file = fileWith("; mine\n[Options]\nHotkey=Alt+Q\nOther=1\n[Form]\nLeft=1\n");
    // Default values are written out too. Missing keys go to the end of their section, here after
    // Other=1, and Left is changed in place.
    PickerSettings::storeOnClose(file, {});
    EXPECT_EQ(TestSupport::ReadBytes(m_path),
        "; mine\n[Options]\nHotkey=Alt+Q\nOther=1\nMethod=1\nComboxIndex=0\n[Form]\nLeft=255\nTop=280\n");
}

TEST_F(PickerSettingsTest, PrecisionIsReadFromItsOwnSectionAndStoredThere)
{
    struct Case {
        const char* name;
        const char* file;
        PickerSettings::Precision expected;
    };
    // The pair is average, then zoom level. Unlike ComboxIndex, a number that is not among the
    // permitted ones (4 and 5 here) gives way to the default, 1 or 3.
    const Case cases[] = {
        { "none stored", "[Options]\nMethod=0\n", { 1, 3 } },
        { "both stored", "[precision]\naverage=31\nZoomLevel=0x20\n", { 31, 32 } },
        { "off the tables", "[Precision]\nAverage=4\nZoomLevel=5\n", { 1, 3 } },
        { "unreadable", "[Precision]\nAverage=abc\nZoomLevel=\n", { 1, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PickerSettings::loadPrecision(fileWith(c.file)), c.expected);
    }

    Chromapick::IniFile file = fileWith("[Options]\nHotkey=Alt+Q\n");
    PickerSettings::storePrecision(file, { 9, 16 });
    EXPECT_EQ(TestSupport::ReadBytes(m_path), "[Options]\nHotkey=Alt+Q\n\n[Precision]\nAverage=9\nZoomLevel=16\n");
    EXPECT_EQ(PickerSettings::loadPrecision(file), (PickerSettings::Precision { 9, 16 }));
    EXPECT_EQ(PickerSettings::load(file).hotkeyText, "Alt+Q");
}

TEST_F(PickerSettingsTest, TheScreenCastTokenIsReplacedByTheNextAndRefusesALineBreak)
{
    Chromapick::IniFile file = fileWith("[Form]\nLeft=3\n");
    EXPECT_EQ(PickerSettings::loadScreenCastToken(file), "");
    PickerSettings::storeScreenCastToken(file, "5c0e6e5a-0b1f-4a8e-9d59-1b2c3d4e5f60");
    // The second store must replace the first line, not add another.
    PickerSettings::storeScreenCastToken(file, "token-2");
    EXPECT_EQ(TestSupport::ReadBytes(m_path), "[Form]\nLeft=3\n\n[Wayland]\nScreenCastToken=token-2\n");
    EXPECT_EQ(PickerSettings::loadScreenCastToken(file), "token-2");
    // Written as it is, this text would add a second [Form] section with Left=9. The load
    // afterwards shows that the stored 3 still holds.
    EXPECT_THROW(PickerSettings::storeScreenCastToken(file, "a\n[Form]\nLeft=9"), std::invalid_argument);
    EXPECT_EQ(PickerSettings::load(file).left, 3);
}

} // namespace
