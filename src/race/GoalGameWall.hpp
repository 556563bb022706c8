#pragma once
// A letter wall: shows one of its letter bodies, chosen by a key matched upper-cased against the
// bodies' names ("A" to "Z"). The wall and its cells are only references of the template; no
// operation breaks the wall.
#include <string>
#include <vector>

#include "platform/assets/Registration.hpp"
#include "platform/core/Ref.hpp"

class GoalGameWall : public mf::Component {
    MF_COMPONENT(GoalGameWall)
public:
    std::string _wallWord;
    mf::Ref<mf::SceneObject> currentAlphabet;
    mf::Ref<mf::SceneObject> _wallObj;
    mf::Ref<mf::SceneObject> _cellsObj;
    std::vector<mf::Ref<mf::SceneObject>> _alphabetList;

    template <class V>
    void Fields(V& v) {
        v("_wallWord", _wallWord);
        v("currentAlphabet", currentAlphabet);
        v("_wallObj", _wallObj);
        v("_cellsObj", _cellsObj);
        v("_alphabetList", _alphabetList);
    }
    static void Methods(mf::MethodTable<GoalGameWall>& m) { m.Add("UpdateMesh", &GoalGameWall::UpdateMesh); }

    void Start() override;
    // Shows the body named by the upper-cased key; a key that names none leaves the wall as it is.
    void UpdateMesh(std::string key);
    // Whether `key` names the body shown, exactly (no upper-casing).
    bool BrakeWall(const std::string& key) const;
};
