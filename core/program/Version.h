#pragma once

#include <string>
#include <string_view>

// The version of this build and the build number the notice page is asked for.
namespace Version {

// The version of this build, "1.4.6.133".
std::string BuildVersionText();

// The number after the last "." of a version text (the whole text when it has none), as a signed
// decimal: 133 for "1.4.6.133", 0 for "2.0", 17 for "17". Throws Chromapick::ConvertError otherwise ("" included).
int GetBuildNumber(std::string_view versionText);

} // namespace Version
