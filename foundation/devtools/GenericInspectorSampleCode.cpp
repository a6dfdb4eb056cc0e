/*
 * Gives an inspector sample fields of many kinds to show and change. AllKinds holds the values and
 * lists them by name to a reflector; the component classes fill them in Awake and add them after
 * the base class's own fields. Class_Static works on one shared set, while the others use their
 * own. Other methods try out reflection, text conversion and static values.
 */
#include "foundation/devtools/GenericInspectorSampleCode.h"

#include "engine/Log.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "foundation/ReflectionTool.h"
#include "foundation/StringExtension.h"
#include "foundation/devtools/InspectorFieldCodecs.h"

namespace GenericInspectorSampleCode {

namespace {
// The property's value is listed under its backing-field name, which is the form
// PrintAllAutomaticProp looks for.
const std::string kPropertyStorage = ReflectionTool::GetBackingFieldNameFromProperty("Property");
}  // namespace

// One set for all Class_Static components: a change made through one shows in the others, and each
// Awake fills this same set.
AllKinds Class_Static::fields;
int DummyMono::StaticInt = 0;

void AllKinds::reflectFields(engine::Reflector& r, bool withNullableEnums) {
    r("_bool", _bool);
    r("_char", _char);
    r("_short", _short);
    r("_byte", _byte);
    r("_int", _int);
    r("_long", _long);
    r("_float", _float);
    r("_double", _double);
    r("_string", _string);
    r("_DateTime", _DateTime);
    r("_Vector2", _Vector2);
    r("_Vector3", _Vector3);
    r("_Vector4", _Vector4);
    r("_GameObject", _GameObject);
    r("_EnumFlags", _EnumFlags);
    r("_Enum", _Enum);
    r("_object", _object);
    r(kPropertyStorage, Property);
    r("_Dictionary", _Dictionary);
    r("_Queue", _Queue);
    r("_ArrayList", _ArrayList);
    r("_Nullable_Float", _Nullable_Float);
    r("_Color", _Color);
    r("_Color32", _Color32);
    r("_Nullable_Color", _Nullable_Color);
    // The two nullable enums come last so that this return can leave them out; Class_Static passes
    // false.
    if (!withNullableEnums) return;
    r("_Nullable_EnumFlags", _Nullable_EnumFlags);
    r("_Nullable_Enum", _Nullable_Enum);
}

void AllKinds::Fill() {
    Enqueue(1);
    Enqueue(2);
    _ArrayList.push_back(3);
    _ArrayList.push_back(5);
}

void Class_Base::PrintAllAutomaticProp() const {
    // Collects the fields, keeps those with a backing-field name, and logs the property name taken
    // from it.
    for (const MemberInfo& field :
         ReflectionTool::CollectMemberInfo(*this, MemberKind::Field, true, true, true, true))
        if (ReflectionTool::IsBackingField(field.name))
            engine::Log::info(ReflectionTool::GetPropertyNameFromBackingField(field.name));
}

int AllKinds::Dequeue() {
    // -1 marks an empty queue, so a stored -1 cannot be told apart from it.
    if (_Queue.empty()) return -1;
    const int first = _Queue.front();
    _Queue.erase(_Queue.begin());
    return first;
}

void AllKinds::SetDateTimeToNow() {
    engine::Log::info("char");  // the short name of the character type
    _DateTime = DateTimeWithZoneHK::Now();
}

void AllKinds::SetColor(float r, float g, float b, float a) {
    _Color = {r, g, b, a};
    // Derived from the float colour just set, so the two forms stay in step.
    _Color32 = engine::Color32::From(_Color);
}

void Class_Private::Awake() { Fill(); }

void Class_Private::reflect(engine::Reflector& r) {
    Class_Base::reflect(r);
    reflectFields(r, true);
}

void Class_Public::Awake() { Fill(); }

void Class_Public::reflect(engine::Reflector& r) {
    Class_Base::reflect(r);
    reflectFields(r, true);
}

void Class_Public::SetColor(float r, float g, float b, float a) {
    // The base call must come first, because the nullable colour copies the `_Color` it sets.
    AllKinds::SetColor(r, g, b, a);
    _Nullable_Color = _Color;
}

std::string Class_Public::Test() const {
    // A round trip: the optional float becomes text, is parsed back into an optional float, and
    // that result is turned into text again.
    const std::string text = ReflectionTool::FieldValueToString_Conversion(_Nullable_Float);
    return ReflectionTool::FieldValueToString_Conversion(
        StringExtension::StringToSpecificType<std::optional<float>>(text));
}

void Class_Static::Awake() { fields.Fill(); }

void Class_Static::reflect(engine::Reflector& r) {
    Class_Base::reflect(r);
    fields.reflectFields(r, false);
}

void DummyMono::Print_StaticInt() const {
    engine::Log::info("Print_StaticInt = " + std::to_string(StaticInt));
}

// Replaces the whole dictionary, so earlier entries are lost and repeated calls give the same two.
void DummyMono::SetDict() { InstanceDict = {{0, "0"}, {1, "1"}}; }

void DummyMono::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("InstanceFloat", InstanceFloat);
    r("InstanceDict", InstanceDict);
    // A static member listed through an instance: a reflector that writes it changes the value for
    // every DummyMono.
    r("StaticInt", StaticInt);
}

}  // namespace GenericInspectorSampleCode
