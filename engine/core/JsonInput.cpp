#include "core/JsonInput.h"

namespace lh {

bool ParseJsonInput(std::string_view text, nlohmann::json& out, std::string* error, bool comments) {
    using nlohmann::json;
    bool tooDeep = false;
    // The callback sees the depth of each array or object as it opens; returning false
    // drops that value unbuilt, so a deep document never exists in memory.
    json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        return !tooDeep;
    };
    json parsed;
    try {
        parsed = json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/true, comments);
    } catch (const json::exception& e) {
        out = nullptr;
        if (error) *error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (tooDeep) {
        out = nullptr;
        if (error) *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    if (parsed.is_discarded()) {
        out = nullptr;
        if (error) *error = "not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace lh
