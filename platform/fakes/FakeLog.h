#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Platform {

// What fakes were asked to do, in order; several fakes may write into one, so that a test sees the order of
// what happened across them.
using FakeLog = std::vector<std::string>;

inline void writeToFakeLog(FakeLog* log, std::string entry)
{
    if (log != nullptr)
        log->push_back(std::move(entry));
}

} // namespace Platform
