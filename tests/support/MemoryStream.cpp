/*
 * Collects stdio output in a heap buffer that open_memstream keeps; take() closes the stream
 * first, which settles buffer and size, and a second call gives an empty string.
 */
#include "support/MemoryStream.h"

#include <cstdlib>

namespace TestSupport {

MemoryStream::MemoryStream()
    : m_file(open_memstream(&m_buffer, &m_size))
{
}

MemoryStream::~MemoryStream()
{
    take();
}

std::string MemoryStream::take()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    std::string text = m_buffer != nullptr ? std::string(m_buffer, m_size) : std::string();
    std::free(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    return text;
}

} // namespace TestSupport
