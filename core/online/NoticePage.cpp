/*
 * Builds the two page addresses and works out what a downloaded notice page changes. The page's
 * text is split by SplitNoticeLines, and NoticeDownloadComplete reads the lines at fixed,
 * zero-based positions into a NoticeOutcome. Nothing is kept between calls, so the caller holds
 * the armed flag and has to carry out the outcome itself.
 */
#include "core/online/NoticePage.h"

#include "core/util/ConvertError.h"
#include "core/util/StrToInt.h"

namespace NoticePage {

namespace {

constexpr std::string_view noticePagePath = "/zvsoft/softurl/ChromapickAds.asp";
constexpr std::string_view productPagePath = "/zvsoft/softurl/Chromapick.htm";
constexpr std::size_t noticeLine = 0;
constexpr std::size_t latestBuildLine = 2;
constexpr std::size_t popupTextLine = 3;

std::string siteAddress(std::string_view host, std::string_view path)
{
    std::string address = "http://";
    address.append(host).append(path);
    return address;
}

} // namespace

std::string NoticePageAddress(std::string_view host, int buildNumber)
{
    return siteAddress(host, noticePagePath) + "?id=" + std::to_string(buildNumber);
}

std::string ProductPageAddress(std::string_view host)
{
    return siteAddress(host, productPagePath);
}

// Empty lines are kept, so the ones after them stay at their positions: "a\n\r\nb" gives "a", ""
// and "b".
std::vector<std::string> SplitNoticeLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        std::size_t end = feed;
        if (end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = feed + 1;
    }
    return lines;
}

std::string ListIndexErrorText(std::size_t index)
{
    return "List index out of bounds (" + std::to_string(index) + ")";
}

NoticeOutcome NoticeDownloadComplete(const std::vector<std::string>& lines, bool updateCheckArmed, int buildNumber)
{
    NoticeOutcome outcome;
    if (lines.empty()) {
        outcome.noticeLink = std::string();
        return outcome;
    }

    if (updateCheckArmed) {
        if (lines.size() <= latestBuildLine) {
            outcome.error = ListIndexErrorText(latestBuildLine);
            return outcome;
        }
        const auto latestBuild = Chromapick::TryStrToInt(lines[latestBuildLine]);
        if (!latestBuild) {
            outcome.error = Chromapick::invalidIntegerError(lines[latestBuildLine]).what();
            return outcome;
        }
        // An equal or older build does nothing here, and the check stays armed for the next load.
        if (*latestBuild > buildNumber) {
            // The check is disarmed before the popup text is read, so a page without line 3 still ends
            // the check for this run: its error is reported once, not on every reload.
            outcome.clearUpdateCheckArmed = true;
            if (lines.size() <= popupTextLine) {
                outcome.error = ListIndexErrorText(popupTextLine);
                return outcome;
            }
            outcome.popupText = lines[popupTextLine];
        }
    }

    const std::string& notice = lines[noticeLine];
    // Later "@" characters belong to the link: "Hi@a@b" gives the status text "Hi" and the link
    // "a@b".
    const std::size_t at = notice.find('@');
    if (at == std::string::npos) {
        outcome.statusText = std::string();
        outcome.noticeLink = notice;
    } else {
        outcome.statusText = notice.substr(0, at);
        outcome.noticeLink = notice.substr(at + 1);
    }
    return outcome;
}

} // namespace NoticePage
