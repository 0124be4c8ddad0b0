#include "core/history/JsonPalette.h"

#include "core/color/NotationEngine.h"
#include "core/history/PaletteFormatRules.h"
#include "core/util/AsciiText.h"
#include "core/util/Utf8Text.h"

#include <charconv>
#include <cstdio>
#include <system_error>
#include <vector>

namespace PaletteFile::JsonPalette {

using Chromapick::appendUtf8;
using namespace FormatRules;

namespace {

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// A JSON value as far as a palette needs it: strings kept, objects and arrays walked, the rest skipped.
struct JsonValue {
    enum class Kind { Other, String, Array, Object } kind = Kind::Other;
    std::string text;
    std::vector<JsonValue> items; // array items, or object values
    std::vector<std::string> keys; // object keys, one per value
};

class JsonParser {
public:
    explicit JsonParser(std::string_view text)
        : m_text(text)
    {
    }

    JsonValue document()
    {
        JsonValue value = parseValue(0);
        skipBlanks();
        if (m_at != m_text.size())
            fail("more text follows the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw BadFile { "JSON at byte " + std::to_string(m_at) + ": " + what };
    }

    void skipBlanks()
    {
        while (m_at < m_text.size()
            && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    bool take(char c)
    {
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    unsigned hex4()
    {
        if (m_text.size() - m_at < 4)
            fail("a \\u escape needs four hexadecimal digits");
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = Chromapick::hexDigitValue(m_text[m_at++]);
            if (digit < 0)
                fail("a \\u escape needs four hexadecimal digits");
            value = value << 4 | static_cast<unsigned>(digit);
        }
        return value;
    }

    std::string parseString()
    {
        std::string out;
        for (;;) {
            if (m_at == m_text.size())
                fail("a string does not end");
            const char c = m_text[m_at++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at == m_text.size())
                fail("a string does not end");
            const char escape = m_text[m_at++];
            static constexpr std::string_view plain = "\"\\/bfnrt";
            static constexpr std::string_view meant = "\"\\/\b\f\n\r\t";
            if (const std::size_t k = plain.find(escape); k != std::string_view::npos) {
                out += meant[k];
            } else if (escape == 'u') {
                char32_t code = hex4();
                if (code >= 0xD800 && code < 0xDC00 && m_text.compare(m_at, 2, "\\u") == 0) {
                    m_at += 2;
                    const unsigned low = hex4();
                    code = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
                } else if (code >= 0xD800 && code < 0xE000) {
                    code = 0xFFFD;
                }
                appendUtf8(out, code);
            } else {
                fail(std::string("unknown escape '\\") + escape + "'");
            }
        }
    }

    JsonValue parseValue(int depth)
    {
        if (depth > 32)
            fail("nested too deeply");
        skipBlanks();
        if (m_at == m_text.size())
            fail("a value is missing");
        JsonValue value;
        const char c = m_text[m_at];
        if (c == '"') {
            ++m_at;
            value.kind = JsonValue::Kind::String;
            value.text = parseString();
        } else if (c == '[') {
            ++m_at;
            value.kind = JsonValue::Kind::Array;
            if (!take(']')) {
                do
                    value.items.push_back(parseValue(depth + 1));
                while (take(','));
                if (!take(']'))
                    fail("',' or ']' expected");
            }
        } else if (c == '{') {
            ++m_at;
            value.kind = JsonValue::Kind::Object;
            if (!take('}')) {
                do {
                    if (!take('"'))
                        fail("a key in quotes expected");
                    value.keys.push_back(parseString());
                    if (!take(':'))
                        fail("':' expected");
                    value.items.push_back(parseValue(depth + 1));
                } while (take(','));
                if (!take('}'))
                    fail("',' or '}' expected");
            }
        } else {
            const std::size_t end = m_text.find_first_of(",]} \t\r\n", m_at);
            const std::string_view word = m_text.substr(m_at, end - m_at);
            if (word.empty())
                fail("a value is missing");
            double number = 0;
            const bool isNumber = !word.empty()
                && std::from_chars(word.data(), word.data() + word.size(), number).ptr == word.data() + word.size();
            if (!isNumber && word != "true" && word != "false" && word != "null")
                fail("'" + std::string(word.substr(0, 20)) + "' is no JSON value");
            m_at += word.size();
        }
        return value;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

const JsonValue* member(const JsonValue& object, std::string_view key)
{
    for (std::size_t i = 0; i < object.keys.size(); ++i)
        if (object.keys[i] == key)
            return &object.items[i];
    return nullptr;
}

} // namespace

std::string encode(std::span<const Entry> entries)
{
    std::string out = "{\n  \"name\": ";
    appendJsonString(out, PaletteName);
    out += ",\n  \"colors\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out += i == 0 ? "\n    { \"name\": " : ",\n    { \"name\": ";
        appendJsonString(out, nameOrNearest(entries[i], oneLineName(entries[i].name)));
        out += ", \"color\": ";
        appendJsonString(out, ExColor::ColorToHTML(entries[i].color));
        out += " }";
    }
    out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

void parse(std::string_view bytes, std::size_t capacity, Contents& contents)
{
    const JsonValue document = JsonParser(bytes).document();
    const JsonValue* colors = &document;
    if (document.kind == JsonValue::Kind::Object)
        colors = member(document, "colors");
    if (colors == nullptr || colors->kind != JsonValue::Kind::Array)
        throw BadFile { "neither an array of colours nor an object with one under \"colors\"" };
    for (std::size_t i = 0; i < colors->items.size(); ++i) {
        const JsonValue& item = colors->items[i];
        const std::string where = "colour " + std::to_string(i + 1) + ": ";
        const JsonValue* text = item.kind == JsonValue::Kind::String ? &item : nullptr;
        const JsonValue* name = nullptr;
        if (item.kind == JsonValue::Kind::Object) {
            text = member(item, "color") ? member(item, "color") : member(item, "hex");
            name = member(item, "name");
        }
        if (text == nullptr || text->kind != JsonValue::Kind::String)
            throw BadFile { where + "a colour is a string, or an object with a string under \"color\"" };
        if (name != nullptr && name->kind != JsonValue::Kind::String)
            throw BadFile { where + "\"name\" must be a string" };
        const ColorText::ReadResult read = NotationEngine::readColor(text->text);
        if (!read.color)
            throw BadFile { where + "'" + text->text + "' is not a colour: " + read.problem };
        addEntry(contents, capacity, *read.color, name ? oneLineName(name->text) : std::string());
    }
}

} // namespace PaletteFile::JsonPalette
