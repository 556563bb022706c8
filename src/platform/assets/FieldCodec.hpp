/*
 * Picks, from a field's C++ type and at compile time, the three static functions that read, print
 * and clone it. Read checks the JSON's kind and reports bad data through the context; the
 * plain-value codecs then leave the field as it was, so its earlier value survives. Lists hand
 * their elements to the codec of the element type, so kinds can nest. Clone copies plain values
 * but sends object and component references, those inside event calls included, through the
 * context's Remap.
 */
#pragma once
// How each kind of editor-set field is read from editor data, printed and cloned. Other engine
// modules add kinds of their own by specialising FieldCodec<T> with
//   static void Read(const Json&, T&, ReadContext&);   // ctx.Fail(...) on bad data
//   static Json Write(const T&, const WriteContext&);
//   static void Clone(const T& src, T& dst, const CloneContext&);
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/assets/EnumNames.hpp"
#include "platform/assets/Event.hpp"
#include "platform/assets/FieldContext.hpp"
#include "platform/assets/TemplateRef.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Quaternion.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Vector2.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

// Declared but not defined, so a field of a type without a codec stops the build instead of
// failing at run time. The second parameter is there for the enable_if conditions of the
// specialisations below.
template <class T, class = void>
struct FieldCodec;

std::string JsonKind(const Json& j);
bool TemplateExists(ReadContext& ctx, const std::string& path);

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + JsonKind(j));
        out = j.get<bool>();
    }
    static Json Write(const bool& v, const WriteContext&) { return v; }
    static void Clone(const bool& s, bool& d, const CloneContext&) { d = s; }
};

// C++ counts bool as an integral type, hence the exclusion: bool has its own codec above, which
// takes true and false but not 0 or 1.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        if (j.is_number_integer()) {
            // The JSON library keeps non-negative integers it parses as unsigned, and they may
            // exceed what long long holds, so they are compared as unsigned. For int32_t,
            // 3000000000 is above 2147483647 and is refused before the cast could wrap it.
            if (j.is_number_unsigned()) {
                auto u = j.get<unsigned long long>();
                if (u > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                    return ctx.Fail("integer " + j.dump() + " is out of range");
                out = static_cast<T>(u);
                return;
            }
            auto v = j.get<long long>();
            // For an unsigned T the minimum is 0, so -1 is refused here. The v > 0 guard is needed
            // because a negative v cast to unsigned would become huge and be taken for too large.
            if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                return ctx.Fail("integer " + j.dump() + " is out of range");
            out = static_cast<T>(v);
            return;
        }
        if (j.is_number_float()) {
            // A whole number written with a fraction part (5.0, as some JSON writers put it) is
            // that integer; anything else with a fraction is not one.
            double d = j.get<double>();
            // `digits` counts the value bits without the sign: 31 for int32_t, so end is
            // 2147483648 and start is -2147483648. A power of two is exact in a double, while the
            // maximum of a 64-bit type would be rounded; that is why end itself is excluded below.
            const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
            const double start = std::numeric_limits<T>::is_signed ? -end : 0.0;
            // Written as a negated equality so that a NaN, which equals nothing, is refused too.
            // An infinity passes here and is caught by the range test.
            if (!(d == std::trunc(d))) return ctx.Fail("expected an integer, got " + j.dump());
            // Has to precede the cast, since converting a double outside T's range is undefined
            // behaviour. For uint8_t, 255.0 passes and 256.0 does not.
            if (!(d >= start && d < end)) return ctx.Fail("integer " + j.dump() + " is out of range");
            out = static_cast<T>(d);
            return;
        }
        ctx.Fail("expected an integer, got " + JsonKind(j));
    }
    static Json Write(const T& v, const WriteContext&) { return v; }
    static void Clone(const T& s, T& d, const CloneContext&) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& out, ReadContext& ctx) {
        // Integers count as numbers, so 5 is accepted for a float field.
        if (!j.is_number()) return ctx.Fail("expected a number, got " + JsonKind(j));
        out = j.get<T>();
    }
    static Json Write(const T& v, const WriteContext&) { return v; }
    static void Clone(const T& s, T& d, const CloneContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) return ctx.Fail("expected a string, got " + JsonKind(j));
        out = j.get_ref<const std::string&>();
    }
    static Json Write(const std::string& v, const WriteContext&) { return v; }
    static void Clone(const std::string& s, std::string& d, const CloneContext&) { d = s; }
};

// An absent string (null) is distinct from the empty string.
template <>
struct FieldCodec<std::optional<std::string>> {
    static void Read(const Json& j, std::optional<std::string>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_string()) return ctx.Fail("expected a string or null, got " + JsonKind(j));
        out = j.get<std::string>();
    }
    static Json Write(const std::optional<std::string>& v, const WriteContext&) {
        return v ? Json(*v) : Json(nullptr);
    }
    static void Clone(const std::optional<std::string>& s, std::optional<std::string>& d, const CloneContext&) { d = s; }
};

// `out` must have room for maxCount numbers; on false the failure is already reported and `out`
// may be partly filled.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, ReadContext& ctx);

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& out, ReadContext& ctx) {
        float f[2];
        if (ReadFloats(j, f, 2, 2, ctx)) out = {f[0], f[1]};
    }
    static Json Write(const Vector2& v, const WriteContext&) { return Json::array({v.x, v.y}); }
    static void Clone(const Vector2& s, Vector2& d, const CloneContext&) { d = s; }
};

template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& j, Vector3& out, ReadContext& ctx) {
        float f[3];
        if (ReadFloats(j, f, 3, 3, ctx)) out = {f[0], f[1], f[2]};
    }
    static Json Write(const Vector3& v, const WriteContext&) { return Json::array({v.x, v.y, v.z}); }
    static void Clone(const Vector3& s, Vector3& d, const CloneContext&) { d = s; }
};

// Euler angles in degrees [x, y, z], or a quaternion [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& out, ReadContext& ctx);
    // Prints Euler angles, and Read takes a list of three as just that. A rotation given as four
    // numbers is therefore printed as three.
    static Json Write(const Quaternion& q, const WriteContext&) {
        Vector3 e = q.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void Clone(const Quaternion& s, Quaternion& d, const CloneContext&) { d = s; }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& out, ReadContext& ctx);
    // Prints four numbers whatever form was read: "#FF0000" comes out as [1, 0, 0, 1].
    static Json Write(const Color& c, const WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Clone(const Color& s, Color& d, const CloneContext&) { d = s; }
};

// Chosen only for enumerations with an EnumNames table; one without a table has no codec here and
// does not compile.
template <NamedEnum E>
struct FieldCodec<E> {
    static void Read(const Json& j, E& out, ReadContext& ctx) {
        if (j.is_string()) {
            if (auto v = EnumFromName<E>(j.get<std::string>())) {
                out = *v;
                return;
            }
            // Built only on failure, to list the accepted names in table order.
            std::string names;
            for (const auto& [_, n] : EnumNames<E>::values) names += std::string(names.empty() ? "" : ", ") + n;
            return ctx.Fail("unknown value \"" + j.get<std::string>() + "\"; expected one of " + names);
        }
        ctx.Fail("expected the name of a value, got " + JsonKind(j));
    }
    static Json Write(const E& v, const WriteContext&) { return std::string(EnumName(v)); }
    static void Clone(const E& s, E& d, const CloneContext&) { d = s; }
};

template <>
struct FieldCodec<TemplateRef> {
    static void Read(const Json& j, TemplateRef& out, ReadContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        if (!j.is_string()) return ctx.Fail("expected a template path, got " + JsonKind(j));
        // Stored before the check, so a path with no template behind it stays in the field
        // although the failure is reported.
        out.path = j.get<std::string>();
        if (!TemplateExists(ctx, out.path)) ctx.Fail("no template at \"" + out.path + "\"");
    }
    static Json Write(const TemplateRef& v, const WriteContext&) {
        return v.path.empty() ? Json(nullptr) : Json(v.path);
    }
    static void Clone(const TemplateRef& s, TemplateRef& d, const CloneContext&) { d = s; }
};

// {"ref": "id"} or {"ref": "id", "component": "TypeName"}; null for none.
SceneObject* ReadObjectRef(const Json& j, ReadContext& ctx, std::string* componentName);
Component* FindComponentByName(SceneObject& object, const std::string& typeName);

template <>
struct FieldCodec<Ref<SceneObject>> {
    static void Read(const Json& j, Ref<SceneObject>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        // A reference that cannot be resolved sets the field to null, unlike the component codec
        // below, which leaves the field unchanged.
        out = ReadObjectRef(j, ctx, nullptr);
    }
    static Json Write(const Ref<SceneObject>& r, const WriteContext& w) {
        return r ? Json{{"ref", w.PathOf(r.Get())}} : Json(nullptr);
    }
    static void Clone(const Ref<SceneObject>& s, Ref<SceneObject>& d, const CloneContext& c) {
        // Copying the reference would leave the clone pointing at the source's object, so the
        // context decides which object it gets.
        d = c.Remap(s.Get());
    }
};

// Covers references to Component and to classes derived from it; Ref<SceneObject> has its own
// codec above.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        std::string typeName;
        SceneObject* o = ReadObjectRef(j, ctx, &typeName);
        if (!o) return;
        T* found = nullptr;
        if (!typeName.empty()) {
            // The cast accepts the named type if it is T or derives from it. A missing component
            // and one of an unrelated type both end up null here and share one message.
            found = dynamic_cast<T*>(FindComponentByName(*o, typeName));
            if (!found) return ctx.Fail("object '" + o->name() + "' has no component " + typeName + " of the field's type");
        } else {
            found = o->GetComponent<T>();
            if (!found) return ctx.Fail("object '" + o->name() + "' has no component of the field's type");
        }
        out = found;
    }
    static Json Write(const Ref<T>& r, const WriteContext& w) {
        if (!r) return nullptr;
        // Writes the component's own type name, which may be more specific than T, so that reading
        // finds it by name rather than by the field's type.
        return Json{{"ref", w.PathOf(&r->gameObject())}, {"component", r->Type().name}};
    }
    static void Clone(const Ref<T>& s, Ref<T>& d, const CloneContext& c) {
        // The cast back to T is unchecked, so it relies on Remap returning either null or a
        // component that is a T.
        d = static_cast<T*>(c.Remap(static_cast<Component*>(s.Get())));
    }
};

MethodArg ReadMethodArg(const Json& j, ReadContext& ctx);
Json WriteMethodArg(const MethodArg& arg);
void CheckPersistentCall(const PersistentCall& call, ReadContext& ctx);

// Deals with the editor-bound calls only; listeners added at run time are not read, printed or
// cloned.
template <class... A>
struct FieldCodec<EventOf<A...>> {
    // [{"target": {"ref": "id"}, "component": "T", "method": "M", "arg": "A", "dynamic": false}]
    static void Read(const Json& j, EventOf<A...>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected a list of calls, got " + JsonKind(j));
        // Comes after the list test: data of the wrong kind leave the old calls in place, while a
        // list, even an empty one, replaces them.
        out.persistentCalls.clear();
        for (size_t i = 0; i < j.size(); ++i) {
            // This Push needs its Pop on both ways out of the round, the early continue included;
            // otherwise the context would stay one step too deep for the calls that follow.
            ctx.Push(i);
            const Json& c = j[i];
            // Must come before the lookups below, because [] on a const JSON object requires the
            // key to exist.
            if (!c.is_object() || !c.contains("target") || !c.contains("component") || !c.contains("method")) {
                ctx.Fail("a call needs \"target\", \"component\" and \"method\"");
                ctx.Pop();
                continue;
            }
            PersistentCall call;
            ctx.Push("target");
            // No component name is accepted inside the target; the call names its component in a
            // member of its own.
            call.target = ReadObjectRef(c["target"], ctx, nullptr);
            ctx.Pop();
            FieldCodec<std::string>::Read(c["component"], call.component, ctx);
            FieldCodec<std::string>::Read(c["method"], call.method, ctx);
            if (c.contains("arg")) {
                ctx.Push("arg");
                call.arg = ReadMethodArg(c["arg"], ctx);
                ctx.Pop();
            }
            if (c.contains("dynamic")) FieldCodec<bool>::Read(c["dynamic"], call.dynamic, ctx);
            // Runs after "arg" and "dynamic" are read, as it judges both. Without a target it is
            // skipped: ReadObjectRef has reported that already, and the check would dereference
            // null.
            if (call.target) CheckPersistentCall(call, ctx);
            // A call that failed the check is kept as well; only one lacking a required member is
            // left out.
            out.persistentCalls.push_back(std::move(call));
            ctx.Pop();
        }
    }
    static Json Write(const EventOf<A...>& e, const WriteContext& w) {
        Json out = Json::array();
        for (const auto& c : e.persistentCalls) {
            Json call{{"target", c.target ? Json{{"ref", w.PathOf(c.target.Get())}} : Json(nullptr)},
                      {"component", c.component},
                      {"method", c.method}};
            // Left out when there is no argument, as "dynamic" is when false; Read gives the same
            // defaults for absent members, so a plain call prints as three members.
            if (!std::holds_alternative<std::monostate>(c.arg)) call["arg"] = WriteMethodArg(c.arg);
            if (c.dynamic) call["dynamic"] = true;
            out.push_back(std::move(call));
        }
        return out;
    }
    static void Clone(const EventOf<A...>& s, EventOf<A...>& d, const CloneContext& c) {
        // The copied calls still point at the source's targets until the loop below remaps them.
        d.persistentCalls = s.persistentCalls;
        for (auto& call : d.persistentCalls) call.target = c.Remap(call.target.Get());
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected a list, got " + JsonKind(j));
        // Read into a new list so that old elements do not linger. An element that fails keeps its
        // default and its place: [1, "x", 3] read as int32_t gives 1, 0, 3 and one failure at
        // index 1.
        std::vector<T> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(i);
            FieldCodec<T>::Read(j[i], items[i], ctx);
            ctx.Pop();
        }
        out = std::move(items);
    }
    static Json Write(const std::vector<T>& v, const WriteContext& w) {
        Json out = Json::array();
        for (const auto& x : v) out.push_back(FieldCodec<T>::Write(x, w));
        return out;
    }
    static void Clone(const std::vector<T>& s, std::vector<T>& d, const CloneContext& c) {
        // Sized first, then cloned element by element: assigning the whole vector would skip the
        // element codec, and references in the list would keep pointing at the source's objects.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Clone(s[i], d[i], c);
    }
};

}  // namespace mf
