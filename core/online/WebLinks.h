#pragma once

#include <optional>
#include <string>
#include <string_view>

// The help text and the links of the main window's Help menu and status bar. The maker's host and
// support address come from the build settings; texts are UTF-8.
namespace WebLinks {

enum class StatusBarLink { None, ProductPage, FeedbackMail, NoticeLink };

// Widths of the first two status-bar panels; the third reaches to the end of the bar.
inline constexpr int ProductPanelWidth = 86;
inline constexpr int MailPanelWidth = 158;

// " Zelvane在线出品"
std::string ProductPanelText();
// "联系我们: <support address>"
std::string MailPanelText(std::string_view supportAddress);

// The link under x (client coordinates of a bar `barWidth` pixels wide): 0..85 the product page,
// 86..243 the mail, from 244 on the notice link. A negative x hits nothing.
StatusBarLink StatusBarHitTest(int x, int barWidth);

// Bytes other than ASCII letters, digits and "-._~" as "%XX" (upper-case hexadecimal).
std::string PercentEncode(std::string_view text);

// "mailto:<address>?subject=<the feedback subject, percent-encoded UTF-8>&cc="
std::string FeedbackMailAddress(std::string_view supportAddress);

// The six lines of the help box joined by CR LF, without a final break.
std::string HelpText();

// True for an "http://" or "https://" address (scheme in any case) with a non-empty host and no control
// characters: the only kind of notice link that may be handed to the system's opener.
bool IsOpenableNoticeLink(std::string_view text);

// What a click on the status bar opens: the product page, the feedback mail, or the notice link when it
// is openable; nullopt when nothing is to be opened.
std::optional<std::string> StatusBarClickAddress(
    StatusBarLink link, std::string_view host, std::string_view supportAddress, std::string_view noticeLink);

} // namespace WebLinks
