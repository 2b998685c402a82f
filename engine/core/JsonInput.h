// Reading JSON that comes from outside the program: content files, bundle entries, the
// preference file, input scripts, downloaded configuration.
//
// The parser itself is iterative, but everything that walks a document afterwards (the
// scene loader, field readers, copies, dumps) recurses, so text nested deeper than
// kMaxJsonDepth levels of arrays and objects is refused before it is parsed (one linear
// scan of the text).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lh {

// Levels of arrays and objects one document may nest. Ample for content: a scene's object
// tree (two levels per generation of children) stops at its own, smaller limit first.
constexpr int kMaxJsonDepth = 1024;

// Parses `text` into `out`. Returns false, with the reason in `error` (when given) and `out`
// left null, for text that is not JSON or nests deeper than kMaxJsonDepth. `comments`
// allows // and /* */ comments. Never throws.
bool ParseJsonInput(std::string_view text, nlohmann::json& out, std::string* error = nullptr, bool comments = true);

// A document that parsed but does not say what its reader needs: readers that walk a
// document deeply throw it from where the fault is found and report it where they began.
struct JsonContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws JsonContentError("where: what").
[[noreturn]] inline void FailJsonContent(const std::string& where, const std::string& what) {
    throw JsonContentError(where + ": " + what);
}

}  // namespace lh
