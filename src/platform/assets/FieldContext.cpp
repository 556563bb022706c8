/*
 * Keeps the reading position as one growing string: Push appends an escaped step and notes the old
 * length, Pop cuts back to it, and Fail copies the current pointer into the error, so it has to
 * run before the matching Pop.
 */
#include "platform/assets/FieldContext.hpp"

#include "platform/core/SceneObject.hpp"

namespace mf {

// Resolves one level per call: "a/b/c" finds the nested scope "a", which then looks up "b/c".
SceneObject* IdScope::Lookup(std::string_view id) const {
    size_t slash = id.find('/');
    if (slash == std::string_view::npos) {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
    auto it = nested.find(id.substr(0, slash));
    return it == nested.end() ? nullptr : it->second->Lookup(id.substr(slash + 1));
}

std::string AssetError::ToString() const {
    std::string s = file;
    if (!pointer.empty()) s += ": at " + pointer;
    return s + ": " + message;
}

void ReadContext::Push(std::string_view step) {
    marks_.push_back(pointer_.size());
    pointer_ += '/';
    // JSON pointer escaping: '~' as "~0", '/' as "~1".
    for (char c : step) {
        if (c == '~') pointer_ += "~0";
        else if (c == '/') pointer_ += "~1";
        else pointer_ += c;
    }
}

// The file name and the resources stay; everything else starts afresh.
void ReadContext::Restart(const IdScope* scope, std::string_view base) {
    scope_ = scope;
    pointer_.assign(base);
    marks_.clear();
    errors_.clear();
    ignoreUnknownMembers_ = false;
}

// Needs an earlier Push that is still open, as back() on an empty list is undefined.
void ReadContext::Pop() {
    pointer_.resize(marks_.back());
    marks_.pop_back();
}

void ReadContext::Fail(std::string message) { errors_.push_back({file_, pointer_, std::move(message)}); }

void ReadContext::PrefixErrors(size_t from, const std::string& prefix) {
    for (size_t i = from; i < errors_.size(); ++i) errors_[i].message = prefix + errors_[i].message;
}

std::string WriteContext::PathOf(const SceneObject* object) const { return object ? object->Path() : ""; }

}  // namespace mf
