#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Chromapick {

// The error of every text-to-number conversion; what() is the user-visible text without a final full stop.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "'<text>' is not a valid integer value"
ConvertError invalidIntegerError(std::string_view text);

// A file that cannot be opened, read or written; what() is the user-visible text.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Chromapick
