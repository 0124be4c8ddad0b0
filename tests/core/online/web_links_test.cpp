/*
 * Checks the path from a click on the status bar to the address it opens. A hit test turns the x
 * position into a panel, and the panel selects the product page, the feedback mail or the notice
 * link, the last of which must first pass as a web address with a host. The texts of the panels
 * and the help, and the percent-encoding used in mail addresses, are checked alongside.
 */
#include "core/online/WebLinks.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using WebLinks::StatusBarHitTest;
using WebLinks::StatusBarLink;

TEST(WebLinks, StatusBarHitTestWalksThePanels)
{
    constexpr int barWidth = 400;
    // Each panel starts where the one before it ends: 86 wide, then 158 up to x = 244, then 400 up
    // to 644. Both sides of each edge are tested, and the extreme ints make sure that positions
    // far outside give None.
    const std::pair<int, StatusBarLink> cases[] = {
        { INT_MIN, StatusBarLink::None },
        { -1, StatusBarLink::None },
        { 0, StatusBarLink::ProductPage },
        { 85, StatusBarLink::ProductPage },
        { 86, StatusBarLink::FeedbackMail },
        { 243, StatusBarLink::FeedbackMail },
        { 244, StatusBarLink::NoticeLink },
        { 399, StatusBarLink::NoticeLink },
        // The last panel is as wide as the whole bar, so it reaches beyond the bar's end.
        { 643, StatusBarLink::NoticeLink },
        { 644, StatusBarLink::None },
        { INT_MAX, StatusBarLink::None },
    };
    for (const auto& [x, link] : cases) {
        SCOPED_TRACE(x);
        EXPECT_EQ(StatusBarHitTest(x, barWidth), link);
    }
}

TEST(WebLinks, PanelTexts)
{
    // The leading blank is part of the panel's text.
    EXPECT_EQ(WebLinks::ProductPanelText(), " Zelvane在线出品");
    EXPECT_EQ(WebLinks::MailPanelText("support@example.com"), "联系我们: support@example.com");
}

TEST(WebLinks, FeedbackMailIsAProperMailtoUrl)
{
    // The non-ASCII part of the subject travels as percent-encoded UTF-8 bytes, while the & before
    // cc stays literal because it separates the parameters.
    EXPECT_EQ(WebLinks::FeedbackMailAddress("support@example.com"),
        "mailto:support@example.com?subject=Chromapick"
        "%E8%BD%AF%E4%BB%B6%E7%94%A8%E6%88%B7%E6%84%8F%E8%A7%81%E6%88%96%E5%BB%BA%E8%AE%AE&cc=");
    // Letters, digits and - . _ ~ pass unchanged; every other byte tested becomes % and two
    // uppercase hex digits. 0xFF is the byte that goes wrong if a signed char is widened without
    // going through unsigned char.
    const std::pair<const char*, const char*> encodings[] = {
        { "", "" },
        { "AZaz09-._~", "AZaz09-._~" },
        { "a b&c=d?", "a%20b%26c%3Dd%3F" },
        { "%", "%25" },
        { "\x7F\xFF", "%7F%FF" },
    };
    for (const auto& [text, encoded] : encodings) {
        SCOPED_TRACE(text);
        EXPECT_EQ(WebLinks::PercentEncode(text), encoded);
    }
}

TEST(WebLinks, HelpTextHasSixLinesWithoutAFinalBreak)
{
    // The empty third line counts as one of the six.
    EXPECT_EQ(WebLinks::HelpText(),
        "欢迎您使用Chromapick\r\n"
        "您可以有两种方法获取屏幕上任一点的颜色\r\n"
        "\r\n"
        "1,将鼠标移到屏幕一处,通过自定义的热键(缺省键Alt+C)取色.\r\n"
        "2,拖动调色盘上9个色块中的任一个到屏幕一处,\r\n"
        "释放鼠标取色.");
}

TEST(WebLinks, OnlyWebAddressesWithAHostAreOpenable)
{
    const std::pair<const char*, bool> cases[] = {
        { "http://www.example.com", true },
        { "http://www.example.com/news.htm?id=1#top", true },
        { "HTTPS://example.com/", true },
        { "Http://a", true },
        { "http://user:pw@host.example:8080/x", true },
        { "http://[::1]:80/", true },
        { "http://a?q", true },
        { "", false },
        { "www.example.com", false },
        { "http:", false },
        { "http://", false },
        { "http:///path", false },
        { "http://?q", false },
        { "http://user@/", false },
        { "http://:80/", false },
        { "http://[]/", false },
        { "http://[::1/", false },
        { "http:example.com", false },
        { "httpx://example.com", false },
        { " http://example.com", false },
        { "ftp://example.com/", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "mailto:someone@example.com", false },
        { "C:\\Windows\\system32\\calc.exe", false },
        { "http://exa\tmple.com/", false },
        { "http://example.com/\x7F", false },
    };
    for (const auto& [text, openable] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(WebLinks::IsOpenableNoticeLink(text), openable);
    }
}

TEST(WebLinks, StatusBarClickOpensThePanelsAddress)
{
    struct Case {
        StatusBarLink link;
        const char* noticeLink;
        std::optional<std::string> address;
    };
    // None gives no address even though a usable notice link is present. A notice link that is
    // empty or has another scheme gives nullopt, so the caller has nothing to open. The mail row
    // expects whatever FeedbackMailAddress returns; its exact text is pinned by the mailto test.
    const Case cases[] = {
        { StatusBarLink::None, "http://n.example/", std::nullopt },
        { StatusBarLink::ProductPage, "", "http://www.example.com/zvsoft/softurl/Chromapick.htm" },
        { StatusBarLink::FeedbackMail, "", WebLinks::FeedbackMailAddress("support@example.com") },
        { StatusBarLink::NoticeLink, "", std::nullopt },
        { StatusBarLink::NoticeLink, "http://n.example/a", "http://n.example/a" },
        { StatusBarLink::NoticeLink, "file:///bin/sh", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.noticeLink);
        EXPECT_EQ(
            WebLinks::StatusBarClickAddress(c.link, "www.example.com", "support@example.com", c.noticeLink), c.address);
    }
}
