#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The maker's notice page: its address, the splitting of its text into lines and what the lines do to
// the status bar, the notice link and the once-per-run update popup. Texts are UTF-8.
namespace NoticePage {

// "http://<host>/zvsoft/softurl/ChromapickAds.asp?id=<build number>"
std::string NoticePageAddress(std::string_view host, int buildNumber);

// "http://<host>/zvsoft/softurl/Chromapick.htm"
std::string ProductPageAddress(std::string_view host);

// The lines of a rendered page text, split at CR LF and at a lone LF. A break at the very end starts
// no further line, so the empty text has no line at all.
std::vector<std::string> SplitNoticeLines(std::string_view text);

// "List index out of bounds (<index>)": the error of a step that reads a line the page does not have.
std::string ListIndexErrorText(std::size_t index);

// What one completed load does, in the order the handler applies it. A failing step leaves every
// field of the later steps unset; the fields of the earlier ones stay as they were reached.
struct NoticeOutcome {
    bool clearUpdateCheckArmed = false;
    std::optional<std::string> popupText; // set: show the new-version popup with this text
    std::optional<std::string> statusText; // set: the third status-bar panel's new text; unset: keep
    std::optional<std::string> noticeLink; // set: the new NoticeLink; unset: keep
    std::optional<std::string> error; // set: the text of the error report; handling stopped there

    friend bool operator==(const NoticeOutcome&, const NoticeOutcome&) = default;
};

// The handling of the stored lines after a load. No line: the link is emptied and the status text kept.
// While the update check is armed, line 2 is read with the standard integer syntax; a build newer than
// `buildNumber` disarms the check and shows line 3 in the popup. Then the text of line 0 before its first
// "@" becomes the status text and the rest after that "@" the link (the whole line, and an empty status
// text, when it has none). A missing line gives ListIndexErrorText, a bad line 2 the standard conversion
// error text.
NoticeOutcome NoticeDownloadComplete(const std::vector<std::string>& lines, bool updateCheckArmed, int buildNumber);

} // namespace NoticePage
