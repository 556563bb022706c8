#pragma once
// The state shared by the field visitors while they read editor data into components, print
// components back out, or clone them: where in which file we are, which local ids name which
// objects, and how originals map to their clones.
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mf {

class SceneObject;
class Component;
class Resources;

using Json = nlohmann::ordered_json;

// Local ids of one template; a nested template's ids are reached as "outerId/innerId".
struct IdScope {
    std::map<std::string, SceneObject*, std::less<>> objects;
    std::map<std::string, IdScope*, std::less<>> nested;

    SceneObject* Lookup(std::string_view id) const;
};

struct AssetError {
    std::string file;
    std::string pointer;  // JSON pointer of the offending value ("/children/0/components/1/fields/speed")
    std::string message;

    std::string ToString() const;
};

class ReadContext {
public:
    ReadContext(std::string file, Resources* resources, const IdScope* scope)
        : file_(std::move(file)), resources_(resources), scope_(scope) {}

    const std::string& file() const { return file_; }
    Resources* resources() const { return resources_; }
    const IdScope* scope() const { return scope_; }
    void SetScope(const IdScope* scope) { scope_ = scope; }

    // The pointer of the value being read, for error texts.
    const std::string& pointer() const { return pointer_; }
    void Push(std::string_view step);
    void Push(size_t index) { Push(std::to_string(index)); }
    void Pop();

    void Fail(std::string message);
    // Starts every later pointer from `base` (the place of the fields object in its file).
    void SetBasePointer(std::string base) { pointer_ = std::move(base); marks_.clear(); }
    // As a new context for another read of the same file, keeping the memory of this one's
    // texts and lists.
    void Restart(const IdScope* scope, std::string_view base);
    void SetFile(std::string_view file) { file_.assign(file); }
    // Puts `prefix` before the messages of the errors from index `from` on.
    void PrefixErrors(size_t from, const std::string& prefix);
    const std::vector<AssetError>& errors() const { return errors_; }
    bool failed() const { return !errors_.empty(); }

    // Members of the data that name no field are passed over instead of failing the read (for
    // records saved by an older or a newer version of the game).
    void IgnoreUnknownMembers() { ignoreUnknownMembers_ = true; }
    bool ignoresUnknownMembers() const { return ignoreUnknownMembers_; }

private:
    std::string file_;
    Resources* resources_;
    const IdScope* scope_;
    std::string pointer_;
    std::vector<size_t> marks_;
    std::vector<AssetError> errors_;
    bool ignoreUnknownMembers_ = false;
};

class WriteContext {
public:
    // References print as the path of their target object, or null.
    std::string PathOf(const SceneObject* object) const;
};

class CloneContext {
public:
    void Map(const SceneObject* original, SceneObject* clone) { objects_.Map(original, clone); }
    void Map(const Component* original, Component* clone) { components_.Map(original, clone); }
    // The clone of an object inside the cloned tree, or the original itself when it is outside.
    SceneObject* Remap(SceneObject* original) const { return objects_.Remap(original); }
    Component* Remap(Component* original) const { return components_.Remap(original); }

private:
    // Originals and their clones. A small tree (a pop-up, an effect) keeps them in a short list
    // in place, so that cloning it allocates nothing for them; a larger one moves them to a table.
    template <class T>
    class Pairs {
    public:
        void Map(const T* original, T* clone) {
            if (table_.empty()) {
                for (size_t i = 0; i < count_; ++i)
                    if (few_[i].first == original) {
                        few_[i].second = clone;
                        return;
                    }
                if (count_ < FEW) {
                    few_[count_++] = {original, clone};
                    return;
                }
                table_.insert(few_.begin(), few_.end());
            }
            table_[original] = clone;
        }
        T* Remap(T* original) const {
            if (table_.empty()) {
                for (size_t i = 0; i < count_; ++i)
                    if (few_[i].first == original) return few_[i].second;
                return original;
            }
            auto it = table_.find(original);
            return it == table_.end() ? original : it->second;
        }

    private:
        static constexpr size_t FEW = 16;
        std::array<std::pair<const T*, T*>, FEW> few_{};
        size_t count_ = 0;
        std::unordered_map<const T*, T*> table_;
    };

    Pairs<SceneObject> objects_;
    Pairs<Component> components_;
};

}  // namespace mf
