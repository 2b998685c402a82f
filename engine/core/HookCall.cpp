/*
 * Builds the text that names a component and passes it to the error log, so refused values and
 * caught exceptions are worded alike.
 */
#include "core/HookCall.h"

#include <exception>

#include "core/ComponentType.h"
#include "core/Log.h"

namespace lh {

std::string Describe(const Component* c) {
    if (!c) return "component";
    const ComponentType* type = c->Type();
    std::string text = type && !type->name.empty() ? type->name : std::string("component");
    text += " on \"";
    text += c->gameObject() ? c->gameObject()->Path() : std::string("?");
    text += "\"";
    return text;
}

void RefuseValue(const Component* c, std::string_view what) { Log::Error(Describe(c) + ": " + std::string(what)); }

void LogHookException(std::string_view hook, const Component* c) {
    std::string text = std::string(hook) + " of " + Describe(c) + " threw";
    try {
        // Rethrows the exception the caller's catch block is handling, so its type can be told
        // apart; with none being handled, this would end the program.
        throw;
    } catch (const std::exception& e) { text += std::string(": ") + e.what(); } catch (...) {
        text += " an exception that is not a std::exception";
    }
    Log::Exception(text);
}

}  // namespace lh
