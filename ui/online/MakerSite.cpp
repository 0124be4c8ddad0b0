/*
 * Returns the host set by the build, without which compilation stops.
 */
#include "ui/online/MakerSite.h"

#ifndef CHROMAPICK_MAKER_HOST
#error "CHROMAPICK_MAKER_HOST names the maker's host; the build sets it"
#endif

namespace MakerSite {

std::string Host()
{
    return CHROMAPICK_MAKER_HOST;
}

} // namespace MakerSite
