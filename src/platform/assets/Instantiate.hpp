#pragma once
// Making objects from templates and cloning live objects. References that point inside the new
// tree are remapped to the new objects; references outside it stay as they were. Awake and
// OnEnable run once the whole tree exists. On bad editor data every error is logged (file,
// position, field) and nothing is created.
#include <optional>
#include <string_view>

#include "platform/assets/Template.hpp"
#include "platform/core/Quaternion.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

class Engine;
class SceneObject;

struct Placement {
    Vector3 position;
    Quaternion rotation;
};

// A template under `parent` (null: the scene root) with the template's own local placement, or
// at the given world placement.
SceneObject* Instantiate(Engine& engine, const Template& t, SceneObject* parent = nullptr,
                         std::optional<Placement> at = std::nullopt);
// A template by resource path; null (and an error in the log) when it is missing or broken.
SceneObject* Instantiate(Engine& engine, std::string_view resourcePath, SceneObject* parent = nullptr,
                         std::optional<Placement> at = std::nullopt);
// A clone of a live object. Under a parent it keeps the original's local placement; at the
// root, the original's world placement; or the given world placement.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                         std::optional<Placement> at = std::nullopt);

// Builds every root of a scene file; false when it is missing or broken.
bool LoadScene(Engine& engine, std::string_view resourcePath);

// The errors a template would give, without keeping anything it built (for tests and tools).
std::vector<AssetError> ValidateTemplate(Engine& engine, std::string_view resourcePath);

// A readable dump of an object tree: placement, components and their fields.
Json DescribeObject(const SceneObject& object);

}  // namespace mf
