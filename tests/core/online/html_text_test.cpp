/*
 * Checks how HTML becomes plain text: where lines break, which content vanishes, and how blanks
 * and entities are decoded. Line breaks are tested through linesOf, which passes the result of
 * ToPlainText to SplitNoticeLines and trims each line. Blanks and entities are compared on the raw
 * text, since trimming would hide them. The last test feeds in extremely deep nesting.
 */
#include "core/online/HtmlText.h"
#include "core/online/NoticePage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

namespace {

// The page's lines as the notice reads them: split, each trimmed of blanks.
Lines linesOf(const std::string& html)
{
    Lines lines = NoticePage::SplitNoticeLines(HtmlText::ToPlainText(html));
    for (std::string& line : lines) {
        // A line of blanks gives npos here and is erased whole; the next search then also gives
        // npos, and npos + 1 wraps to 0, which is harmless on the empty string.
        line.erase(0, line.find_first_not_of(' '));
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

} // namespace

TEST(HtmlText, BreaksLinesWhereABrowserDoes)
{
    // An empty paragraph adds no line, but a <br> counts even when its block ends right after it,
    // so "<div><br></div>" leaves two empty lines before 134. A single <br> at the very end opens
    // no further line.
    const std::pair<const char*, Lines> cases[] = {
        { "", {} },
        { "A@B<br><br>134<br>new", { "A@B", "", "134", "new" } },
        { "<p>A@B</p><p>&nbsp;</p><p>134</p><p>new</p>", { "A@B", "", "134", "new" } },
        { "<div>A</div><div><br></div><div>134</div>", { "A", "", "", "134" } },
        { "<p>A</p><p></p><div></div><p>B</p>", { "A", "B" } },
        { "<p>A<br></p><p>B</p>", { "A", "", "B" } },
        { "A<br>", { "A" } },
        { "A<br><br>", { "A", "" } },
        { "<br><br>x", { "", "", "x" } },
        { "<p>a<p>b", { "a", "b" } },
        { "<p>a</p>b<p>c</p>", { "a", "b", "c" } },
        { "<div><p>a</p></div><div>b</div>", { "a", "b" } },
        { "<ul><li>a</li><li>b</li></ul><h1>T</h1><blockquote>q</blockquote>", { "a", "b", "T", "q" } },
        { "A<hr>B", { "A", "", "B" } },
        { "<hr>B", { "", "B" } },
        { "<table><tr><td>a</td><td>b</td></tr></table>", { "", "a", "b" } },
        { "<table><tr><td></td><td>b</td></tr></table>", { "", "", "b" } },
        { "<table><tr><td><p>a</p><p>b</p></td></tr></table>", { "", "a", "b" } },
        { "<p>x</p><table><tr><td>a</td></tr></table><p>y</p>", { "x", "a", "", "y" } },
        { "x<table><tr><td>a</td></tr></table>y", { "x", "a", "y" } },
        { "<P>x</P ><BR/>y", { "x", "", "y" } },
        { "<html><head><meta charset=utf-8><title>t</title><style>p { }</style>\n"
          "<script>document.write('<p>x</p>')</script></head>\n<body>\n<p>A@B</p>\n</body></html>",
            { "A@B" } },
        { "<SCRIPT>a</script >b<title>c</TITLE>d", { "bd" } },
        { "<pre>\n a  b\n\nc</pre>d", { "a  b", "", "c", "d" } },
        { "a <!-- <p>c</p> --> b<!doctype html><?xml x?>", { "a b" } },
        { "<p title=\"a>b<br>\" class='x>y'>A@B</p>", { "A@B" } },
        { "<img src=\"x.png\">A@B", { "A@B" } },
    };
    for (const auto& [html, lines] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(linesOf(html), lines);
    }
}

TEST(HtmlText, CollapsesWhitespaceAndDecodesEntities)
{
    // Some literals are split because a hex escape swallows every hex digit after it, so "\xa0"
    // followed directly by b would be read as one escape. 1114112 is one past the last Unicode
    // code point and becomes the replacement character, whereas the 14-digit number stays as
    // typed.
    const std::pair<const char*, const char*> cases[] = {
        { "A  \n\t B", "A B" },
        { "<b>A</b> &amp; <i>B</i>", "A & B" },
        { "a<span> </span>b", "a b" },
        { "&nbsp;&nbsp;x", "  x" },
        { "a\xc2\xa0\xc2\xa0"
          "b",
            "a  b" },
        { "&lt;tag&gt; &quot;q&quot; &apos;&copy;&eacute;&yuml;&hellip;&euro;",
            "<tag> \"q\" '\xc2\xa9\xc3\xa9\xc3\xbf\xe2\x80\xa6\xe2\x82\xac" },
        { "&#20013;&#x4E2D;&#X4e2d;&#65;",
            "\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad"
            "A" },
        { "&#0;x&#xD800;&#1114112;&#9999999999;&#99999999999999;",
            "x\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd&#99999999999999;" },
        { "A&nbspB &unknown; &#; &#x; &; & x &amp", "A&nbspB &unknown; &#; &#x; &; & x &amp" },
        { "a < b, a<3, <>, </>, </ p>", "a < b, a<3, <>, </>, </ p>" },
        { "unterminated <p class=\"x", "unterminated" },
        { "comment <!-- never closed", "comment" },
    };
    for (const auto& [html, text] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(HtmlText::ToPlainText(html), text);
    }
}

TEST(HtmlText, DeepNestingIsJustMoreMarkup)
{
    std::string html;
    // A million tags are opened and none is closed, so a converter that recursed once per level
    // would risk running out of stack.
    for (int depth = 0; depth < 200000; ++depth)
        html += "<div><b><table><tr><td>";
    html += "A@B";
    const Lines lines = linesOf(html);
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "A@B");
}
