#pragma once
// What the engine knows of a component type by its name: how to create it, which methods can be
// bound by name (editor events, Invoke), and how its editor-set fields are loaded, cloned and
// printed. Types register once from a static initialiser (see assets/Registration.hpp).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mf {

class Component;
class FieldReader;
class FieldWriter;
class CloneContext;

// The argument an editor-bound call carries: none, or one bool, int, float or string.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

enum class MethodArgKind { None, Bool, Int, Float, String };

struct MethodBinding {
    MethodArgKind kind = MethodArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, MethodBinding, std::less<>> methods;
    void (*readFields)(Component&, FieldReader&) = nullptr;
    void (*writeFields)(const Component&, FieldWriter&) = nullptr;
    void (*cloneFields)(const Component& src, Component& dst, CloneContext&) = nullptr;

    const MethodBinding* FindMethod(std::string_view method) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();
    // Registers a type; a second type of the same name replaces nothing and is reported.
    const ComponentType& Register(std::unique_ptr<ComponentType> type);
    const ComponentType* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

// Invokes a bound method by name; false when the type has no such method or the argument's
// kind does not fit (the caller logs).
bool CallMethod(Component& target, std::string_view method, const MethodArg& arg);
std::string_view MethodArgKindName(MethodArgKind kind);

}  // namespace mf
