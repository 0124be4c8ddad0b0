/*
 * Turns the library's exported factory function into samplers the caller owns, resolving it on
 * every call.
 */
#include "platform/ScreenCastModule.h"

#include <utility>

namespace Platform {

ScreenCastModule::ScreenCastModule(QString directory)
    : m_library(QStringLiteral(CHROMAPICK_SCREENCAST_MODULE_FILE), std::move(directory))
{
}

std::unique_ptr<ScreenSampler> ScreenCastModule::createSampler(const PortalScreenSampler::TokenStore& tokens)
{
    // The cast checks nothing at run time; the static_assert beside the export holds its signature
    // to this type.
    const auto create
        = reinterpret_cast<CreateCastSamplerFunction>(m_library.resolve(CHROMAPICK_SCREENCAST_MODULE_EXPORT));
    if (create == nullptr)
        return nullptr;
    return std::unique_ptr<ScreenSampler>(create(tokens));
}

} // namespace Platform
