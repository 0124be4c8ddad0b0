/*
 * Supplies the status bar's texts and the help text, and decides what a click on the bar opens.
 * StatusBarHitTest turns an x position into a StatusBarLink, and StatusBarClickAddress turns that
 * into an address, or into nothing when there is none to open. Only the notice link is checked
 * first, by IsOpenableNoticeLink; the other two addresses are built here or in NoticePage. The
 * functions keep no state.
 */
#include "core/online/WebLinks.h"

#include "core/online/NoticePage.h"
#include "core/util/AsciiText.h"

#include <array>

namespace WebLinks {

namespace {

constexpr std::string_view feedbackSubject = "Chromapick软件用户意见或建议";

constexpr std::array<std::string_view, 6> helpLines = {
    "欢迎您使用Chromapick",
    "您可以有两种方法获取屏幕上任一点的颜色",
    "",
    "1,将鼠标移到屏幕一处,通过自定义的热键(缺省键Alt+C)取色.",
    "2,拖动调色盘上9个色块中的任一个到屏幕一处,",
    "释放鼠标取色.",
};

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

bool hasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

// The host part of an authority "[userinfo@]host[:port]"; an IPv6 literal keeps its brackets.
std::string_view hostOf(std::string_view authority)
{
    // User info goes first because it may hold a ":" itself: "u:p@h:80" gives "h".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // An IPv6 literal is cut at its bracket, not at its first colon. Without a closing bracket the
    // host is empty, and IsOpenableNoticeLink refuses the link.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

} // namespace

std::string ProductPanelText()
{
    return " Zelvane在线出品";
}

std::string MailPanelText(std::string_view supportAddress)
{
    return "联系我们: " + std::string(supportAddress);
}

StatusBarLink StatusBarHitTest(int x, int barWidth)
{
    if (x < 0)
        return StatusBarLink::None;
    // Each panel starts at the x where the one before it ends, so x equal to ProductPanelWidth is
    // already past this one.
    if (x < ProductPanelWidth)
        return StatusBarLink::ProductPage;
    if (x < ProductPanelWidth + MailPanelWidth)
        return StatusBarLink::FeedbackMail;
    // The last panel is taken as wide as the whole bar, so it reaches past the bar's right end.
    if (static_cast<long long>(x) < static_cast<long long>(ProductPanelWidth + MailPanelWidth) + barWidth)
        return StatusBarLink::NoticeLink;
    return StatusBarLink::None;
}

// Works on bytes, so one Chinese character gives three escapes: "意" is E6 84 8F and becomes
// "%E6%84%8F".
std::string PercentEncode(std::string_view text)
{
    constexpr std::string_view hexDigits = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(hexDigits[byte >> 4]);
            encoded.push_back(hexDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

std::string FeedbackMailAddress(std::string_view supportAddress)
{
    return "mailto:" + std::string(supportAddress) + "?subject=" + PercentEncode(feedbackSubject) + "&cc=";
}

std::string HelpText()
{
    std::string text;
    for (std::size_t i = 0; i < helpLines.size(); ++i) {
        // Breaks go between lines only, so the text does not end in one; the empty entry shows as
        // a blank line.
        if (i > 0)
            text += "\r\n";
        text += helpLines[i];
    }
    return text;
}

bool IsOpenableNoticeLink(std::string_view text)
{
    if (hasControlCharacter(text))
        return false;
    std::string_view rest;
    if (Chromapick::startsWithIgnoringAsciiCase(text, "http://"))
        rest = text.substr(7);
    else if (Chromapick::startsWithIgnoringAsciiCase(text, "https://"))
        rest = text.substr(8);
    else
        return false;
    // Cut off before hostOf looks for "@" and ":", which a path may hold too: "h/a@b" would
    // otherwise give the host "b".
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::string_view host = hostOf(authority);
    return !host.empty() && host != "[]";
}

std::optional<std::string> StatusBarClickAddress(
    StatusBarLink link, std::string_view host, std::string_view supportAddress, std::string_view noticeLink)
{
    switch (link) {
    case StatusBarLink::ProductPage:
        return NoticePage::ProductPageAddress(host);
    case StatusBarLink::FeedbackMail:
        return FeedbackMailAddress(supportAddress);
    case StatusBarLink::NoticeLink:
        // An empty link has no scheme and so opens nothing.
        if (IsOpenableNoticeLink(noticeLink))
            return std::string(noticeLink);
        return std::nullopt;
    case StatusBarLink::None:
        break;
    }
    return std::nullopt;
}

} // namespace WebLinks
