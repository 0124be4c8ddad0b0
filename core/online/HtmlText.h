#pragma once

#include <string>
#include <string_view>

// The text a browser shows for an HTML page, worked out without loading anything the markup names.
namespace HtmlText {

// The plain text of `html` (UTF-8): tags dropped, the contents of <head>-only elements (title, style,
// script) and comments skipped, entities decoded, runs of whitespace collapsed to one space outside
// <pre>; a line ends at every <br> and wherever a block element (p, div, li, tr, ...) opens or closes
// after text. Non-breaking spaces come out as spaces, lines end in "\n", and the text does not end in a
// break of its own. One pass over the input, whatever its nesting: the time is linear in its size.
std::string ToPlainText(std::string_view html);

} // namespace HtmlText
