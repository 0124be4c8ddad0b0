/*
 * Turns file-name bytes into UTF-16 text and back without losing a byte, even where the bytes are
 * no UTF-8. decodeUtf8 judges the start of what remains; fileNameToUtf16 calls it in a loop and
 * keeps a rejected byte as a lone low surrogate. fileNameFromUtf16 turns that mark into the byte
 * again, while fileNameForDisplay overwrites it, so text made for display can no longer name the
 * file.
 */
#include "core/util/FileNameText.h"

namespace Chromapick {

namespace {

constexpr char16_t EscapedByteBase = 0xDC00;
constexpr char16_t Replacement = 0xFFFD;

// Bytes below 0x80 are valid UTF-8 by themselves, so escapes start at U+DC80. The low half of a
// real pair can fall in this range too: callers must rule out a pair first.
bool isEscapedByte(char16_t unit)
{
    return unit >= EscapedByteBase + 0x80 && unit <= EscapedByteBase + 0xFF;
}

void appendUtf8(std::string& out, char32_t code)
{
    auto byte = [&](char32_t value) { out += static_cast<char>(static_cast<unsigned char>(value)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | code >> 6);
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | code >> 12);
        byte(0x80 | (code >> 6 & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | code >> 18);
        byte(0x80 | (code >> 12 & 0x3F));
        byte(0x80 | (code >> 6 & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t code)
{
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    // U+1F480 leaves 0xF480 here: its upper bits 0x3D give 0xD83D, its low ten bits 0x80 give
    // 0xDC80.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

} // namespace

Utf8Character decodeUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return { 1, lead };
    std::size_t length = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 could start only overlong ASCII, so two-byte forms need no overlong check
    // below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            return {};
        code = code << 6 | (byte & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // Surrogates must fail: ED B2 80 would decode to U+DC80 and come back as the single byte 80.
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF)
        return {};
    return { length, code };
}

std::u16string fileNameToUtf16(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Character character = decodeUtf8(bytes);
        if (character.length == 0) {
            text += static_cast<char16_t>(EscapedByteBase + static_cast<unsigned char>(bytes[0]));
            // Drops one byte, not the whole failed sequence: E2 82 41 gives U+DCE2, U+DC82 and
            // "A".
            bytes.remove_prefix(1);
            continue;
        }
        appendUtf16(text, character.code);
        bytes.remove_prefix(character.length);
    }
    return text;
}

std::string fileNameFromUtf16(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // Tested before the escapes, since the second unit of D83D DC80 looks like one; the extra
        // step then skips it.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (isEscapedByte(unit)) {
            bytes += static_cast<char>(unit - EscapedByteBase);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(bytes, Replacement);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

std::u16string fileNameForDisplay(std::u16string_view text)
{
    std::u16string shown(text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const bool paired = i > 0 && shown[i - 1] >= 0xD800 && shown[i - 1] <= 0xDBFF;
        if (isEscapedByte(shown[i]) && !paired)
            shown[i] = Replacement;
    }
    return shown;
}

} // namespace Chromapick
