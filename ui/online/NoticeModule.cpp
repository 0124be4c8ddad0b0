/*
 * Hands out notice sources made by the online module's exported function, or null when that
 * function cannot be resolved.
 */
#include "ui/online/NoticeModule.h"

#include "ui/online/OnlineModule.h"

#include <utility>

NoticeModule::NoticeModule(QString directory)
    : m_library(QStringLiteral(CHROMAPICK_ONLINE_MODULE_FILE), std::move(directory))
{
}

std::unique_ptr<NoticeSource> NoticeModule::create(Platform::Clock& clock)
{
    // resolve() knows no types; the static_assert beside the export keeps this cast correct.
    const auto createSource
        = reinterpret_cast<CreateNoticeSourceFunction>(m_library.resolve(CHROMAPICK_ONLINE_MODULE_EXPORT));
    if (createSource == nullptr)
        return nullptr;
    return std::unique_ptr<NoticeSource>(createSource(clock));
}
