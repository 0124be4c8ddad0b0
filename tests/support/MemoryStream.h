#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace TestSupport {

// A stream that writes into memory, for the standard output or error of a command run in-process.
class MemoryStream {
public:
    MemoryStream();
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* file() const { return m_file; }
    // Closes the stream and gives what was written to it.
    std::string take();

private:
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file = nullptr;
};

} // namespace TestSupport
