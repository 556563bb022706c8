#pragma once
// A pool of particle effects played at world positions: all made on start under the manager,
// then reused in turn, the oldest first, so that playing one allocates nothing. The racer plays
// one where it takes a gem.
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {
class ParticleSystem;
}

namespace Hazelcrest::Game {

class CoinGetEffectManager : public mf::Component {
    MF_COMPONENT(CoinGetEffectManager)
public:
    mf::Ref<mf::ParticleSystem> _effectPrefab;
    int _count = 0;

    template <class V>
    void Fields(V& v) {
        v("_effectPrefab", _effectPrefab);
        v("_count", _count);
    }

    // Plays the next pooled effect from the start at `worldPosition`. An empty pool plays nothing.
    void Play(mf::Vector3 worldPosition);

    const std::vector<mf::Ref<mf::ParticleSystem>>& instances() const { return _instances; }
    int nextIndex() const { return _nextIndex; }

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::vector<mf::Ref<mf::ParticleSystem>> _instances;
    int _nextIndex = 0;
};

}  // namespace Hazelcrest::Game
