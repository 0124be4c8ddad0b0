/*
 * Turns HTML into plain text in one forward walk. ToPlainText builds a Converter for a single
 * call; its run() looks at the byte at m_pos, lets readMarkup, readEntity or appendByte deal with
 * it, and m_pos moves past whatever was read. Text reaches m_out through appendText and breaks
 * through lineBreak, so these two keep the shared flags up to date: pending space, block content,
 * empty cell. No tree is built; structureTag turns tag names straight into breaks, decided from
 * those flags.
 */
#include "core/online/HtmlText.h"

#include "core/util/AsciiText.h"
#include "core/util/Utf8Text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace HtmlText {

namespace {

using Chromapick::appendUtf8;
using Chromapick::asciiLower;
using Chromapick::equalsIgnoringAsciiCase;

struct Entity {
    std::string_view name;
    char32_t codePoint;
};

// HTML 4's Latin-1 entities, U+00A0 to U+00FF in order.
constexpr std::array<std::string_view, 96> latin1Entities = { "nbsp", "iexcl", "cent", "pound", "curren", "yen",
    "brvbar", "sect", "uml", "copy", "ordf", "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3",
    "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml",
    "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde",
    "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth",
    "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml",
    "yacute", "thorn", "yuml" };

constexpr Entity otherEntities[]
    = { { "quot", 0x22 }, { "amp", 0x26 }, { "apos", 0x27 }, { "lt", 0x3C }, { "gt", 0x3E }, { "OElig", 0x152 },
          { "oelig", 0x153 }, { "Scaron", 0x160 }, { "scaron", 0x161 }, { "Yuml", 0x178 }, { "fnof", 0x192 },
          { "circ", 0x2C6 }, { "tilde", 0x2DC }, { "ensp", 0x2002 }, { "emsp", 0x2003 }, { "thinsp", 0x2009 },
          { "zwnj", 0x200C }, { "zwj", 0x200D }, { "lrm", 0x200E }, { "rlm", 0x200F }, { "ndash", 0x2013 },
          { "mdash", 0x2014 }, { "lsquo", 0x2018 }, { "rsquo", 0x2019 }, { "sbquo", 0x201A }, { "ldquo", 0x201C },
          { "rdquo", 0x201D }, { "bdquo", 0x201E }, { "dagger", 0x2020 }, { "Dagger", 0x2021 }, { "bull", 0x2022 },
          { "hellip", 0x2026 }, { "permil", 0x2030 }, { "prime", 0x2032 }, { "Prime", 0x2033 }, { "lsaquo", 0x2039 },
          { "rsaquo", 0x203A }, { "oline", 0x203E }, { "frasl", 0x2044 }, { "euro", 0x20AC }, { "trade", 0x2122 },
          { "larr", 0x2190 }, { "uarr", 0x2191 }, { "rarr", 0x2192 }, { "darr", 0x2193 }, { "harr", 0x2194 } };

constexpr char32_t nbsp = 0xA0;
constexpr char32_t replacementCharacter = 0xFFFD;
// "&#0;" names a character that is dropped; 0 itself means "no entity".
constexpr char32_t nulCharacter = 0x110000;

// Elements whose start or end ends the line of text before them.
constexpr std::string_view blockElements[] = { "address", "article", "aside", "blockquote", "body", "caption", "center",
    "dd", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6",
    "header", "html", "li", "main", "nav", "ol", "p", "pre", "section", "tbody", "tfoot", "thead", "ul" };

// Elements whose content is never shown; it runs to the matching end tag.
constexpr std::string_view hiddenElements[] = { "script", "style", "title" };

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiAlnum(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

template <std::size_t N> bool isOneOf(std::string_view name, const std::string_view (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names),
        [name](std::string_view candidate) { return equalsIgnoringAsciiCase(name, candidate); });
}

// Case matters, since "auml" and "Auml" are different letters. A Latin-1 name's place in its table
// gives the character, so "copy" at index 9 is 0xA0 + 9 = 0xA9, and the table's order must not
// change. An unknown name gives 0.
char32_t namedEntity(std::string_view name)
{
    for (std::size_t i = 0; i < latin1Entities.size(); ++i) {
        if (latin1Entities[i] == name)
            return static_cast<char32_t>(nbsp + i);
    }
    for (const Entity& entity : otherEntities) {
        if (entity.name == name)
            return entity.codePoint;
    }
    return 0;
}

// The character of a numeric reference's digits ("#65", "#x41"); 0 when they are no number.
char32_t numericEntity(std::string_view digits)
{
    const bool hex = digits.size() > 1 && asciiLower(digits[1]) == 'x';
    digits.remove_prefix(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = hex ? Chromapick::hexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return 0;
        // Held at 0x110000, one past the last code point, so a long number cannot wrap round: the
        // nine hex digits of "#x100000041" would otherwise come out as 0x41. The highest step,
        // 0x110000 * 16 + 15, still fits 32 bits.
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
    }
    if (value == 0)
        return nulCharacter;
    // Numbers past Unicode's end and surrogate halves have no valid UTF-8 form, so U+FFFD stands
    // in for them.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return replacementCharacter;
    return value;
}

// Longest entity name worth looking for, with its "&" and ";".
constexpr std::size_t maxEntityLength = 12;

// Serves one conversion: run() moves the text out at the end, so it is called once. m_html is only
// a view, and the caller's text must outlive the object.
class Converter {
public:
    explicit Converter(std::string_view html)
        : m_html(html)
    {
    }

    std::string run()
    {
        while (m_pos < m_html.size()) {
            // A raw U+00A0 is caught as its two bytes and treated like "&nbsp;". In UTF-8 0xC2 is
            // always a lead byte, so the match cannot start inside another character.
            const char c = m_html[m_pos];
            if (c == '<')
                readMarkup();
            else if (c == '&')
                readEntity();
            else if (m_html.compare(m_pos, 2, "\xC2\xA0") == 0)
                (m_pos += 2, appendCharacter(nbsp));
            else
                (++m_pos, appendByte(c));
        }
        // The last block ends the text, not a line.
        if (m_endsInBlockBreak)
            m_out.pop_back();
        return std::move(m_out);
    }

private:
    // Outside a pre element whitespace is only noted, and appendText writes it once more text
    // follows: " a \n b " becomes "a b". The bytes of a longer UTF-8 character pass through one by
    // one and join up again in m_out.
    void appendByte(char c)
    {
        if (m_preDepth > 0) {
            if (c == '\r')
                return;
            if (c == '\n')
                return lineBreak();
            appendText(std::string_view(&c, 1));
            return;
        }
        if (isHtmlSpace(c)) {
            m_pendingSpace = m_out.size() > m_lineStart;
            return;
        }
        appendText(std::string_view(&c, 1));
    }

    // A no-break space becomes a plain one here but goes through appendText as text, so it neither
    // collapses nor vanishes at a line's start: "a&nbsp;&nbsp;b" keeps both.
    void appendCharacter(char32_t c)
    {
        if (c == nulCharacter)
            return;
        std::string text;
        appendUtf8(text, c == nbsp ? U' ' : c);
        appendText(text);
    }

    void appendText(std::string_view text)
    {
        if (m_pendingSpace)
            m_out += ' ';
        m_pendingSpace = false;
        m_out += text;
        m_blockHasContent = true;
        m_cellIsEmpty = false;
        m_endsInBlockBreak = false;
    }

    // The pending space is thrown away, so collapsed whitespace never ends a line. A break counts
    // as content, which lets the next block boundary add its own break after a br.
    void lineBreak()
    {
        m_out += '\n';
        m_lineStart = m_out.size();
        m_pendingSpace = false;
        m_blockHasContent = true;
        m_cellIsEmpty = false;
        m_endsInBlockBreak = false;
    }

    // The two flags are set after lineBreak(), which sets them the other way. m_endsInBlockBreak
    // lets run() take this break back if nothing follows.
    void blockBreak()
    {
        lineBreak();
        m_blockHasContent = false;
        m_endsInBlockBreak = true;
    }

    // Ends the line only if the block has content, so adjoining block tags share one break: after
    // "a", a closing p and a closing div add a single "\n".
    void blockBoundary()
    {
        m_pendingSpace = false;
        if (m_blockHasContent)
            blockBreak();
    }

    // A table cell is a line of its own, an empty one too.
    void endCell()
    {
        // Reached from cell, row and table tags alike, so a cell whose end tag was left out is
        // closed too. Clearing m_inCell makes a second call do nothing.
        if (!m_inCell)
            return;
        m_inCell = false;
        // In a row of "a", an empty cell and "b", the empty one adds its own "\n", giving
        // "a\n\nb". A cell whose text already ended in a block break has neither flag set and gets
        // no second break.
        if (m_blockHasContent || m_cellIsEmpty)
            blockBreak();
    }

    // Tables and rules are blocks of their own beside the text blocks.
    void structureTag(std::string_view name, bool isEndTag)
    {
        if (equalsIgnoringAsciiCase(name, "hr")) {
            // The first call ends the text before the rule, the second gives the rule an empty
            // line: "a", hr, "b" becomes "a\n\nb".
            blockBoundary();
            blockBreak();
        } else if (equalsIgnoringAsciiCase(name, "td") || equalsIgnoringAsciiCase(name, "th")) {
            endCell();
            blockBoundary();
            m_inCell = !isEndTag;
            m_cellIsEmpty = !isEndTag;
        } else if (equalsIgnoringAsciiCase(name, "tr")) {
            endCell();
            blockBoundary();
        } else if (equalsIgnoringAsciiCase(name, "table")) {
            endCell();
            if (isEndTag) {
                blockBoundary();
                // The block after a table: text joins it, a new block follows it.
                m_blockHasContent = true;
            } else if (m_blockHasContent || m_out.empty()) {
                // With nothing written yet a table still adds this break, so a page that begins
                // with a table begins with an empty line.
                blockBreak();
            }
        } else if (isOneOf(name, blockElements)) {
            blockBoundary();
        }
    }

    // What is no known entity stays as written: only the "&" is consumed and the rest is read as
    // ordinary input, so "AT&T;" comes out unchanged.
    void readEntity()
    {
        const std::size_t semicolon = m_html.find(';', m_pos + 1);
        // The ";" may stand at most 12 places past the "&", which leaves room for a name of 11
        // characters.
        if (semicolon != std::string_view::npos && semicolon - m_pos <= maxEntityLength) {
            const std::string_view name = m_html.substr(m_pos + 1, semicolon - m_pos - 1);
            const char32_t c = !name.empty() && name[0] == '#' ? numericEntity(name) : namedEntity(name);
            if (c != 0) {
                m_pos = semicolon + 1;
                appendCharacter(c);
                return;
            }
        }
        ++m_pos;
        appendText("&");
    }

    // A "<" opens markup only before a letter, "!", "?", or a "/" with a letter after it;
    // otherwise it is text, so "a < b" keeps it.
    void readMarkup()
    {
        const std::string_view rest = m_html.substr(m_pos);
        if (rest.starts_with("<!--")) {
            skipPast("-->", 4);
        } else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?')) {
            skipPast(">", 2);
        } else if (rest.size() > 2 && rest[1] == '/' && isAsciiLetter(rest[2])) {
            m_pos += 2;
            const std::string_view name = readName();
            skipAttributes();
            // The depth is a count, so nested pre elements last until the outermost one ends, and
            // a stray end tag cannot take it below zero.
            if (equalsIgnoringAsciiCase(name, "pre") && m_preDepth > 0)
                --m_preDepth;
            structureTag(name, true);
        } else if (rest.size() > 1 && isAsciiLetter(rest[1])) {
            m_pos += 1;
            const std::string_view name = readName();
            skipAttributes();
            startTag(name);
        } else {
            ++m_pos;
            appendText("<");
        }
    }

    void startTag(std::string_view name)
    {
        if (equalsIgnoringAsciiCase(name, "br"))
            return lineBreak();
        if (isOneOf(name, hiddenElements))
            return skipHiddenContent(name);
        structureTag(name, false);
        if (equalsIgnoringAsciiCase(name, "pre")) {
            ++m_preDepth;
            // A break right after <pre> belongs to the markup.
            if (m_html.compare(m_pos, 2, "\r\n") == 0)
                m_pos += 2;
            else if (m_html.compare(m_pos, 1, "\n") == 0)
                m_pos += 1;
        }
    }

    std::string_view readName()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_html.size() && isAsciiAlnum(m_html[m_pos]))
            ++m_pos;
        return m_html.substr(start, m_pos - start);
    }

    // Up to and past the tag's ">", over quoted attribute values that may hold one.
    void skipAttributes()
    {
        while (m_pos < m_html.size()) {
            const char c = m_html[m_pos++];
            if (c == '>')
                return;
            if (c == '"' || c == '\'') {
                // An unclosed quote swallows the rest of the input.
                const std::size_t close = m_html.find(c, m_pos);
                m_pos = close == std::string_view::npos ? m_html.size() : close + 1;
            }
        }
    }

    void skipPast(std::string_view end, std::size_t from)
    {
        const std::size_t found = m_html.find(end, m_pos + from);
        m_pos = found == std::string_view::npos ? m_html.size() : found + end.size();
    }

    // Past the end tag "</name", whatever its case, and its ">".
    void skipHiddenContent(std::string_view name)
    {
        // Markup in here is not read as tags. The check on the character after the name keeps an
        // end tag named "scripts" from closing a script, and without a matching end tag everything
        // left is dropped.
        while (m_pos < m_html.size()) {
            const std::size_t open = m_html.find("</", m_pos);
            if (open == std::string_view::npos)
                break;
            m_pos = open + 2;
            const std::string_view candidate = m_html.substr(m_pos, name.size());
            const std::size_t after = m_pos + name.size();
            if (equalsIgnoringAsciiCase(candidate, name) && (after >= m_html.size() || !isAsciiAlnum(m_html[after]))) {
                m_pos = after;
                skipAttributes();
                return;
            }
        }
        m_pos = m_html.size();
    }

    std::string_view m_html;
    std::size_t m_pos = 0;
    std::string m_out;
    std::size_t m_lineStart = 0; // where the line being written starts in m_out
    bool m_pendingSpace = false; // collapsed whitespace, written only before more text on the line
    bool m_blockHasContent = false; // text or a <br> since the last block boundary
    bool m_endsInBlockBreak = false; // m_out ends in the break of a block boundary
    bool m_inCell = false;
    bool m_cellIsEmpty = false; // no text or break since the open cell started
    int m_preDepth = 0;
};

} // namespace

std::string ToPlainText(std::string_view html)
{
    return Converter(html).run();
}

} // namespace HtmlText
