#pragma once

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "foundation/InsertionOrderedMap.h"
#include "foundation/StringExtension.h"
#include "foundation/TextForm.h"

// Questions about types for development tools. C++ keeps no members, attributes or method names at
// run time, so the questions are asked of types at compile time, of components by their registered
// names (the engine's component registry), and of a component's members through what the engine
// knows of them: the fields its reflect function lists and the methods bound by name.
enum class FieldTypeClassification {
    None = 0,
    Unknown = 1,
    ConvertibleFromString = 2,
    Struct = 3,
    Class = 4,
    List_ConvertibleFromString = 5,
    List_Struct = 6,
    List_Class = 7,
};

namespace reflection_detail {
template <class T, template <class...> class Of>
inline constexpr bool isSpecialization = false;
template <template <class...> class Of, class... Args>
inline constexpr bool isSpecialization<Of<Args...>, Of> = true;

// Converts to any argument type except T itself, so a probe with one never picks a copy.
template <class T>
struct anyArgument {
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, T>) operator U() const;
};
template <class T, std::size_t>
using anyArgumentAt = anyArgument<T>;
template <class T, std::size_t... I>
constexpr bool constructibleWith(std::index_sequence<I...>) {
    return std::is_constructible_v<T, anyArgumentAt<T, I>...>;
}

template <class T>
struct firstArgument;
template <template <class...> class Of, class First, class... Rest>
struct firstArgument<Of<First, Rest...>> {
    using type = First;
};
}  // namespace reflection_detail

// The member filters, asked in this order wherever several apply.
enum class MemberFilter {
    Public_Static_Flag,
    NonPublic_Static_Flag,
    Public_Instance_Flag,
    NonPublic_Instance_Flag
};
enum class MemberKind { Field, Property, Method };

struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::Field;
    bool isStatic = false;
    bool isPublic = true;
    friend bool operator==(const MemberInfo&, const MemberInfo&) = default;
};

// The attributes a type carries, as a marker list: `using Attributes = AttributeList<...>;`.
template <class... Attributes>
struct AttributeList {};

// Marks a class a generic inspector shows.
struct GenericInspectorAttribute {};

struct ReflectionTool {
    // Flags, characters, integers, decimals, enumerations and texts.
    template <class T>
    static constexpr bool IsConvertibleFromString() {
        return std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;
    }
    // A class holding no instance state, the form the game's static classes take here.
    template <class T>
    static constexpr bool IsStatic() {
        return std::is_class_v<T> && std::is_empty_v<T> && !std::is_polymorphic_v<T>;
    }
    template <class T>
    static constexpr bool IsNullable() {
        return reflection_detail::isSpecialization<T, std::optional>;
    }
    template <class T>
    static constexpr bool IsDictionary() {
        return reflection_detail::isSpecialization<T, std::map> ||
               reflection_detail::isSpecialization<T, std::unordered_map> ||
               reflection_detail::isSpecialization<T, InsertionOrderedMap>;
    }
    template <class T>
    static constexpr bool IsList() {
        return reflection_detail::isSpecialization<T, std::vector>;
    }
    // A plain value record of the game or the engine (a vector, a colour, a date).
    template <class T>
    static constexpr bool IsStruct() {
        return std::is_class_v<T> && std::is_trivially_copyable_v<T> && !IsNullable<T>() &&
               !reflection_detail::isSpecialization<T, std::pair>;
    }
    // An engine object, or any other class that is neither a value record, a text nor a container.
    template <class T>
    static constexpr bool IsClass() {
        if constexpr (!std::is_class_v<T>) {
            return false;
        } else {
            return std::is_base_of_v<engine::Object, T> ||
                   (!IsStruct<T>() && !std::is_same_v<T, std::string> && !IsNullable<T>() &&
                    !IsDictionary<T>() && !IsList<T>() && !reflection_detail::isSpecialization<T, std::pair>);
        }
    }

    template <class T>
    static constexpr FieldTypeClassification GetFieldTypeClassification() {
        if constexpr (std::is_void_v<T>) {
            return FieldTypeClassification::None;
        } else if constexpr (IsConvertibleFromString<T>()) {
            return FieldTypeClassification::ConvertibleFromString;
        } else if constexpr (IsList<T>()) {
            switch (GetFieldTypeClassification<typename T::value_type>()) {
                case FieldTypeClassification::ConvertibleFromString:
                    return FieldTypeClassification::List_ConvertibleFromString;
                case FieldTypeClassification::Struct: return FieldTypeClassification::List_Struct;
                case FieldTypeClassification::Class: return FieldTypeClassification::List_Class;
                default: return FieldTypeClassification::Unknown;
            }
        } else if constexpr (IsStruct<T>()) {
            return FieldTypeClassification::Struct;
        } else if constexpr (IsClass<T>()) {
            return FieldTypeClassification::Class;
        } else {
            return FieldTypeClassification::Unknown;
        }
    }

    // Unnamed classes and closures, told by the compiler's name for them.
    template <class T>
    static bool IsAnonymous() {
        return IsAnonymousName(DemangledName(typeid(T).name()));
    }
    static std::string DemangledName(const char* mangled);
    static bool IsAnonymousName(std::string_view demangled);

    // True when T has a constructor taking exactly `Length` arguments (copies and moves aside).
    template <class T, std::size_t Length>
    static constexpr bool GetConstructorByParameterLength() {
        return reflection_detail::constructibleWith<T>(std::make_index_sequence<Length>{});
    }

    // True when T lists exactly Attribute among its `Attributes`.
    template <class Attribute, class T>
    static constexpr bool HasAttribute() {
        if constexpr (requires { typename T::Attributes; })
            return listsAttribute<Attribute>(static_cast<typename T::Attributes*>(nullptr));
        else
            return false;
    }

    // The first type argument of a container type.
    template <class Container>
    using GetInnerType = typename reflection_detail::firstArgument<Container>::type;
    // A new element for a list of `ListFieldType`: a component made unattached, a value made empty.
    template <class ListFieldType>
    static auto InnerConstructor() {
        using Inner = GetInnerType<ListFieldType>;
        if constexpr (std::is_base_of_v<engine::Component, Inner>)
            return std::make_unique<Inner>();
        else
            return Inner{};
    }
    // `Generic` made concrete with `Inner`, built from `args`.
    template <template <class...> class Generic, class Inner, class... Args>
    static Generic<Inner> CreateGenericType(Args&&... args) {
        return Generic<Inner>(std::forward<Args>(args)...);
    }

    // The hidden storage field of an automatic property is named "<Name>k__BackingField".
    static bool IsBackingField(std::string_view fieldName);
    // The property's name for a storage field's name; any other name comes back unchanged.
    static std::string GetPropertyNameFromBackingField(std::string_view fieldName);
    static std::string GetBackingFieldNameFromProperty(std::string_view propertyName);

    // The component's members of `kind` under each chosen filter, filter by filter. The engine
    // knows a component's configured fields (its reflect function's, in their order) and its methods
    // bound by name (in name order), and keeps no access or static marks: all count as public
    // instance members, so only that filter finds any. C++ has no properties: none are found.
    static std::vector<MemberInfo> CollectMemberInfo(const engine::Component& component, MemberKind kind,
                                                     bool includeStatic, bool includeInstance,
                                                     bool includePublic, bool includePrivate);
    // The first member of `kind` named `memberName` under the static filters (when includeStatic),
    // then the instance ones (when includeInstance); none when there is none.
    static std::optional<MemberInfo> GetMemberInfo(const engine::Component& component, MemberKind kind,
                                                   std::string_view memberName, bool includeStatic,
                                                   bool includeInstance);
    // The names of the fields the component's reflect function lists, in its order.
    static std::vector<std::string> ConfiguredFieldNames(const engine::Component& component);

    // True when Ancestor is a base of Descendant at any distance; false for the type itself.
    template <class Descendant, class Ancestor>
    static constexpr bool CheckInheritance() {
        return std::is_base_of_v<Ancestor, Descendant> && !std::is_same_v<Ancestor, Descendant>;
    }

    // The registered component names whose type is T or derives from it, in name order.
    template <class T>
    static std::vector<std::string> GetAllSubClasses() {
        std::vector<std::string> out;
        for (const std::string& name : RegisteredComponentNames()) {
            auto made = ConstructObject(name);
            if (dynamic_cast<const T*>(made.get())) out.push_back(name);
        }
        return out;
    }
    // A new, unattached component of the registered type `name`; null when no such type.
    static std::unique_ptr<engine::Component> ConstructObject(std::string_view name);
    static std::vector<std::string> RegisteredComponentNames();

    // `fieldValue` read as T, strictly: none for a malformed text or a type without a text form.
    // Flags read true or false in any letter case, or an integer (non-zero is true); 16-, 32- and
    // 64-bit integers, singles and doubles read whole; texts pass unchanged.
    template <class T>
    static std::optional<T> StringToFieldValue_Conversion(std::string_view fieldValue) {
        if constexpr (std::is_same_v<T, bool>) {
            if (StringExtension::ToBool(fieldValue, false) == StringExtension::ToBool(fieldValue, true))
                return StringExtension::ToBool(fieldValue, false);
            auto number = StringToFieldValue_Conversion<std::int64_t>(fieldValue);
            return number ? std::optional<bool>(*number != 0) : std::nullopt;
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
            return strictly<T>(fieldValue, &StringExtension::ToInt16);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return strictly<T>(fieldValue, &StringExtension::ToInt32);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return strictly<T>(fieldValue, &StringExtension::ToInt64);
        } else if constexpr (std::is_same_v<T, float>) {
            return strictly<T>(fieldValue, &StringExtension::ToFloat);
        } else if constexpr (std::is_same_v<T, double>) {
            return strictly<T>(fieldValue, &StringExtension::ToDouble);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return std::string(fieldValue);
        } else {
            return std::nullopt;
        }
    }
    // An enumeration by name or number, letter case ignored; C++ keeps no names, so the caller
    // hands them over.
    template <class E>
    requires std::is_enum_v<E>
    static std::optional<E> StringToFieldValue_Conversion(
        std::string_view fieldValue, std::span<const std::pair<std::string_view, E>> names) {
        for (const auto& [name, value] : names)
            if (sameIgnoringCase(name, fieldValue)) return value;
        if (auto number = StringToFieldValue_Conversion<std::int64_t>(fieldValue)) {
            for (const auto& [name, value] : names)
                if (static_cast<std::int64_t>(value) == *number) return value;
        }
        return std::nullopt;
    }

    // The value's text form for the kinds that have one (none gives ""); "" for the others.
    template <class T>
    static std::string FieldValueToString_Conversion(const T& fieldValue) {
        if constexpr (IsNullable<T>()) {
            return fieldValue ? FieldValueToString_Conversion(*fieldValue) : std::string();
        } else if constexpr (IsConvertibleFromString<T>()) {
            return TextForm(fieldValue);
        } else if constexpr (GetFieldTypeClassification<T>() == FieldTypeClassification::Unknown &&
                             requires { fieldValue.ToString(); }) {
            return fieldValue.ToString();
        } else {
            return {};
        }
    }

private:
    template <class Attribute, class... Listed>
    static constexpr bool listsAttribute(AttributeList<Listed...>*) {
        return (std::is_same_v<Attribute, Listed> || ...);
    }
    // A reader gives its default for a malformed text: two different defaults tell it apart.
    template <class T, class Reader>
    static std::optional<T> strictly(std::string_view text, Reader reader) {
        const T a = reader(text, T(0));
        const T b = reader(text, T(1));
        if (a != b) return std::nullopt;
        return a;
    }
    static bool sameIgnoringCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};
