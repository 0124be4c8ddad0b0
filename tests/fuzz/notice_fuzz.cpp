// The notice-page rules over arbitrary page text: the first byte chooses whether the update check is
// armed, the rest is the rendered body. Every input gives a result or one of the two error texts.
#include "core/online/NoticePage.h"
#include "core/online/WebLinks.h"
#include "core/util/ConvertError.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A missing line 2 or 3, or the standard conversion error of line 2.
bool isKnownError(const std::string& error, const std::vector<std::string>& lines)
{
    if (error == NoticePage::ListIndexErrorText(2) || error == NoticePage::ListIndexErrorText(3))
        return true;
    return lines.size() > 2 && error == Chromapick::invalidIntegerError(lines[2]).what();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool armed = (data[0] & 1) != 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto lines = NoticePage::SplitNoticeLines(body);
    for (const auto& line : lines)
        require(line.find('\n') == std::string::npos);

    const auto outcome = NoticePage::NoticeDownloadComplete(lines, armed, 133);
    if (outcome.error) {
        require(isKnownError(*outcome.error, lines));
        require(!outcome.statusText && !outcome.noticeLink && !outcome.popupText);
    } else if (lines.empty()) {
        require(outcome.noticeLink && outcome.noticeLink->empty() && !outcome.statusText);
    } else {
        require(outcome.statusText && outcome.noticeLink);
        const bool hasAt = lines[0].find('@') != std::string::npos;
        require(lines[0] == (hasAt ? *outcome.statusText + "@" + *outcome.noticeLink : *outcome.noticeLink));
        require(outcome.statusText->find('@') == std::string::npos);
    }
    require(armed || (!outcome.clearUpdateCheckArmed && !outcome.popupText));
    require(outcome.popupText.has_value() <= outcome.clearUpdateCheckArmed);

    if (outcome.noticeLink)
        (void)WebLinks::IsOpenableNoticeLink(*outcome.noticeLink);
    (void)WebLinks::IsOpenableNoticeLink(body);
    return 0;
}
