#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Json.h"

namespace velun {

class Engine;

// Builds object trees from scene and template data. Everything is built first and the fields
// are set afterwards, so references may point anywhere in the file. Faults throw DataError.
class SceneLoader : private FieldContext {
public:
    SceneLoader(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

    // Reads a JSON-with-comments file; throws DataError when it cannot be read or parsed.
    static Json readFile(const std::string& path);

    std::unique_ptr<Object> build(const Json& node, const std::string& where);
    // Sets every field recorded while building; call once all trees of the file are built.
    void resolve();
    void addRoot(Object* root) { roots_.push_back(root); }

private:
    struct Pending {
        Component* component;
        const FieldBinding* field;
        Json value;
        std::string where;
    };
    Object* resolveObject(const Json& value, std::string& error) override;
    void readTransform(Object& o, const Json& node, const std::string& where);
    [[noreturn]] void fail(const std::string& where, const std::string& what) const;

    Engine& engine_;
    std::string file_;
    std::vector<Object*> roots_;
    std::vector<Pending> pending_;
    Component* current_ = nullptr;
};

}  // namespace velun
