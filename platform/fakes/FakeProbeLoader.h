#pragma once

#include "platform/ProbeLoader.h"

namespace Platform {

// Answers what the test sets, and counts the calls.
class FakeProbeLoader : public ProbeLoader {
public:
    explicit FakeProbeLoader(Result result = Result::Online)
        : m_result(result)
    {
    }

    Result probe() override
    {
        ++m_probeCount;
        return m_result;
    }

    void setResult(Result result) { m_result = result; }
    int probeCount() const { return m_probeCount; }

private:
    Result m_result;
    int m_probeCount = 0;
};

} // namespace Platform
