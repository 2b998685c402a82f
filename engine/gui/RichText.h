// Colour tags in text: "<color=#RRGGBBAA>red</color> plain". Tags nest; a tag that is not
// a well-formed colour tag, and a closing tag without an opening one, stay in the text as
// written. An opening tag without its close colours the rest of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

namespace lh {

struct TextSpan {
    std::string text;  // UTF-8, tags removed
    Color color;
};

namespace RichText {
// Splits text into spans of one colour each, in order; baseColor colours untagged text.
// Empty spans are left out.
std::vector<TextSpan> Parse(std::string_view text, Color baseColor);
// The text without its colour tags.
std::string Strip(std::string_view text);
}  // namespace RichText

}  // namespace lh
