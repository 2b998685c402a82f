/*
 * Turns marked-up text into coloured spans in one left-to-right scan. Parse keeps a stack of
 * colours whose top applies to the text being gathered; Strip runs the same scan and joins the
 * pieces, so both agree on what counts as a tag.
 */
#include "gui/RichText.h"

namespace lh {

namespace {
constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

// Reads "<color=#RRGGBB>" or "<color=#RRGGBBAA>" (quotes allowed) at text[at]; returns
// the length of the tag, or 0 when it is not one.
size_t ReadOpenTag(std::string_view text, size_t at, Color& out) {
    if (text.compare(at, kOpen.size(), kOpen) != 0) return 0;
    size_t end = text.find('>', at + kOpen.size());
    if (end == std::string_view::npos) return 0;
    std::string value(text.substr(at + kOpen.size(), end - at - kOpen.size()));
    // Only a matching pair of quotes is removed; a lone quote stays in the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    Color c;
    if (!c.FromHex(value.c_str())) return 0;
    out = c;
    return end - at + 1;
}
}  // namespace

std::vector<TextSpan> RichText::Parse(std::string_view text, Color baseColor) {
    std::vector<TextSpan> spans;
    // The base colour stays at the bottom: a closing tag pops only while more than one colour is
    // held, so stack.back() is valid throughout.
    std::vector<Color> stack{baseColor};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) spans.push_back({std::move(current), stack.back()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            Color c;
            if (size_t n = ReadOpenTag(text, i, c)) {
                // The text gathered so far belongs to the colour on top now, so it is flushed
                // before the stack changes.
                flush();
                stack.push_back(c);
                i += n;
                continue;
            }
            if (stack.size() > 1 && text.compare(i, kClose.size(), kClose) == 0) {
                flush();
                stack.pop_back();
                i += kClose.size();
                continue;
            }
        }
        current += text[i++];
    }
    flush();
    return spans;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (auto& s : Parse(text, Color::White())) out += s.text;
    return out;
}

}  // namespace lh
