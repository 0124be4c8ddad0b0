#pragma once

#include "platform/ModuleLibrary.h"
#include "platform/PortalScreenSampler.h"

#include <memory>

// The screen cast module: the Wayland sampler with the portal's screen cast and PipeWire, in a library of its own
// beside the program (and in the build folder's bin/), which the program loads only in a Wayland session.
#define CHROMAPICK_SCREENCAST_MODULE_FILE "libchromapick-screencast.so"
// Versioned with the interface it implements: a module built against another ScreenSampler is not used.
#define CHROMAPICK_SCREENCAST_MODULE_EXPORT "chromapick_screencast_create_sampler_1"

namespace Platform {

// The module's one export: a new PortalScreenSampler (which asks the desktop at once) keeping its restore token
// in `tokens`; the caller owns it.
using CreateCastSamplerFunction = ScreenSampler* (*)(const PortalScreenSampler::TokenStore& tokens);

// Loads the module on the first createSampler() and keeps it.
class ScreenCastModule {
public:
    // The module in `directory`; empty: the program's own folder.
    explicit ScreenCastModule(QString directory = QString());

    // nullptr when the module cannot be used; failureText() then says why in one line.
    std::unique_ptr<ScreenSampler> createSampler(const PortalScreenSampler::TokenStore& tokens);
    QString failureText() const { return m_library.failureText(); }

private:
    ModuleLibrary m_library;
};

} // namespace Platform
