/*
 * Builds a ComponentType record for a component class at compile time and hands it to the
 * ComponentRegistry. MF_COMPONENT declares the hooks inside the class, and MF_REGISTER_COMPONENT
 * defines them and triggers RegisterComponentType during static initialization. That function
 * wraps the class's constructor, Fields and Methods in type-erased callbacks, so other code can
 * create, read, write and clone a component knowing just its record. MethodTable fills the
 * record's method map.
 */
#pragma once
// Registering a component type by name. In the class body:
//   class PlayerObj : public mf::Component {
//       MF_COMPONENT(PlayerObj)
//   public:
//       template <class V> void Fields(V& v) { v("_enemy", _enemy); }
//       static void Methods(mf::MethodTable<PlayerObj>& m) { m.Add("SpeedChange", &PlayerObj::SpeedChange); }
//   };
// and once in its .cpp, inside the same namespace: MF_REGISTER_COMPONENT(PlayerObj)
// A derived component's Fields calls its base's Fields first.
#include <memory>
#include <string>

#include "platform/assets/Fields.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/ComponentType.hpp"

namespace mf {

// Each Add overload fixes the argument kind from the method's signature. The wrapper casts to T
// without a check, so a binding must be called on a component that really is a T, with an argument
// of the recorded kind; std::get throws on another one.
template <class T>
class MethodTable {
public:
    explicit MethodTable(ComponentType& type) : type_(type) {}

    void Add(const std::string& name, void (T::*m)()) {
        Put(name, MethodArgKind::None, [m](Component& c, const MethodArg&) { (static_cast<T&>(c).*m)(); });
    }
    void Add(const std::string& name, void (T::*m)(bool)) {
        Put(name, MethodArgKind::Bool,
            [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(std::get<bool>(a)); });
    }
    void Add(const std::string& name, void (T::*m)(int)) {
        Put(name, MethodArgKind::Int,
            [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(std::get<int>(a)); });
    }
    void Add(const std::string& name, void (T::*m)(float)) {
        // A whole number may arrive as an int, so 3 is passed on as 3.0f.
        Put(name, MethodArgKind::Float, [m](Component& c, const MethodArg& a) {
            float v = std::holds_alternative<int>(a) ? static_cast<float>(std::get<int>(a)) : std::get<float>(a);
            (static_cast<T&>(c).*m)(v);
        });
    }
    void Add(const std::string& name, void (T::*m)(std::string)) {
        Put(name, MethodArgKind::String,
            [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(std::get<std::string>(a)); });
    }
    void Add(const std::string& name, void (T::*m)(const std::string&)) {
        Put(name, MethodArgKind::String,
            [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(std::get<std::string>(a)); });
    }

private:
    void Put(const std::string& name, MethodArgKind kind, std::function<void(Component&, const MethodArg&)> f) {
        // Adding a name again replaces the earlier binding.
        type_.methods[name] = MethodBinding{kind, std::move(f)};
    }
    ComponentType& type_;
};

template <class T>
const ComponentType& RegisterComponentType(const char* name) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    // An abstract type, or one without a default constructor, is still registered but has an empty
    // create, which TemplateBuilder tests before adding a component.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (HasFieldList<T>) {
        type->readFields = [](Component& c, FieldReader& r) { static_cast<T&>(c).Fields(r); };
        // Fields is non-const because the same function also serves reading, hence the cast; it
        // must not change members itself when given a writer.
        type->writeFields = [](const Component& c, FieldWriter& w) { const_cast<T&>(static_cast<const T&>(c)).Fields(w); };
        type->cloneFields = [](const Component& src, Component& dst, CloneContext& ctx) {
            // Cloning runs Fields twice, first on dst to gather its member pointers, then on src.
            // A Fields that chose members by their values could give two different lists.
            FieldPointers p;
            static_cast<T&>(dst).Fields(p);
            FieldCloner cl(p, ctx);
            const_cast<T&>(static_cast<const T&>(src)).Fields(cl);
        };
    }
    // A private Methods, or one inherited with a MethodTable of the base, fails this test silently
    // and no methods are bound.
    if constexpr (requires(MethodTable<T>& m) { T::Methods(m); }) {
        MethodTable<T> table(*type);
        T::Methods(table);
    }
    return ComponentRegistry::Instance().Register(std::move(type));
}

}  // namespace mf

// Leaves the access at private, so public members after it need their own label.
#define MF_COMPONENT(T)                                                         \
public:                                                                         \
    static const ::mf::ComponentType& StaticType();                             \
    const ::mf::ComponentType& Type() const override { return StaticType(); }   \
                                                                                \
private:

// The function-local static registers the type once, even if another file's initializer asks
// first. The namespace-level reference forces that call at startup. T is pasted into an
// identifier, so it must be an unqualified name.
#define MF_REGISTER_COMPONENT(T)                                                         \
    const ::mf::ComponentType& T::StaticType() {                                         \
        static const ::mf::ComponentType& type = ::mf::RegisterComponentType<T>(#T);     \
        return type;                                                                     \
    }                                                                                    \
    [[maybe_unused]] static const ::mf::ComponentType& mf_registered_##T = T::StaticType();
