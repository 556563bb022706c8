/*
 * Keeps component types by name and calls their methods by name. Register takes ownership of each
 * type, and the references and pointers handed out stay good as more are added, since the map
 * holds them through unique_ptr. CallMethod joins the parts: it asks the target for its type,
 * looks up the binding, checks the argument's kind and only then calls.
 */
#include "platform/core/ComponentType.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/Log.hpp"

namespace mf {

const MethodBinding* ComponentType::FindMethod(std::string_view method) const {
    auto it = methods.find(method);
    return it == methods.end() ? nullptr : &it->second;
}

// Built on first use, so static initialisers in other files can register whatever order they run
// in.
ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType& ComponentRegistry::Register(std::unique_ptr<ComponentType> type) {
    auto it = types_.find(type->name);
    // The first registration wins: the caller gets the existing type, and the new one is destroyed
    // on return.
    if (it != types_.end()) {
        Log::Error("component type registered twice: " + type->name);
        return *it->second;
    }
    // Taken before the move below leaves `type` null.
    const ComponentType& ref = *type;
    types_.emplace(type->name, std::move(type));
    return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    // The map is ordered, so names come out sorted.
    for (const auto& [name, _] : types_) out.push_back(name);
    return out;
}

static bool ArgFits(MethodArgKind kind, const MethodArg& arg) {
    switch (kind) {
        case MethodArgKind::None: return true;  // an unused argument is ignored
        case MethodArgKind::Bool: return std::holds_alternative<bool>(arg);
        case MethodArgKind::Int: return std::holds_alternative<int>(arg);
        case MethodArgKind::Float:
            // An int fits a float parameter but not the reverse. The argument is not converted, so
            // the binding receives the variant still holding an int.
            return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
        case MethodArgKind::String: return std::holds_alternative<std::string>(arg);
    }
    return false;
}

bool CallMethod(Component& target, std::string_view method, const MethodArg& arg) {
    const MethodBinding* binding = target.Type().FindMethod(method);
    if (!binding || !ArgFits(binding->kind, arg)) return false;
    binding->call(target, arg);
    return true;
}

std::string_view MethodArgKindName(MethodArgKind kind) {
    switch (kind) {
        case MethodArgKind::None: return "none";
        case MethodArgKind::Bool: return "bool";
        case MethodArgKind::Int: return "int";
        case MethodArgKind::Float: return "float";
        case MethodArgKind::String: return "string";
    }
    return "?";
}

}  // namespace mf
