#include "core/capture/ShortCut.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace ShortCut;

namespace {

// A keyboard with some punctuation keys, so the keys that the keyboard names are fuzzed too.
bool keyboardHasKey(std::uint16_t key)
{
    return key == 0xBA || key == 0xBB || key == 0xBC || key == 0xBD || key == 0xDE || key == 0xE2;
}

bool isKeypadDigit(unsigned key)
{
    return key >= 0x60 && key <= 0x69;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TShortCut shortCut = TextToShortCut(text, keyboardHasKey);
    const std::string written = ShortCutToText(shortCut, keyboardHasKey);
    // A text that names a key is always written back, and the written text reads as the same value.
    if (shortCut != 0 && written.empty())
        std::abort();
    if (!written.empty() && TextToShortCut(written, keyboardHasKey) != shortCut)
        std::abort();

    // Every value whose key is looked up by name (all but the keypad digits) survives text and back.
    if (size >= 2) {
        const auto value = static_cast<TShortCut>(data[0] | data[1] << 8);
        const std::string valueText = ShortCutToText(value, keyboardHasKey);
        const unsigned key = value & ShortCutKeyMask;
        if (!valueText.empty() && key <= 0xFF && !isKeypadDigit(key)
            && TextToShortCut(valueText, keyboardHasKey) != value)
            std::abort();
        if (MakeShortCut(ShortCutToKey(value).key, ShortCutToKey(value).shift) != value)
            std::abort();
    }
    return 0;
}
