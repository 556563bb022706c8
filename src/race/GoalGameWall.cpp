/*
 * Shows one letter body at a time: the start sends the configured word through the same lookup as
 * later keys.
 */
#include "race/GoalGameWall.hpp"

#include <cctype>

#include "platform/core/SceneObject.hpp"

MF_REGISTER_COMPONENT(GoalGameWall)

void GoalGameWall::Start() { UpdateMesh(_wallWord); }

void GoalGameWall::UpdateMesh(std::string key) {
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& body : _alphabetList) {
        if (!body || body->name() != key) continue;
        // Hidden before the match is shown, so a key for the body already showing leaves it
        // active.
        if (currentAlphabet) currentAlphabet->SetActive(false);
        currentAlphabet = body;
        body->SetActive(true);
        return;
    }
}

bool GoalGameWall::BrakeWall(const std::string& key) const { return currentAlphabet && currentAlphabet->name() == key; }
