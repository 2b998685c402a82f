#include "core/JsonInput.h"

namespace lh {

namespace {
// The deepest nesting of arrays and objects in the text, stopping early once past limit.
// Brackets inside strings and comments do not count. Exact for valid JSON; for invalid
// text the parser refuses it anyway.
int NestingDepth(std::string_view text, bool comments, int limit) {
    int depth = 0, deepest = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
            for (i += 2; i + 1 < n && !(text[i] == '*' && text[i + 1] == '/'); ++i) {}
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

bool ParseJsonInput(std::string_view text, nlohmann::json& out, std::string* error, bool comments) {
    using nlohmann::json;
    if (NestingDepth(text, comments, kMaxJsonDepth) > kMaxJsonDepth) {
        out = nullptr;
        if (error) *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    try {
        out = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, comments);
    } catch (const json::exception& e) {
        out = nullptr;
        if (error) *error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

}  // namespace lh
