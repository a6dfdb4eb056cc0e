#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "foundation/DateTime.h"

// Sample components with one configured field of every kind the engine's templates carry, for
// trying the inspector (`game --scene FILE --inspect PATH`). The untyped object and the untyped list
// hold JSON values; the automatic property is a field listed under its hidden storage name.
namespace GenericInspectorSampleCode {

enum class DummyEnumFlags : std::int32_t { EnumFlag1 = 1, EnumFlag2 = 2, EnumFlag3 = 4 };
enum class DummyEnum : std::int32_t { Enum0 = 0, Enum1 = 1, Enum2 = 2, Enum3 = 3 };

// One field of each kind, each named after its kind with a leading underscore.
struct AllKinds {
    bool _bool = false;
    char _char = 0;
    std::int16_t _short = 0;
    std::uint8_t _byte = 0;
    int _int = 0;
    std::int64_t _long = 0;
    float _float = 0;
    double _double = 0;
    std::string _string;
    DateTime _DateTime;
    engine::Vector2 _Vector2;
    engine::Vector3 _Vector3;
    engine::Vector4 _Vector4;
    engine::Ref<engine::GameObject> _GameObject;
    DummyEnumFlags _EnumFlags = DummyEnumFlags::EnumFlag1;
    DummyEnum _Enum = DummyEnum::Enum0;
    engine::Json _object;
    int Property = 0;
    std::map<int, int> _Dictionary{{1, 1}, {2, 2}};
    std::vector<int> _Queue;
    engine::Json _ArrayList = engine::Json::array();
    std::optional<float> _Nullable_Float = 1.0f;
    engine::Color _Color;
    engine::Color32 _Color32;
    std::optional<engine::Color> _Nullable_Color;
    std::optional<DummyEnumFlags> _Nullable_EnumFlags;
    std::optional<DummyEnum> _Nullable_Enum;

    // The fields in their order; the static sample stops after _Nullable_Color.
    void reflectFields(engine::Reflector& r, bool withNullableEnums);

    // What every sample puts in at creation.
    void Fill();
    // The first integer of the queue, removed; -1 when it is empty.
    int Dequeue();
    void Enqueue(int i) { _Queue.push_back(i); }
    // Logs the character type's name and keeps the game clock's now.
    void SetDateTimeToNow();
    void SetColor(float r, float g, float b, float a);
};

class Class_Base : public engine::Behaviour {
public:
    // Logs the name of every automatic property among the class's fields.
    void PrintAllAutomaticProp() const;
};

class Class_Private : public Class_Base, private AllKinds {
public:
    void Awake() override;
    void reflect(engine::Reflector& r) override;

    using AllKinds::Dequeue;
    using AllKinds::Enqueue;
    using AllKinds::SetColor;
    using AllKinds::SetDateTimeToNow;
};

class Class_Public : public Class_Base, public AllKinds {
public:
    void Awake() override;
    void reflect(engine::Reflector& r) override;
    // Also sets the optional colour.
    void SetColor(float r, float g, float b, float a);
    // _Nullable_Float's text form read back as an optional single, as text.
    std::string Test() const;
};

// The same fields up to _Nullable_Color, shared by every instance.
class Class_Static : public Class_Base {
public:
    static AllKinds fields;

    void Awake() override;
    void reflect(engine::Reflector& r) override;
    static int Dequeue() { return fields.Dequeue(); }
    static void Enqueue(int i) { fields.Enqueue(i); }
    static void SetDateTimeToNow() { fields.SetDateTimeToNow(); }
};

class DummyMono : public engine::Behaviour {
public:
    float InstanceFloat = 0;
    std::map<int, std::string> InstanceDict{{0, "0"}, {1, "1"}};
    static int StaticInt;

    void Print_StaticInt() const;
    void SetDict();
    void reflect(engine::Reflector& r) override;
};

// Registered by their qualified names, as scene files name them.
inline const bool registeredClass_Private =
    engine::ComponentRegistry::add<Class_Private>("GenericInspectorSampleCode::Class_Private");
inline const bool registeredClass_Public =
    engine::ComponentRegistry::add<Class_Public>("GenericInspectorSampleCode::Class_Public");
inline const bool registeredClass_Static =
    engine::ComponentRegistry::add<Class_Static>("GenericInspectorSampleCode::Class_Static");
inline const bool registeredDummyMono =
    engine::ComponentRegistry::add<DummyMono>("GenericInspectorSampleCode::DummyMono");

}  // namespace GenericInspectorSampleCode
