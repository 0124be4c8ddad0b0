#pragma once

#include "ui/online/NoticeSource.h"

// The online module: the notice loader and the Qt Network it links, in a library of its own beside the program
// (and in the build folder's bin/), which the program loads on its first notice load.
#define CHROMAPICK_ONLINE_MODULE_FILE "libchromapick-online.so"
// Versioned with the interface it implements: a module built against another NoticeSource is not used.
#define CHROMAPICK_ONLINE_MODULE_EXPORT "chromapick_online_create_notice_source_1"

// The module's one export: a new notice source whose timers come from `clock`; the caller owns it.
using CreateNoticeSourceFunction = NoticeSource* (*)(Platform::Clock& clock);
