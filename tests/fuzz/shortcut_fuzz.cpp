#include "core/capture/ShortCut.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace ShortCut;

namespace {

// Punctuation keys named the way a keyboard layout names them, so the hook path is fuzzed too.
std::string layoutName(std::uint16_t key)
{
    switch (key) {
    case 0xBA:
        return ";";
    case 0xBB:
        return "=";
    case 0xBC:
        return ",";
    case 0xBD:
        return "-";
    case 0xDE:
        return "'";
    case 0xE2:
        return "\\";
    default:
        return {};
    }
}

bool isKeypadDigit(unsigned key)
{
    return key >= 0x60 && key <= 0x69;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetKeyNameHook(layoutName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TShortCut shortCut = TextToShortCut(text);
    const std::string written = ShortCutToText(shortCut);
    // A text that names a key is always written back, and the written text reads as the same value.
    if (shortCut != 0 && written.empty())
        std::abort();
    if (!written.empty() && TextToShortCut(written) != shortCut)
        std::abort();

    // Every value whose key is looked up by name (all but the keypad digits) survives text and back.
    if (size >= 2) {
        const auto value = static_cast<TShortCut>(data[0] | data[1] << 8);
        const std::string valueText = ShortCutToText(value);
        const unsigned key = value & ShortCutKeyMask;
        if (!valueText.empty() && key <= 0xFF && !isKeypadDigit(key) && TextToShortCut(valueText) != value)
            std::abort();
        if (MakeShortCut(ShortCutToKey(value).key, ShortCutToKey(value).shift) != value)
            std::abort();
    }
    return 0;
}
