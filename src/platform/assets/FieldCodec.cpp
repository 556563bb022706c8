/*
 * Holds the parts of field reading that need no template: lists of numbers, rotations, colours,
 * object references and event arguments. The codecs in the header call these and pass on the same
 * ReadContext, which collects the failures. A reader that fails has already reported why, so its
 * caller only has to stop or carry on and should not report again. CheckPersistentCall comes last
 * for an event call, once its target, names and argument have been read.
 */
#include "platform/assets/FieldCodec.hpp"

#include <cstdio>

#include "platform/assets/Resources.hpp"
#include "platform/core/Component.hpp"

namespace mf {

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

bool TemplateExists(ReadContext& ctx, const std::string& path) {
    // Without resources at hand (a bare test engine) nothing can be checked.
    return !ctx.resources() || ctx.resources()->Exists(path);
}

// Writes only as many entries as the list holds, so values the caller put in the rest of `out`
// survive. On a non-number in the middle the entries before it are already written, which is why
// the callers read into a local array and copy it only on success.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Fail("expected a list of " + std::to_string(minCount) +
                 (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, got " + JsonKind(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Fail("expected numbers in the list, got " + JsonKind(j[i]));
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& out, ReadContext& ctx) {
    float f[4];
    if (!ReadFloats(j, f, 3, 4, ctx)) return;
    // The length decides the meaning: three numbers are Euler angles, four are the quaternion's
    // components, brought to unit length because hand-written ones rarely have it exactly.
    out = j.size() == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]).Normalized();
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" of hex digits alone, read without sscanf (editor colours are all
// written so, and a level reads hundreds); anything else takes the general reading below.
bool ReadPlainHexColour(const std::string& s, Color& out) {
    // The length test also keeps the loop in bounds: with 7 or 9 characters the pairs start at 1,
    // 3, 5 (and 7), so s[i + 1] exists.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned channel[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < s.size(); i += 2) {
        int high = HexDigit(s[i]), low = HexDigit(s[i + 1]);
        if (high < 0 || low < 0) return false;
        // i / 2 turns the positions 1, 3, 5, 7 into channels 0 to 3. "#FF8000" gives 255, 128, 0
        // and keeps the preset alpha of 255.
        channel[i / 2] = static_cast<unsigned>(high * 16 + low);
    }
    out = {channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f, channel[3] / 255.0f};
    return true;
}

}  // namespace

void FieldCodec<Color>::Read(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (ReadPlainHexColour(s, out)) return;
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        // The order of the tests matters: the length comes first so that s[0] exists, and sscanf
        // must have set n before n is compared. Seven characters must yield exactly three numbers
        // and nine exactly four.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  (n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a)) >= 3 &&
                  (s.size() == 7 ? n == 3 : n == 4);
        if (!ok) return ctx.Fail("expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    // A list of three numbers leaves the last entry at 1, so a colour without alpha is opaque.
    float f[4] = {0, 0, 0, 1};
    if (ReadFloats(j, f, 3, 4, ctx)) out = {f[0], f[1], f[2], f[3]};
}

// `componentName` is null when the field refers to an object; a "component" member is then an
// error. Otherwise it receives the name, or stays untouched if the reference has none. Null is
// returned only after a failure was reported.
SceneObject* ReadObjectRef(const Json& j, ReadContext& ctx, std::string* componentName) {
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
        ctx.Fail("expected a reference {\"ref\": \"id\"}, got " + JsonKind(j));
        return nullptr;
    }
    if (j.contains("component")) {
        if (!j["component"].is_string() || !componentName) {
            ctx.Fail("\"component\" must name a component type, and only in a component reference");
            return nullptr;
        }
        *componentName = j["component"].get<std::string>();
    }
    // An unknown member is reported, but the lookup still goes on, so a wrong id in the same
    // reference is reported too.
    for (const auto& [key, _] : j.items())
        if (key != "ref" && key != "component") ctx.Fail("unknown member \"" + key + "\" in a reference");
    std::string id = j["ref"].get<std::string>();
    SceneObject* o = ctx.scope() ? ctx.scope()->Lookup(id) : nullptr;
    if (!o) ctx.Fail("no object with the id \"" + id + "\" in this template");
    return o;
}

Component* FindComponentByName(SceneObject& object, const std::string& typeName) {
    return object.GetComponent(typeName);
}

MethodArg ReadMethodArg(const Json& j, ReadContext& ctx) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return j.get<bool>();
    // Must come before the is_number test, which is true for integers as well: 2 becomes an int,
    // 2.0 a float.
    if (j.is_number_integer()) return static_cast<int>(j.get<long long>());
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    ctx.Fail("an event argument is a boolean, a number or a string, got " + JsonKind(j));
    return {};
}

Json WriteMethodArg(const MethodArg& arg) {
    return std::visit(
        [](const auto& v) -> Json {
            // The empty argument is written as null, which ReadMethodArg turns back into the empty
            // argument.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return nullptr;
            else
                return v;
        },
        arg);
}

// Only reports; it neither changes nor drops the call. It dereferences the target, so the caller
// must have made sure that there is one.
void CheckPersistentCall(const PersistentCall& call, ReadContext& ctx) {
    const ComponentType* type = ComponentRegistry::Instance().Find(call.component);
    if (!type) return ctx.Fail("unknown component type \"" + call.component + "\" in an event call");
    const MethodBinding* m = type->FindMethod(call.method);
    if (!m) return ctx.Fail(call.component + " has no bindable method \"" + call.method + "\"");
    if (!call.target->GetComponent(call.component))
        return ctx.Fail("the event's target '" + call.target->name() + "' has no " + call.component);
    // A dynamic call gets the event's value when it is invoked, so its fixed argument is not
    // compared.
    if (call.dynamic) return;
    bool fits = true;
    switch (m->kind) {
        case MethodArgKind::None: fits = std::holds_alternative<std::monostate>(call.arg); break;
        case MethodArgKind::Bool: fits = std::holds_alternative<bool>(call.arg); break;
        case MethodArgKind::Int: fits = std::holds_alternative<int>(call.arg); break;
        case MethodArgKind::Float:
            // A whole number such as 2 was read as an int, so a float method takes that too. The
            // reverse does not hold: 2.0 does not fit an int method.
            fits = std::holds_alternative<float>(call.arg) || std::holds_alternative<int>(call.arg);
            break;
        case MethodArgKind::String: fits = std::holds_alternative<std::string>(call.arg); break;
    }
    if (!fits)
        ctx.Fail(call.component + "." + call.method + " takes " + std::string(MethodArgKindName(m->kind)) +
                 " as its argument");
}

}  // namespace mf
