/*
 * Creates and maps the counter file on construction and unmaps it on destruction. Whichever step
 * fails, m_counts stays null, so add() and the destructor have nothing to touch.
 */
#include "platform/SampleCounter.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr std::size_t mappedBytes = SampleCounter::CountKinds * sizeof(uint64_t);

}

SampleCounter::SampleCounter()
{
    const char* fileName = std::getenv("CHROMAPICK_SAMPLE_COUNTER");
    if (fileName == nullptr || *fileName == '\0')
        return;
    // A fresh regular file of our own only: never follow a link or map a device.
    const int descriptor = ::open(fileName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return;
    void* mapped = MAP_FAILED;
    // The new file is empty: it is first stretched to 3 * 8 = 24 zero bytes, since touching a
    // mapped page beyond the file's end raises SIGBUS.
    if (::ftruncate(descriptor, static_cast<off_t>(mappedBytes)) == 0)
        mapped = ::mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    ::close(descriptor);
    if (mapped != MAP_FAILED)
        m_counts = static_cast<uint64_t*>(mapped);
}

SampleCounter::~SampleCounter()
{
    if (m_counts != nullptr)
        ::munmap(m_counts, mappedBytes);
}

} // namespace Platform
