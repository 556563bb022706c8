/*
 * Start builds a ring of inactive clones and Play walks round it with a cursor, restarting
 * whichever entry comes next even if it is still running. The clones are held through references
 * that are checked for null at each use. Disabling hides the clones but keeps them for later
 * plays, while destruction removes them from the scene and empties the pool.
 */
#include "hud/CoinGetEffectManager.hpp"

#include <string>

#include "platform/assets/Instantiate.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/render/ParticleSystem.hpp"

namespace Hazelcrest::Game {

MF_REGISTER_COMPONENT(CoinGetEffectManager)

void CoinGetEffectManager::Start() {
    mf::ParticleSystem* prefab = _effectPrefab.Get();
    if (!prefab) {
        if (_count > 0) mf::Log::Warning("CoinGetEffectManager on '" + gameObject().Path() + "': no effect to pool");
        return;
    }
    _instances.clear();
    // A negative count would become a huge size_t, so it is raised to 0 first.
    _instances.reserve(static_cast<size_t>(std::max(0, _count)));
    for (int i = 0; i < _count; ++i) {
        mf::SceneObject* clone = mf::Instantiate(prefab->gameObject(), &gameObject());
        // A failed clone leaves no gap, so the pool can be shorter than _count; Play therefore
        // goes by the pool's size.
        if (!clone) continue;
        clone->SetActive(false);
        clone->SetName(clone->name() + "_" + std::to_string(i));
        // Room for the particles now rather than at the first gem.
        for (mf::ParticleSystem* system : clone->GetComponentsInChildren<mf::ParticleSystem>(true)) system->MakeRoom();
        _instances.emplace_back(clone->GetComponent<mf::ParticleSystem>());
    }
}

void CoinGetEffectManager::Play(mf::Vector3 worldPosition) {
    if (_instances.empty()) return;
    if (_nextIndex >= static_cast<int>(_instances.size())) _nextIndex = 0;
    if (mf::ParticleSystem* effect = _instances[static_cast<size_t>(_nextIndex)].Get()) {
        effect->gameObject().SetActive(true);
        effect->transform().SetPosition(worldPosition);
        // A system still playing ignores Play: stop it first, so that a reused entry starts over.
        effect->Stop();
        effect->Clear();
        effect->SetTime(0);
        effect->Play();
    }
    // With 3 entries the cursor runs 0, 1, 2, 0; it also moves past an entry whose effect is gone.
    _nextIndex = (_nextIndex + 1) % static_cast<int>(_instances.size());
}

void CoinGetEffectManager::OnDisable() {
    for (auto& effect : _instances)
        if (mf::ParticleSystem* e = effect.Get()) e->gameObject().SetActive(false);
}

void CoinGetEffectManager::OnDestroy() {
    for (auto& effect : _instances)
        if (mf::ParticleSystem* e = effect.Get()) gameObject().scene().Destroy(&e->gameObject());
    _instances.clear();
}

}  // namespace Hazelcrest::Game
