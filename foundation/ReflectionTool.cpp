/*
 * Lists the fields and methods of a component by name, creates components through the registry and
 * interprets type and field names. Member queries run through CollectMemberInfo, which asks
 * membersUnder once per chosen filter; GetMemberInfo searches that same list. Field names come
 * from running a class's own reflect code against an empty entry, method names from the live
 * behaviour. The name helpers work on text alone and need no component.
 */
#include "foundation/ReflectionTool.h"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Reflect.h"
#include "engine/Template.h"

namespace {

constexpr std::string_view kBackingFieldEnd = ">k__BackingField";

// The filters of one call in their fixed order, each with the members it finds.
std::vector<MemberInfo> membersUnder(MemberFilter filter, const engine::Component& component,
                                     MemberKind kind) {
    // Members are found under the public instance filter alone; the other three give an empty
    // list, so asking for static or private members adds nothing.
    if (filter != MemberFilter::Public_Instance_Flag) return {};
    std::vector<MemberInfo> out;
    if (kind == MemberKind::Field) {
        for (std::string& name : ReflectionTool::ConfiguredFieldNames(component))
            out.push_back({std::move(name), MemberKind::Field, false, true});
    } else if (kind == MemberKind::Method) {
        // Methods exist on behaviours only; for another component the cast gives null and the list
        // stays empty.
        if (const auto* behaviour = dynamic_cast<const engine::Behaviour*>(&component)) {
            for (const auto& [name, bound] : behaviour->methods())
                out.push_back({name, MemberKind::Method, false, true});
            // Makes the result independent of the order in which methods() yields its entries.
            std::sort(out.begin(), out.end(),
                      [](const MemberInfo& a, const MemberInfo& b) { return a.name < b.name; });
        }
    }
    return out;
}

}  // namespace

bool ReflectionTool::IsBackingField(std::string_view fieldName) {
    // The size test demands at least one character between the brackets, so "<>k__BackingField" is
    // refused.
    return fieldName.size() > kBackingFieldEnd.size() + 1 && fieldName.front() == '<' &&
           fieldName.ends_with(kBackingFieldEnd);
}

std::string ReflectionTool::GetPropertyNameFromBackingField(std::string_view fieldName) {
    if (!IsBackingField(fieldName)) return std::string(fieldName);
    // Drops the leading "<" and the 16-character ending: "<Gold>k__BackingField" has 21
    // characters, so 4 are taken from position 1, giving "Gold". A name of another form was
    // returned unchanged above.
    return std::string(fieldName.substr(1, fieldName.size() - 1 - kBackingFieldEnd.size()));
}

std::string ReflectionTool::GetBackingFieldNameFromProperty(std::string_view propertyName) {
    return "<" + std::string(propertyName) + std::string(kBackingFieldEnd);
}

std::vector<std::string> ReflectionTool::ConfiguredFieldNames(const engine::Component& component) {
    // A fresh copy of the class reads an empty entry while its field names are recorded, so the live
    // component is left untouched; a class the registry cannot make gives its names in key order.
    auto fresh = engine::ComponentRegistry::create(engine::ComponentRegistry::nameOf(component));
    if (!fresh) {
        const engine::Json fields = engine::Inspect(component);
        std::vector<std::string> names;
        for (const auto& [name, value] : fields.items()) names.push_back(name);
        return names;
    }
    const engine::Json empty = engine::Json::object();
    engine::Reflector::Context context;
    context.origin = "field names";
    // References met while reading are dropped, since only the names matter here.
    context.readRef = [](const engine::Json&, engine::RefAssign) {};
    engine::detail::FieldScript script;
    engine::detail::FieldCursor cursor{&script, &script};
    engine::Reflector reader = engine::Reflector::reader(empty, context, &cursor);
    fresh->reflect(reader);
    std::vector<std::string> names;
    for (const auto& step : script.steps) {
        std::string name(script.name(step));
        // Keeps the first occurrence of a name that is read more than once, in reading order: b,
        // a, b gives b, a. The fallback above gives key order instead.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    return names;
}

std::vector<MemberInfo> ReflectionTool::CollectMemberInfo(const engine::Component& component, MemberKind kind,
                                                          bool includeStatic, bool includeInstance,
                                                          bool includePublic, bool includePrivate) {
    std::vector<MemberInfo> out;
    // The order of this table is the order in which the filters' results are joined.
    const std::pair<MemberFilter, bool> filters[] = {
        {MemberFilter::Public_Static_Flag, includeStatic && includePublic},
        {MemberFilter::NonPublic_Static_Flag, includeStatic && includePrivate},
        {MemberFilter::Public_Instance_Flag, includeInstance && includePublic},
        {MemberFilter::NonPublic_Instance_Flag, includeInstance && includePrivate},
    };
    for (const auto& [filter, chosen] : filters) {
        if (!chosen) continue;
        for (MemberInfo& member : membersUnder(filter, component, kind)) out.push_back(std::move(member));
    }
    return out;
}

std::optional<MemberInfo> ReflectionTool::GetMemberInfo(const engine::Component& component, MemberKind kind,
                                                        std::string_view memberName, bool includeStatic,
                                                        bool includeInstance) {
    // Both public and private members are asked for, and the first match is returned as a copy,
    // because the list itself ends with the loop. With includeInstance false nothing can match.
    for (const MemberInfo& member :
         CollectMemberInfo(component, kind, includeStatic, includeInstance, true, true))
        if (member.name == memberName) return member;
    return std::nullopt;
}

std::unique_ptr<engine::Component> ReflectionTool::ConstructObject(std::string_view name) {
    return engine::ComponentRegistry::create(name);
}

std::vector<std::string> ReflectionTool::RegisteredComponentNames() {
    return engine::ComponentRegistry::names();
}

std::string ReflectionTool::DemangledName(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    // A name that cannot be demangled comes back as it was given.
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

bool ReflectionTool::IsAnonymousName(std::string_view demangled) {
    // The last part of the name is the type's own: "{lambda(...)#1}" or "{unnamed type#1}".
    std::size_t depth = 0;
    // Start of the type's own part, just after the last "::" outside brackets. In
    // "f(a::B)::{lambda()#1}" the first "::" lies at depth 1 and is passed over; the second moves
    // this to the "{", so the name counts as anonymous.
    std::size_t last = 0;
    for (std::size_t i = 0; i + 1 < demangled.size(); ++i) {
        const char c = demangled[i];
        if (c == '(' || c == '<' || c == '{') ++depth;
        // The depth is unsigned, so a closing bracket without an opening one, as in "operator->",
        // must not lower it below 0.
        if ((c == ')' || c == '>' || c == '}') && depth > 0) --depth;
        if (depth == 0 && c == ':' && demangled[i + 1] == ':') last = i + 2;
    }
    const std::string_view own = demangled.substr(last);
    // Only the start of the own part counts: "ns::Box<a::{lambda()#1}>" has the own part
    // "Box<...", so a named template over a lambda is not anonymous. Neither is "(anonymous
    // namespace)::Foo", whose own part is "Foo".
    return own.starts_with("{lambda") || own.starts_with("{unnamed type") || own.starts_with("<lambda") ||
           own.starts_with("<unnamed");
}
