/*
 * Supplies the build's version text and parses the number behind a version's last point.
 */
#include "core/program/Version.h"

#include "core/util/StrToInt.h"

namespace Version {

std::string BuildVersionText()
{
    return CHROMAPICK_VERSION_TEXT;
}

int GetBuildNumber(std::string_view versionText)
{
    const std::size_t lastPoint = versionText.rfind('.');
    // Adding 1 skips the point itself, leaving only the digits.
    const std::string_view number
        = lastPoint == std::string_view::npos ? versionText : versionText.substr(lastPoint + 1);
    return Chromapick::StrToInt(number);
}

} // namespace Version
