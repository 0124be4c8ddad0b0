/*
 * Maps zoom item tags to magnifier settings and formats pointer coordinates, keeping no state: the
 * caller holds the current setting and passes it in.
 */
#include "core/capture/SamplerRules.h"

namespace SamplerRules {

std::optional<Zoom> ZoomOfTag(int tag, Zoom current)
{
    switch (tag) {
    case 1:
        return Zoom { true, 21 };
    case 2:
        return Zoom { true, 7 };
    case 3:
        return Zoom { false, current.radius };
    default:
        return std::nullopt;
    }
}

std::string CoordinatesText(int x, int y)
{
    return "[" + std::to_string(x) + ", " + std::to_string(y) + "]";
}

} // namespace SamplerRules
