/*
 * Keeps the main window's controls as one constant table and hands it out as a span. The main
 * window passes the span to FormLayout::Build, then looks the built controls up by the names in
 * the first column. A row renamed here must therefore be renamed in those lookups too. The order
 * of the rows matters where controls overlap.
 */
#include "app/MainFormLayout.h"

namespace MainFormLayout {

namespace {

using FormLayout::Control;
using FormLayout::Face;
using FormLayout::Font;
using FormLayout::Style;
using K = FormLayout::ControlKind;
// Size 0 goes with the inherited face: such a row sets no font of its own.
constexpr Font Inherited { Face::Inherited, 0, Style::Plain };
constexpr Font Song12 { Face::SongTi, 12, Style::Plain };
constexpr Font Song13 { Face::SongTi, 13, Style::Plain };
constexpr Font Sans12 { Face::SansSerif, 12, Style::Plain };

// Rectangles are left, top, width and height. The status bar's 291 + 19 gives 310, the full client
// height, and the swatches step by 25 pixels: 20 wide with a gap of 5. memads and Panelads start
// at x 463 and 456, beyond the client width of 433. The last field is null except for webads,
// which names Panelads, a row above it.
constexpr Control Table[] = {
    { "bsSkinMainMenuBar1", K::MenuBar, { 0, 0, 433, 22 }, "", Inherited, nullptr },
    { "Image1", K::Picture, { 5, 22, 101, 104 }, "", Inherited, nullptr },
    { "img1", K::Swatch, { 20, 39, 20, 20 }, "", Inherited, nullptr },
    { "img2", K::Swatch, { 45, 39, 20, 20 }, "", Inherited, nullptr },
    { "img3", K::Swatch, { 70, 39, 20, 20 }, "", Inherited, nullptr },
    { "img4", K::Swatch, { 20, 64, 20, 20 }, "", Inherited, nullptr },
    { "img5", K::Swatch, { 45, 64, 20, 20 }, "", Inherited, nullptr },
    { "img6", K::Swatch, { 70, 64, 20, 20 }, "", Inherited, nullptr },
    { "img7", K::Swatch, { 20, 89, 20, 20 }, "", Inherited, nullptr },
    { "img8", K::Swatch, { 45, 89, 20, 20 }, "", Inherited, nullptr },
    { "img9", K::Swatch, { 70, 89, 20, 20 }, "", Inherited, nullptr },
    { "Shape1", K::Shape, { 108, 22, 127, 127 }, "", Inherited, nullptr },
    { "img_zoom", K::Picture, { 109, 23, 125, 125 }, "", Inherited, nullptr },
    { "lab_xy", K::LiveLabel, { 11, 130, 60, 12 }, "[X,     Y]", Song12, nullptr },
    { "lab_rgb", K::LiveLabel, { 13, 144, 30, 12 }, "R,G,B", Song12, nullptr },
    { "ListBox", K::ListBox, { 240, 22, 129, 129 }, "", Sans12, nullptr },
    { "combox_rgb", K::ComboBox, { 5, 163, 101, 21 }, "", Inherited, nullptr },
    { "edt_rgb", K::Edit, { 109, 165, 125, 19 }, "", Inherited, nullptr },
    { "Button1", K::Button, { 238, 161, 40, 25 }, "复制", Inherited, nullptr },
    { "Button2", K::Button, { 279, 161, 50, 25 }, "调色板", Inherited, nullptr },
    { "Button3", K::Button, { 330, 161, 40, 25 }, "色盘", Inherited, nullptr },
    { "bevel", K::Bevel, { 4, 198, 370, 2 }, "", Inherited, nullptr },
    { "Shape", K::Shape, { 11, 213, 97, 62 }, "", Inherited, nullptr },
    { "lab_r", K::Label, { 118, 215, 42, 13 }, "R: 255", Song13, nullptr },
    { "lab_g", K::Label, { 118, 239, 42, 13 }, "G: 255", Song13, nullptr },
    { "lab_b", K::Label, { 118, 263, 42, 13 }, "B: 255", Song13, nullptr },
    { "SB_R", K::ScrollBar, { 166, 211, 203, 17 }, "", Inherited, nullptr },
    { "SB_G", K::ScrollBar, { 166, 235, 203, 17 }, "", Inherited, nullptr },
    { "SB_B", K::ScrollBar, { 166, 259, 203, 17 }, "", Inherited, nullptr },
    { "memads", K::Memo, { 463, 168, 297, 89 }, "", Inherited, nullptr },
    { "Panelads", K::Panel, { 456, 32, 305, 113 }, "", Inherited, nullptr },
    { "webads", K::Placeholder, { 224, 8, 300, 150 }, "", Inherited, "Panelads" },
    // Last, so that it lies over the mixer row while the window is collapsed.
    { "StatusBar", K::StatusBar, { 0, 291, 433, 19 }, "", Inherited, nullptr },
};

} // namespace

// The span views a constant with static storage, so it stays valid for the whole run and callers
// need no copy.
std::span<const Control> Controls()
{
    return Table;
}

} // namespace MainFormLayout
