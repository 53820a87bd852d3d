#pragma once
#include <string>
#include <vector>

#include "platform/Ref.h"

namespace velun {

class Engine;
class Object;

// One name pool of an opponent template: first names, decorations and the pool's skins.
struct BoyGirlsss {
    std::string thisClassName;
    std::string name;
    std::vector<std::string> names;
    std::vector<std::string> symboles;
    std::vector<Ref<Object>> skins;
    Ref<Object> skin;

    template <class V>
    void visit(V& v) {
        v("thisClassName", thisClassName);
        v("name", name);
        v("names", names);
        v("symboles", symboles);
        v("skins", skins);
        v("skin", skin);
    }

    // Draws a nickname that is not among the recent ones, decorates it, and draws a skin.
    void loading(Engine& engine);
};

}  // namespace velun
