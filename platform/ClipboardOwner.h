#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// Holds a text on the clipboard and hands it to whoever asks, until another client takes the clipboard over.
// Nothing survives the object: the clipboard lives only as long as its owner.
class ClipboardOwner {
public:
    virtual ~ClipboardOwner() = default;

    // Becomes the owner as of the display server's time `time` (the click that chose the text); false with
    // `error` set (a sentence for the user) when the display cannot be reached or keeps another owner.
    virtual bool take(std::string text, std::uint32_t time, std::string& error) = 0;

    // Serves requests until another client owns the clipboard (true) or the display goes away (false).
    virtual bool serveUntilTakenOver() = 0;
};

} // namespace Platform
