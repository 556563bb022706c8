#pragma once
// Draws one mesh with one material at its object's placement. The mesh is a built-in one by
// name (see Mesh.hpp); a name that names no mesh is reported once and draws nothing. Headless
// runs draw nothing but keep all of this for tests to read.
#include <memory>
#include <string>

#include "platform/assets/Registration.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

namespace mf {

class MeshRenderer : public Component {
    MF_COMPONENT(MeshRenderer)
public:
    const std::string& meshName() const { return meshName_; }
    void SetMesh(std::string name);
    // The mesh drawn, or null when the name names none.
    std::shared_ptr<const Mesh> mesh() const;
    const Material& material() const { return material_; }
    Material& material() { return material_; }
    void SetMaterial(const Material& m) { material_ = m; }
    // Drawn when its object is active and the renderer enabled.
    bool IsVisible() const { return IsActiveAndEnabled() && mesh() != nullptr; }

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("mesh", meshName_);
        v("material", material_);
    }

private:
    void Resolve() const;

    std::string meshName_ = "Box";
    Material material_;
    mutable std::shared_ptr<const Mesh> mesh_;
    mutable std::string resolvedName_;
    mutable bool resolved_ = false;
};

}  // namespace mf
