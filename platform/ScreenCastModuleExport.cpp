#include "platform/ScreenCastModule.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) Platform::ScreenSampler* chromapick_screencast_create_sampler_1(
    const Platform::PortalScreenSampler::TokenStore& tokens)
{
    return new Platform::PortalScreenSampler(tokens);
}

// The export must keep the type the program calls it through.
static_assert(std::is_same_v<decltype(&chromapick_screencast_create_sampler_1), Platform::CreateCastSamplerFunction>);
