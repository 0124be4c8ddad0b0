#include "core/history/ColorFile.h"

#include "core/history/ColorHistory.h"
#include "core/util/ConvertError.h"
#include "core/util/FileDescriptor.h"
#include "core/util/ReplaceFile.h"
#include "core/util/StrToInt.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <poll.h>
#include <system_error>

namespace ColorFile {

using Chromapick::ConvertError;
using Chromapick::FileDescriptor;
using Chromapick::FileError;
using Chromapick::HistoryCapacity;
using ExColor::TColor;

namespace {

constexpr char EndOfFileByte = '\x1A';

// Takes the file piece by piece and applies the reading rules; once it has stopped it wants no more.
class ColorFileParser {
public:
    // False once the parser has stopped (an error, 0x1A or a line beyond the capacity).
    bool feed(std::string_view bytes)
    {
        for (const char byte : bytes) {
            if (m_stopped)
                break;
            take(byte);
        }
        return !m_stopped;
    }

    Contents finish() &&
    {
        endOfFile();
        return std::move(m_result);
    }

    void failToRead(const std::string& fileName, int error)
    {
        fail(Contents::Failure::CannotOpen, cannotOpenText(fileName, error));
    }

    static std::string cannotOpenText(const std::string& fileName, int error)
    {
        return "Cannot open file \"" + fileName + "\". " + std::generic_category().message(error);
    }

private:
    bool full() const { return m_result.colors.size() == static_cast<std::size_t>(HistoryCapacity); }

    void take(char byte)
    {
        if (byte == EndOfFileByte) {
            endOfFile();
            return;
        }
        if (byte == '\r')
            return;
        if (full()) {
            // Any byte but a CR starts one more line: the file holds more than the list can.
            m_result.linesLeft = true;
            m_stopped = true;
            return;
        }
        if (byte == '\n') {
            endLine();
            return;
        }
        if (m_line.size() == MaxLineLength) {
            failOnLine(m_line + "...");
            return;
        }
        m_line.push_back(byte);
    }

    void endLine()
    {
        const auto value = Chromapick::TryStrToInt(m_line);
        if (!value) {
            failOnLine(m_line);
            return;
        }
        m_result.colors.push_back(static_cast<TColor>(*value) & 0xFFFFFFu);
        m_line.clear();
    }

    void endOfFile()
    {
        if (m_stopped)
            return;
        if (!m_line.empty())
            endLine();
        m_stopped = true;
    }

    void failOnLine(std::string text)
    {
        // A message is a C string in the end: a zero byte would cut it off after the quote.
        std::replace(text.begin(), text.end(), '\0', '?');
        fail(Contents::Failure::InvalidLine, Chromapick::invalidIntegerError(text).what());
    }

    void fail(Contents::Failure failure, std::string text)
    {
        m_result.failure = failure;
        m_result.errorText = std::move(text);
        m_stopped = true;
    }

    Contents m_result;
    std::string m_line;
    bool m_stopped = false;
};

// The texts the runtime gives for input/output errors.
std::string runtimeErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(error);
    }
}

[[noreturn]] void throwWriteError(int error)
{
    throw FileError(runtimeErrorText(error));
}

// 0 once `fd` has data (or its end) to read, ETIMEDOUT after `limit` without, or poll's own error.
int waitForData(int fd, std::chrono::milliseconds limit)
{
    pollfd wanted { fd, POLLIN, 0 };
    for (;;) {
        const int ready = ::poll(&wanted, 1, static_cast<int>(limit.count()));
        if (ready > 0)
            return 0;
        if (ready == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

} // namespace

void Contents::throwIfFailed() const
{
    switch (failure) {
    case Failure::None:
        return;
    case Failure::InvalidLine:
        throw ConvertError(errorText);
    case Failure::CannotOpen:
        throw FileError(errorText);
    }
}

Contents Parse(std::string_view bytes)
{
    ColorFileParser parser;
    parser.feed(bytes);
    return std::move(parser).finish();
}

Contents Read(const std::string& fileName, std::optional<std::chrono::milliseconds> timeLimit)
{
    ColorFileParser parser;
    // Under a time limit the open must not wait for a FIFO's writer, so a FIFO without one reads as an
    // empty file. Without a limit the open waits for the writer, as cat does: a script may start it later.
    const int flags = O_RDONLY | O_NOCTTY | (timeLimit ? O_NONBLOCK : 0);
    FileDescriptor file = FileDescriptor::open(fileName, flags);
    if (!file.isOpen()) {
        parser.failToRead(fileName, file.openError());
        return std::move(parser).finish();
    }
    // The limit is for the whole read: a source that sends a byte now and then must not hold it longer.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit.value_or(std::chrono::milliseconds(0));

    std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t got = file.read(buffer.data(), buffer.size());
        if (got < 0 && errno == EAGAIN && timeLimit) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const int waitError = left.count() > 0 ? waitForData(file.get(), left) : ETIMEDOUT;
            if (waitError == 0)
                continue;
            parser.failToRead(fileName, waitError);
            break;
        }
        if (got < 0) {
            parser.failToRead(fileName, errno);
            break;
        }
        if (got == 0 || !parser.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            break;
    }
    return std::move(parser).finish();
}

std::string WithDefaultExtension(std::string fileName)
{
    const std::size_t nameStart = fileName.rfind('/') == std::string::npos ? 0 : fileName.rfind('/') + 1;
    if (nameStart == fileName.size() || fileName.find('.', nameStart) != std::string::npos)
        return fileName;
    fileName += '.';
    fileName += Extension;
    return fileName;
}

std::string ReplaceQuestionText(std::string_view fileName)
{
    return std::string(fileName) + "已存在。要替换它吗？";
}

std::string LinesLeftText()
{
    return "文件中的颜色多于 " + std::to_string(HistoryCapacity) + " 个：只载入了前 " + std::to_string(HistoryCapacity)
        + " 个（最新的），较早的颜色没有载入。";
}

std::string Format(std::span<const TColor> colors)
{
    std::string bytes;
    bytes.reserve(colors.size() * 10);
    for (const TColor color : colors) {
        std::array<char, 16> digits;
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), color & 0xFFFFFFu).ptr;
        bytes.append(digits.data(), end);
        bytes.append("\r\n");
    }
    return bytes;
}

void Write(const std::string& fileName, std::span<const TColor> colors)
{
    WriteBytes(fileName, Format(colors));
}

void WriteBytes(const std::string& fileName, std::string_view bytes)
{
    if (const int error = Chromapick::replaceFileContents(fileName, bytes); error != 0)
        throwWriteError(error);
}

} // namespace ColorFile
