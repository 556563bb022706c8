/*
 * Deactivates the component's own object, hiding its children with it.
 */
#include "race/GameObjectSet.hpp"

#include "platform/core/SceneObject.hpp"

MF_REGISTER_COMPONENT(GameObjectSet)

void GameObjectSet::SetObjectFalse() { gameObject().SetActive(false); }
