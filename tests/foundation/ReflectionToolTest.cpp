/*
 * Checks the helpers that stand in for run-time reflection: classifying types, converting names
 * and values, listing the members of a component and building registered components by name.
 * Questions about types are answered by static_assert, so a wrong answer stops the build instead
 * of failing a test. Member lists come from a live component, whose reflect and bindMethods report
 * names to the engine, so Probe exists to give those lists a known content and order. Finding and
 * building types by name works through the component registry.
 */
#include "foundation/ReflectionTool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Methods.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/DateTime.h"
#include "foundation/devtools/DevTestComponents.h"
#include "tests/support/EngineFixture.h"

namespace {

using Kind = FieldTypeClassification;
enum class Tint { Red, Green, Blue };
struct Record {
    std::string name;
};
// Holds nothing but a static function, which makes it the example of a static class below.
struct Helpers {
    static int Twice(int x) { return 2 * x; }
};

// Fields listed out of name order, and two methods bound by name.
class Probe : public engine::Behaviour {
public:
    float zeta = 0;
    int alpha = 0;
    std::string middle;
    void reflect(engine::Reflector& r) override {
        r("zeta", zeta);
        r("alpha", alpha);
        // Reports alpha a second time under a storage-style name, so one variable appears as two
        // fields in the collected list.
        r(ReflectionTool::GetBackingFieldNameFromProperty("Count"), alpha);
        r("middle", middle);
    }
    void Tock() {}
    void Tick() {}

protected:
    void bindMethods(engine::MethodBinder& m) override {
        m("Tock", &Probe::Tock);
        m("Tick", &Probe::Tick);
    }
};
// The bool exists only to make the registration run during static initialization, before the tests
// start.
const bool registeredProbe = engine::ComponentRegistry::add<Probe>("ReflectionToolProbe");

TEST(ReflectionTool, ClassifiesFieldTypes) {
    static_assert(ReflectionTool::GetFieldTypeClassification<void>() == Kind::None);
    static_assert(ReflectionTool::GetFieldTypeClassification<int>() == Kind::ConvertibleFromString);
    static_assert(ReflectionTool::GetFieldTypeClassification<bool>() == Kind::ConvertibleFromString);
    static_assert(ReflectionTool::GetFieldTypeClassification<Tint>() == Kind::ConvertibleFromString);
    static_assert(ReflectionTool::GetFieldTypeClassification<std::string>() == Kind::ConvertibleFromString);
    // Struct and Class do not follow the C++ keyword: Vector3 and DateTime count as Struct, while
    // Record, declared with struct, counts as Class.
    static_assert(ReflectionTool::GetFieldTypeClassification<engine::Vector3>() == Kind::Struct);
    static_assert(ReflectionTool::GetFieldTypeClassification<DateTime>() == Kind::Struct);
    static_assert(ReflectionTool::GetFieldTypeClassification<engine::ParticleSystem>() == Kind::Class);
    static_assert(ReflectionTool::GetFieldTypeClassification<Record>() == Kind::Class);
    static_assert(ReflectionTool::GetFieldTypeClassification<std::vector<float>>() ==
                  Kind::List_ConvertibleFromString);
    static_assert(ReflectionTool::GetFieldTypeClassification<std::vector<engine::Color>>() ==
                  Kind::List_Struct);
    static_assert(ReflectionTool::GetFieldTypeClassification<std::vector<Record>>() == Kind::List_Class);
    // A list is classified by its element, one level deep: a vector of vectors is Unknown, and so
    // are optional and map.
    static_assert(ReflectionTool::GetFieldTypeClassification<std::vector<std::vector<int>>>() ==
                  Kind::Unknown);
    static_assert(ReflectionTool::GetFieldTypeClassification<std::optional<int>>() == Kind::Unknown);
    static_assert(ReflectionTool::GetFieldTypeClassification<std::map<int, int>>() == Kind::Unknown);

    static_assert(ReflectionTool::IsNullable<std::optional<float>>() && !ReflectionTool::IsNullable<float>());
    static_assert(ReflectionTool::IsDictionary<std::map<int, std::string>>());
    static_assert(ReflectionTool::IsDictionary<std::unordered_map<int, int>>());
    static_assert(!ReflectionTool::IsDictionary<std::vector<std::pair<int, int>>>());

    static_assert(ReflectionTool::CheckInheritance<Script_test_Son, engine::Behaviour>());
    static_assert(ReflectionTool::CheckInheritance<Script_test_Son, Script_test>());
    static_assert(!ReflectionTool::CheckInheritance<Script_test, Script_test>(), "not the type itself");
    static_assert(!ReflectionTool::CheckInheritance<Script_test, Script_test_Son>());
}

TEST(ReflectionTool, AnswersCompileTimeQuestionsOfContainersAndClasses) {
    static_assert(ReflectionTool::IsStatic<Helpers>() && ReflectionTool::IsStatic<ReflectionTool>());
    static_assert(!ReflectionTool::IsStatic<Record>() && !ReflectionTool::IsStatic<Script_test>());
    // A type that is not a class gives false, not a compile error.
    static_assert(!ReflectionTool::IsStatic<int>());
    static_assert(std::is_same_v<ReflectionTool::GetInnerType<std::vector<Record>>, Record>);
    // The inner type is the first template argument, so for a map it is the key and not the mapped
    // value.
    static_assert(std::is_same_v<ReflectionTool::GetInnerType<std::map<int, std::string>>, int>);
    static_assert(std::is_same_v<ReflectionTool::GetInnerType<std::optional<float>>, float>);

    EXPECT_EQ(ReflectionTool::InnerConstructor<std::vector<Record>>().name, "");
    // A component comes back in a unique_ptr that owns it, whereas Record above comes back by
    // value.
    auto made = ReflectionTool::InnerConstructor<std::vector<Script_test>>();
    static_assert(std::is_same_v<decltype(made), std::unique_ptr<Script_test>>);
    EXPECT_NE(made, nullptr);
    // The arguments reach the constructor as (count, value), giving three sevens. Brace
    // initialization would give a vector holding 3 and 7 instead.
    EXPECT_EQ((ReflectionTool::CreateGenericType<std::vector, int>(3, 7)), (std::vector<int>{7, 7, 7}));
}

// Attributes are declared through this nested alias. Record has no such alias, and asking about it
// gives false instead of failing to compile.
struct Shown {
    using Attributes = AttributeList<GenericInspectorAttribute>;
};
struct OtherMark {};
struct Pair {
    // Declaring this constructor removes the implicit default one, which is why a length of 0 is
    // false for Pair but true for Record.
    Pair(int, std::string) {}
};

TEST(ReflectionTool, AnswersAttributeConstructorAndAnonymityQuestions) {
    static_assert(ReflectionTool::HasAttribute<GenericInspectorAttribute, Shown>());
    static_assert(!ReflectionTool::HasAttribute<OtherMark, Shown>());
    static_assert(!ReflectionTool::HasAttribute<GenericInspectorAttribute, Record>());

    static_assert(ReflectionTool::GetConstructorByParameterLength<Pair, 2>());
    static_assert(!ReflectionTool::GetConstructorByParameterLength<Pair, 1>(), "copies do not count");
    static_assert(!ReflectionTool::GetConstructorByParameterLength<Pair, 0>());
    static_assert(ReflectionTool::GetConstructorByParameterLength<Record, 0>());

    // A closure type and a struct without a tag are the two kinds of type without a name that are
    // tried here.
    auto closure = [] {};
    struct {
        int x;
    } unnamed{};
    EXPECT_TRUE(ReflectionTool::IsAnonymous<decltype(closure)>());
    EXPECT_TRUE(ReflectionTool::IsAnonymous<decltype(unnamed)>());
    EXPECT_FALSE(ReflectionTool::IsAnonymous<Record>()) << "named, though in an unnamed namespace";
    // The vector has a name of its own, even though its element type has none.
    EXPECT_FALSE(ReflectionTool::IsAnonymous<std::vector<decltype(closure)>>());
    EXPECT_FALSE(ReflectionTool::IsAnonymous<int>());
}

TEST(ReflectionTool, ConvertsBetweenPropertyAndStorageFieldNames) {
    struct Case {
        std::string_view field;
        bool backing;
        std::string property;
    };
    // A storage name needs the opening <, at least one character and the full ending. Anything
    // else comes back unchanged, so the name conversion can be called without testing the name
    // first.
    const Case cases[] = {
        {"<Property>k__BackingField", true, "Property"},
        {"<A>k__BackingField", true, "A"},
        {"<>k__BackingField", false, "<>k__BackingField"},
        {"Property", false, "Property"},
        {"<Property>", false, "<Property>"},
        {"Property>k__BackingField", false, "Property>k__BackingField"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReflectionTool::IsBackingField(c.field), c.backing) << c.field;
        EXPECT_EQ(ReflectionTool::GetPropertyNameFromBackingField(c.field), c.property) << c.field;
    }
    EXPECT_EQ(ReflectionTool::GetBackingFieldNameFromProperty("Count"), "<Count>k__BackingField");
}

class ReflectionToolMembers : public support::EngineFixture {};

TEST_F(ReflectionToolMembers, CollectsAComponentsFieldsInTheirOrderAndItsBoundMethods) {
    Probe& probe = *engine::GameObject::Create("Probe")->AddComponent<Probe>();
    probe.alpha = 4;
    // The four flags admit static, instance, public and non-public members. Every reported member
    // is an instance member and public, so the second and third flags are the ones that matter.
    const auto fields = ReflectionTool::CollectMemberInfo(probe, MemberKind::Field, true, true, true, true);
    std::vector<std::string> names;
    for (const auto& f : fields) {
        names.push_back(f.name);
        EXPECT_TRUE(f.isPublic && !f.isStatic) << f.name;
    }
    // Fields keep the order in which reflect lists them, not the order of their names.
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "<Count>k__BackingField", "middle"}));
    EXPECT_EQ(probe.alpha, 4) << "the live component is only looked at";

    // The engine keeps no static or private marks: those filters alone find nothing.
    EXPECT_TRUE(ReflectionTool::CollectMemberInfo(probe, MemberKind::Field, true, false, true, true).empty());
    EXPECT_TRUE(ReflectionTool::CollectMemberInfo(probe, MemberKind::Field, true, true, false, true).empty());
    // No properties are reported, even with every flag on; Count shows up only as a field.
    EXPECT_TRUE(
        ReflectionTool::CollectMemberInfo(probe, MemberKind::Property, true, true, true, true).empty());

    const auto methods =
        ReflectionTool::CollectMemberInfo(probe, MemberKind::Method, false, true, true, false);
    ASSERT_EQ(methods.size(), 2u);
    // Methods come out by name: Tock is bound first, yet Tick is listed first.
    EXPECT_EQ(methods[0].name, "Tick");
    EXPECT_EQ(methods[1].name, "Tock");

    // Of the last two flags the second is the one that lets the field be found; the next line
    // swaps them and gets nothing.
    EXPECT_EQ(ReflectionTool::GetMemberInfo(probe, MemberKind::Field, "middle", false, true)->name, "middle");
    EXPECT_EQ(ReflectionTool::GetMemberInfo(probe, MemberKind::Field, "middle", true, false), std::nullopt);
    EXPECT_EQ(ReflectionTool::GetMemberInfo(probe, MemberKind::Method, "Tick", true, true)->kind,
              MemberKind::Method);
    EXPECT_EQ(ReflectionTool::GetMemberInfo(probe, MemberKind::Field, "nothing", true, true), std::nullopt);
}

TEST(ReflectionTool, FindsAndBuildsRegisteredComponents) {
    const auto family = ReflectionTool::GetAllSubClasses<Script_test>();
    // The base type is part of its own family here, whereas CheckInheritance says that a type does
    // not inherit from itself.
    EXPECT_EQ(family, (std::vector<std::string>{"Script_test", "Script_test_Son"}));
    const auto graphics = ReflectionTool::GetAllSubClasses<engine::Graphic>();
    // Only membership is tested, because other graphics may be registered and their number is not
    // fixed here.
    EXPECT_NE(std::find(graphics.begin(), graphics.end(), "Image"), graphics.end());
    EXPECT_NE(std::find(graphics.begin(), graphics.end(), "Text"), graphics.end());
    EXPECT_EQ(std::find(graphics.begin(), graphics.end(), "ParticleSystem"), graphics.end());

    auto made = ReflectionTool::ConstructObject("Script_test_Son");
    // The object is returned through a base pointer, so the cast is needed to prove which type was
    // built.
    EXPECT_NE(dynamic_cast<Script_test_Son*>(made.get()), nullptr);
    EXPECT_EQ(ReflectionTool::ConstructObject("NoSuchComponent"), nullptr);
}

TEST(ReflectionTool, ReadsFieldValuesStrictly) {
    // Results are optional, so an unreadable text can be told from a real false or 0. Letter case
    // is ignored for bool, and a number such as 2 counts as true.
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<bool>("TRUE"), true);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<bool>("false"), false);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<bool>("2"), true);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<bool>("0"), false);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<bool>("yes"), std::nullopt);
    // A 16-bit value ends at 32767. 40000 has to be refused, since wrapping it would give -25536.
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<std::int16_t>("-12"), std::int16_t(-12));
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<std::int16_t>("40000"), std::nullopt)
        << "out of range";
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<int>("0"), 0);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<int>("1"), 1);
    // The whole text has to be a number; the leading 12 is not taken on its own.
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<int>("12x"), std::nullopt);
    // This is 2 to the power of 40, too large for 32 bits, so it shows that the value is not read
    // through an int.
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<std::int64_t>("1099511627776"), 1LL << 40);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<double>("2.5"), 2.5);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<float>("abc"), std::nullopt);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<std::string>(" as is "), " as is ");
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<char>("c"), std::nullopt)
        << "no conversion for it";

    // C++ gives no names for enumerators at run time, so the caller passes them in this table.
    static constexpr std::pair<std::string_view, Tint> names[] = {
        {"Red", Tint::Red}, {"Green", Tint::Green}, {"Blue", Tint::Blue}};
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<Tint>("green", names), Tint::Green);
    // A number is accepted as well: Red is 0, Green 1 and Blue 2. The 7 below matches no listed
    // value and is refused, not cast to Tint.
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<Tint>("2", names), Tint::Blue);
    EXPECT_EQ(ReflectionTool::StringToFieldValue_Conversion<Tint>("7", names), std::nullopt);

    // An optional is written as the value inside it, and as empty text when it holds none.
    EXPECT_EQ(ReflectionTool::FieldValueToString_Conversion(std::optional<int>{}), "");
    EXPECT_EQ(ReflectionTool::FieldValueToString_Conversion(std::optional<float>{1.5f}), "1.5");
    // Written with a capital letter, which the bool conversion can read back because it ignores
    // case.
    EXPECT_EQ(ReflectionTool::FieldValueToString_Conversion(true), "True");
    EXPECT_EQ(ReflectionTool::FieldValueToString_Conversion(engine::Vector2{1, 2}), "")
        << "a struct has none";
}

}  // namespace
