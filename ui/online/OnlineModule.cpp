#include "ui/online/OnlineModule.h"

#include "ui/online/NoticeLoader.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) NoticeSource* chromapick_online_create_notice_source_1(
    Platform::Clock& clock)
{
    return new NoticeLoader(clock);
}

// The export must keep the type the program calls it through.
static_assert(std::is_same_v<decltype(&chromapick_online_create_notice_source_1), CreateNoticeSourceFunction>);
