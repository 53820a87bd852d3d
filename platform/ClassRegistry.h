#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/Component.h"
#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace velun {

// A fault in a data file: which file, where in it (a JSON path) and what is wrong.
struct DataError : std::runtime_error {
    DataError(std::string file, std::string where, std::string what)
        : std::runtime_error(file + ": " + where + ": " + what),
          file(std::move(file)),
          where(std::move(where)),
          what_(std::move(what)) {}
    std::string file, where, what_;
};

// What a field reader needs from the loader: object references by path or template name.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    virtual Object* resolveObject(const Json& value, std::string& error) = 0;
};

// Maps a reference inside a copied tree to its copy; anything else maps to itself.
using RemapFn = std::function<Living*(Living*)>;

template <class M, class Enable = void>
struct FieldTraits;

struct RecordProbe {
    template <class M>
    void operator()(const char*, M&) {}
};
template <class R>
concept Record = std::is_class_v<R> && requires(R& r, RecordProbe& p) { r.visit(p); };

template <>
struct FieldTraits<int> {
    static bool read(int& out, const Json& v, FieldContext&, std::string& err) {
        if (!v.is_number_integer()) return err = "expected an integer", false;
        out = v.get<int>();
        return true;
    }
    static void remap(int&, const RemapFn&) {}
};
template <>
struct FieldTraits<float> {
    static bool read(float& out, const Json& v, FieldContext&, std::string& err) {
        if (!v.is_number()) return err = "expected a number", false;
        out = v.get<float>();
        return true;
    }
    static void remap(float&, const RemapFn&) {}
};
template <>
struct FieldTraits<double> {
    static bool read(double& out, const Json& v, FieldContext&, std::string& err) {
        if (!v.is_number()) return err = "expected a number", false;
        out = v.get<double>();
        return true;
    }
    static void remap(double&, const RemapFn&) {}
};
template <>
struct FieldTraits<bool> {
    static bool read(bool& out, const Json& v, FieldContext&, std::string& err) {
        if (!v.is_boolean()) return err = "expected true or false", false;
        out = v.get<bool>();
        return true;
    }
    static void remap(bool&, const RemapFn&) {}
};
template <>
struct FieldTraits<std::string> {
    static bool read(std::string& out, const Json& v, FieldContext&, std::string& err) {
        if (!v.is_string()) return err = "expected a string", false;
        out = v.get<std::string>();
        return true;
    }
    static void remap(std::string&, const RemapFn&) {}
};
template <>
struct FieldTraits<Json> {
    static bool read(Json& out, const Json& v, FieldContext&, std::string&) {
        out = v;
        return true;
    }
    static void remap(Json&, const RemapFn&) {}
};
bool readColor(Color& out, const Json& v, std::string& err);
bool readVec3(Vec3& out, const Json& v, std::string& err);
template <>
struct FieldTraits<Color> {
    static bool read(Color& out, const Json& v, FieldContext&, std::string& err) { return readColor(out, v, err); }
    static void remap(Color&, const RemapFn&) {}
};
template <>
struct FieldTraits<Vec3> {
    static bool read(Vec3& out, const Json& v, FieldContext&, std::string& err) { return readVec3(out, v, err); }
    static void remap(Vec3&, const RemapFn&) {}
};
template <>
struct FieldTraits<Vec2> {
    static bool read(Vec2& out, const Json& v, FieldContext&, std::string& err) {
        Vec3 t;
        if (!readVec3(t, v, err)) return false;
        out = {t.x, t.y};
        return true;
    }
    static void remap(Vec2&, const RemapFn&) {}
};
template <>
struct FieldTraits<Ref<Object>> {
    static bool read(Ref<Object>& out, const Json& v, FieldContext& ctx, std::string& err) {
        if (v.is_null()) return out = nullptr, true;
        Object* o = ctx.resolveObject(v, err);
        if (!o) return false;
        out = o;
        return true;
    }
    static void remap(Ref<Object>& r, const RemapFn& map) {
        if (auto* p = r.get()) r = static_cast<Object*>(map(p));
    }
};
// A component reference names the object; the component is the first of its class there.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool read(Ref<C>& out, const Json& v, FieldContext& ctx, std::string& err) {
        if (v.is_null()) return out = nullptr, true;
        Object* o = ctx.resolveObject(v, err);
        if (!o) return false;
        C* c = o->get<C>();
        if (!c) return err = "object '" + o->path() + "' has no such component", false;
        out = c;
        return true;
    }
    static void remap(Ref<C>& r, const RemapFn& map) {
        if (auto* p = r.get()) r = static_cast<C*>(static_cast<Component*>(map(p)));
    }
};
template <class X>
struct FieldTraits<std::vector<X>> {
    static bool read(std::vector<X>& out, const Json& v, FieldContext& ctx, std::string& err) {
        if (!v.is_array()) return err = "expected a list", false;
        std::vector<X> items(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!FieldTraits<X>::read(items[i], v[i], ctx, err)) return err = "[" + std::to_string(i) + "]: " + err, false;
        out = std::move(items);
        return true;
    }
    static void remap(std::vector<X>& items, const RemapFn& map) {
        for (auto& x : items) FieldTraits<X>::remap(x, map);
    }
};

// Plain records held in arrays by their owners declare their fields once:
//   template <class V> void visit(V& v) { v("iCount", iCount); v("gPosition", gPosition); }
template <class R>
struct FieldTraits<R, std::enable_if_t<Record<R>>> {
    struct Reader {
        const Json& json;
        FieldContext& ctx;
        std::string& err;
        bool ok = true;
        template <class M>
        void operator()(const char* name, M& member) {
            if (!ok || !json.contains(name)) return;
            if (!FieldTraits<M>::read(member, json[name], ctx, err)) {
                err = std::string(name) + ": " + err;
                ok = false;
            }
        }
    };
    struct Names {
        std::vector<std::string> names;
        template <class M>
        void operator()(const char* name, M&) { names.emplace_back(name); }
    };
    struct Remapper {
        const RemapFn& map;
        template <class M>
        void operator()(const char*, M& member) { FieldTraits<M>::remap(member, map); }
    };
    static bool read(R& out, const Json& v, FieldContext& ctx, std::string& err) {
        if (!v.is_object()) return err = "expected an object", false;
        Names names;
        out.visit(names);
        for (auto it = v.begin(); it != v.end(); ++it)
            if (std::find(names.names.begin(), names.names.end(), it.key()) == names.names.end())
                return err = "unknown field '" + it.key() + "'", false;
        Reader reader{v, ctx, err};
        out.visit(reader);
        return reader.ok;
    }
    static void remap(R& r, const RemapFn& map) {
        Remapper m{map};
        r.visit(m);
    }
};

using OpFn = std::function<void(Component&, const Json& arg)>;

struct FieldBinding {
    std::string name;
    std::function<bool(Component&, const Json&, FieldContext&, std::string&)> read;
    std::function<void(Component&, const RemapFn&)> remap;
};

// What the data may set and call on one component class.
struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldBinding> fields;
    std::map<std::string, OpFn, std::less<>> ops;
    // The scene-wide instance: set by the creation hook, cleared when that component goes.
    std::function<void(Component*)> publish;
    std::function<void(Component*)> unpublish;

    const FieldBinding* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M, class C>
        requires std::is_base_of_v<C, T>
    ClassBuilder& field(const char* name, M C::*member) {
        info_.fields.push_back(FieldBinding{
            name,
            [member](Component& c, const Json& v, FieldContext& ctx, std::string& err) {
                return FieldTraits<M>::read(static_cast<T&>(c).*member, v, ctx, err);
            },
            [member](Component& c, const RemapFn& map) { FieldTraits<M>::remap(static_cast<T&>(c).*member, map); }});
        return *this;
    }
    ClassBuilder& op(const char* name, void (T::*fn)()) {
        info_.ops[name] = [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class A>
    ClassBuilder& op(const char* name, void (T::*fn)(A)) {
        using Arg = std::decay_t<A>;
        info_.ops[name] = [fn](Component& c, const Json& arg) {
            Arg value{};
            if (!arg.is_null()) value = arg.get<Arg>();
            (static_cast<T&>(c).*fn)(value);
        };
        return *this;
    }
    ClassBuilder& instance(T** slot) {
        info_.publish = [slot](Component* c) { *slot = static_cast<T*>(c); };
        info_.unpublish = [slot](Component* c) {
            if (*slot == static_cast<T*>(c)) *slot = nullptr;
        };
        return *this;
    }

private:
    ClassInfo& info_;
};

class ClassRegistry {
public:
    template <class T>
    ClassBuilder<T> add(const std::string& name) {
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
        ClassInfo& ref = *info;
        byName_[name] = std::move(info);
        byType_[std::type_index(typeid(T))] = &ref;
        return ClassBuilder<T>(ref);
    }
    const ClassInfo* find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second.get();
    }
    const ClassInfo* find(const std::type_info& type) const {
        auto it = byType_.find(std::type_index(type));
        return it == byType_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> byName_;
    std::map<std::type_index, const ClassInfo*> byType_;
};

}  // namespace velun
