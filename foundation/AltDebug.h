/*
 * Turns what game code hands it into text and sends it to the engine's log at the matching level.
 * Messages go through TextForm, a context is appended by WithContext, and the vectors of drawing
 * calls are written out by Point. The members are static, and the one piece of state they share is
 * the Enable switch.
 */
#pragma once

#include <atomic>
#include <exception>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "foundation/TextForm.h"

namespace AltDebug {

// The log game code writes to. Information and warning lines pass only while `Enable` is on, which it
// is not at start (a development switch); errors, exceptions and debug drawing always pass.
struct Debug {
    // Atomic, so one thread may flip the switch while others log.
    static inline std::atomic<bool> Enable{false};

    template <class T>
    static void Log(const T& message) {
        // The switch is tested before TextForm runs, so a muted line costs no formatting. The
        // caller's argument is still evaluated, side effects included.
        if (Enable) engine::Log::info(TextForm(message));
    }
    template <class T, class Context>
    static void Log(const T& message, const Context& context) {
        if (Enable) engine::Log::info(WithContext(TextForm(message), context));
    }

    template <class T>
    static void LogWarning(const T& message) {
        if (Enable) engine::Log::warning(TextForm(message));
    }
    template <class T, class Context>
    static void LogWarning(const T& message, const Context& context) {
        if (Enable) engine::Log::warning(WithContext(TextForm(message), context));
    }

    template <class T>
    static void LogError(const T& message) {
        engine::Log::error(TextForm(message));
    }
    template <class T, class Context>
    static void LogError(const T& message, const Context& context) {
        engine::Log::error(WithContext(TextForm(message), context));
    }

    // Only the text of what() is logged; the exception's type is not.
    static void LogException(const std::exception& exception) { engine::Log::error(exception.what()); }
    template <class Context>
    static void LogException(const std::exception& exception, const Context& context) {
        engine::Log::error(WithContext(exception.what(), context));
    }

    // The headless engine has no scene view: debug drawing becomes a debug line of the log.
    template <class V, class Color>
    static void DrawLine(const V& start, const V& end, const Color&, float duration = 0, bool = true) {
        // The colour and the last flag are accepted for the callers' sake and dropped.
        engine::Log::debug("DrawLine " + Point(start) + " " + Point(end) + " " + TextForm(duration));
    }
    template <class V, class Color>
    static void DrawRay(const V& start, const V& dir, const Color&, float duration = 0, bool = true) {
        // The second point is the direction as given, not the ray's end.
        engine::Log::debug("DrawRay " + Point(start) + " " + Point(dir) + " " + TextForm(duration));
    }

    // Execution goes on after the line is written; nothing pauses.
    static void Break() { engine::Log::debug("Debug.Break"); }
    static void ClearDeveloperConsole() { engine::Log::clear(); }
    static void DebugBreak() { engine::Log::debug("Debug.DebugBreak"); }

private:
    // Appends the context in brackets: "Saved" with a context named Player gives "Saved (Player)".
    // A name member is looked for on the object first, then through a pointer or handle; a context
    // with neither is printed whole.
    template <class Context>
    static std::string WithContext(std::string text, const Context& context) {
        if constexpr (requires { context.name; }) {
            return text + " (" + TextForm(context.name) + ")";
        } else if constexpr (requires { context->name; }) {
            // A null context adds nothing, and the test keeps it from being dereferenced.
            return context ? text + " (" + TextForm(context->name) + ")" : text;
        } else {
            return text + " (" + TextForm(context) + ")";
        }
    }

    template <class V>
    static std::string Point(const V& v) {
        // Three components are tried before two, because a type with x, y and z also passes the x
        // and y test and would lose its z. Anything else is left to TextForm.
        if constexpr (requires {
                          v.x;
                          v.y;
                          v.z;
                      }) {
            return "(" + TextForm(v.x) + ", " + TextForm(v.y) + ", " + TextForm(v.z) + ")";
        } else if constexpr (requires {
                                 v.x;
                                 v.y;
                             }) {
            return "(" + TextForm(v.x) + ", " + TextForm(v.y) + ")";
        } else {
            return TextForm(v);
        }
    }
};

}  // namespace AltDebug
