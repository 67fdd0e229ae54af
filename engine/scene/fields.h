// Reading typed values out of data files: the context that knows which file and JSON path is
// being read and reports errors there, the codecs from JSON values to field types, and the
// builder that registers a component type with its named fields. This pulls in the whole JSON
// library: headers that only declare fields include engine/scene/field_types.h instead.
//
// Field values are read twice for scene and template files: a validation pass into scratch
// components while the file is parsed (references are only checked), and a binding pass into
// the new objects' components when the file is spawned (references resolve to those objects).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/scene/registry.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace ff {

class AssetStore;

// An object declared with an "id" in the file being read, as {"object": id} sees it.
struct DeclaredObject {
    GameObject* object = nullptr;        // the new object; none while validating
    std::vector<Component*> components;  // its components (scratch ones while validating)
};
using ObjectTable = std::map<std::string, DeclaredObject, std::less<>>;

// The templates a file's fields name, by key. Weak, because templates may name each other or
// themselves; the asset store keeps every loaded template alive.
using TemplateLinks = std::map<std::string, std::weak_ptr<const Template>, std::less<>>;

class FieldContext {
public:
    enum class Pass { Validate, Bind };

    // Without types, those of the store's world (when there is a store).
    explicit FieldContext(std::string file, Pass pass = Pass::Validate,
                          AssetStore* assets = nullptr, const TypeRegistry* types = nullptr);

    const std::string& file() const { return file_; }
    // The JSON pointer of the value being read ("" at the document root).
    std::string path() const { return path_.to_string(); }
    bool binding() const { return pass_ == Pass::Bind; }
    AssetStore* assets() const { return assets_; }
    // The types the file may name; failing when the context was given none.
    const TypeRegistry& types() const;

    // Descends into a member or an element (or jumps to an absolute path) until it goes.
    class [[nodiscard]] Scope {
    public:
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { ctx_->path_ = std::move(saved_); }

    private:
        friend class FieldContext;
        Scope(FieldContext& ctx, nlohmann::json::json_pointer next)
            : ctx_(&ctx), saved_(std::exchange(ctx.path_, std::move(next))) {}
        FieldContext* ctx_;
        nlohmann::json::json_pointer saved_;
    };
    Scope at(const std::string& key) { return Scope(*this, path_ / key); }
    Scope at(std::size_t index) { return Scope(*this, path_ / index); }
    Scope at(const nlohmann::json::json_pointer& absolute) { return Scope(*this, absolute); }

    // Throws DataError as "file: path: message".
    [[noreturn]] void fail(const std::string& message) const;
    // "expected <what>, got <the JSON type of got>".
    [[noreturn]] void expected(std::string_view what, const nlohmann::json& got) const;
    // "unknown <kind> "<name>" (known: a, b)".
    [[noreturn]] void failUnknown(std::string_view kind, std::string_view name,
                                  const std::vector<std::string>& known) const;
    // The value must be an object whose keys are all among allowed.
    void checkKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed);

    // {"object": id}: the objects of the file being read. Without a table, object references
    // are an error (they only mean something inside scene and template files).
    void setObjects(const ObjectTable* objects) { objects_ = objects; }
    const DeclaredObject& object(std::string_view id) const;

    // Templates: while validating they are loaded through the asset store and recorded; while
    // binding they come from the links recorded then (or from the store when there are none).
    void recordTemplatesInto(TemplateLinks* links) { record_ = links; }
    void resolveTemplatesFrom(const TemplateLinks* links) { links_ = links; }
    std::shared_ptr<const Template> templateFor(const std::string& key);

    // The key exists in the catalogue and has the asset type registered for type. Checked
    // whenever a store is at hand; binding a validated file needs none.
    void requireAsset(const std::string& key, std::type_index type) const;

    // The key of {"<kind>": "<key>"}, or nothing for null.
    std::optional<std::string> referenceKey(const nlohmann::json& j, std::string_view kind) const;

private:
    std::string file_;
    Pass pass_;
    AssetStore* assets_;
    const TypeRegistry* types_;
    nlohmann::json::json_pointer path_;
    const ObjectTable* objects_ = nullptr;
    TemplateLinks* record_ = nullptr;
    const TemplateLinks* links_ = nullptr;
};

// Parses a whole document; invalid JSON and trailing garbage fail naming file, line and column,
// and so does nesting deeper than any data file needs (it would only exhaust the stack later).
nlohmann::json parseJson(std::string_view text, const std::string& file);

// Whether the JSON text's arrays and objects nest deeper than levels, found in one pass over the
// text, strings skipped, without building anything. (The JSON library's own depth callback makes
// its parser go over every earlier member again at the end of each one: quadratic in an
// object's size.)
bool jsonNestsDeeperThan(std::string_view text, int levels);
// The bytes of a file; shownAs names it in the error.
std::string readTextFile(const std::filesystem::path& path, const std::string& shownAs);

// --- codecs ------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static void read(const nlohmann::json& j, bool& out, FieldContext& ctx);
};
template <>
struct FieldCodec<int> {
    static void read(const nlohmann::json& j, int& out, FieldContext& ctx);
};
template <>
struct FieldCodec<float> {
    static void read(const nlohmann::json& j, float& out, FieldContext& ctx);
};
template <>
struct FieldCodec<double> {
    static void read(const nlohmann::json& j, double& out, FieldContext& ctx);
};
template <>
struct FieldCodec<std::string> {
    static void read(const nlohmann::json& j, std::string& out, FieldContext& ctx);
};

namespace detail {
// An array of exactly count numbers.
void readFloats(const nlohmann::json& j, float* out, std::size_t count, FieldContext& ctx);
}  // namespace detail

template <glm::length_t N, glm::qualifier Q>
struct FieldCodec<glm::vec<N, float, Q>> {
    static void read(const nlohmann::json& j, glm::vec<N, float, Q>& out, FieldContext& ctx) {
        float values[N];
        detail::readFloats(j, values, N, ctx);
        for (glm::length_t i = 0; i < N; ++i) out[i] = values[i];
    }
};

// [x, y, z, w]
template <>
struct FieldCodec<glm::quat> {
    static void read(const nlohmann::json& j, glm::quat& out, FieldContext& ctx);
};

template <typename E>
    requires std::is_enum_v<E> && requires { EnumNames<E>::names; }
struct FieldCodec<E> {
    static void read(const nlohmann::json& j, E& out, FieldContext& ctx) {
        std::vector<std::string> known;
        for (const auto& [value, name] : EnumNames<E>::names) known.emplace_back(name);
        if (!j.is_string()) ctx.expected("a string naming one of the values", j);
        const auto& text = j.get_ref<const std::string&>();
        for (const auto& [value, name] : EnumNames<E>::names) {
            if (text == name) {
                out = value;
                return;
            }
        }
        ctx.failUnknown("value", text, known);
    }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
        if (!j.is_array()) ctx.expected("an array", j);
        std::vector<T> values;
        values.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto scope = ctx.at(i);
            T value{};  // not read in place: std::vector<bool> has no bool& to hand out
            FieldCodec<T>::read(j[i], value, ctx);
            values.push_back(std::move(value));
        }
        out = std::move(values);
    }
};

// {"object": "<id>"} or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static void read(const nlohmann::json& j, Ref<GameObject>& out, FieldContext& ctx);
};

// {"object": "<id>"} or null: the first component of type T on that object.
template <typename T>
    requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static void read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx) {
        const std::optional<std::string> id = ctx.referenceKey(j, "object");
        if (!id) {
            out = nullptr;
            return;
        }
        for (Component* c : ctx.object(*id).components) {
            if (T* t = dynamic_cast<T*>(c)) {
                out = ctx.binding() ? Ref<T>(t) : Ref<T>();
                return;
            }
        }
        ctx.fail("object \"" + *id + "\" has no " + ctx.types().componentOf<T>().name +
                 " component");
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static void read(const nlohmann::json& j, TemplateRef& out, FieldContext& ctx);
};

template <typename T>
struct FieldCodec<AssetRef<T>> {
    static void read(const nlohmann::json& j, AssetRef<T>& out, FieldContext& ctx) {
        const std::optional<std::string> key = ctx.referenceKey(j, "asset");
        if (key) ctx.requireAsset(*key, typeid(T));
        out.key_ = key.value_or("");
    }
};

// --- shown values --------------------------------------------------------------------------

namespace detail {

template <typename T> struct IsFloatVec : std::false_type {};
template <glm::length_t N, glm::qualifier Q> struct IsFloatVec<glm::vec<N, float, Q>> : std::true_type {};
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};
template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type {};
template <typename T> struct IsAssetRef : std::false_type {};
template <typename T> struct IsAssetRef<AssetRef<T>> : std::true_type {};

// Shortest forms that read back as the same number: "0.1", "3", "1e-07".
std::string showNumber(float value);
std::string showNumber(double value);
// An object's name, or "none".
std::string showObject(const GameObject* object);
// "(a, b)" or "[a, b]"; lists longer than a line shows end in "... (N in all)".
std::string showList(const std::vector<std::string>& parts, std::size_t total, bool bracketed);

inline constexpr std::size_t kShownElements = 8;

template <typename M>
std::string fieldText(const M& value) {
    if constexpr (std::is_same_v<M, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<M>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<M>) {
        return showNumber(value);
    } else if constexpr (std::is_same_v<M, std::string>) {
        return value;
    } else if constexpr (std::is_enum_v<M> && requires { EnumNames<M>::names; }) {
        for (const auto& [known, name] : EnumNames<M>::names)
            if (known == value) return name;
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (IsFloatVec<M>::value || std::is_same_v<M, glm::quat>) {
        std::vector<std::string> parts;
        for (glm::length_t i = 0; i < M::length(); ++i) parts.push_back(showNumber(value[i]));
        return showList(parts, parts.size(), false);
    } else if constexpr (IsVector<M>::value) {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < value.size() && i < kShownElements; ++i)
            parts.push_back(fieldText(static_cast<const typename M::value_type&>(value[i])));
        return showList(parts, value.size(), true);
    } else if constexpr (IsRef<M>::value) {
        const auto* target = value.get();
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*target)>, GameObject>)
            return showObject(target);
        else
            return target ? showObject(&target->gameObject()) : "none";
    } else if constexpr (std::is_same_v<M, TemplateRef> || IsAssetRef<M>::value) {
        return value.key().empty() ? "none" : value.key();
    } else if constexpr (requires { FieldText<M>::show(value); }) {  // see field_types.h
        return FieldText<M>::show(value);
    } else {
        return "(" + readableTypeName(typeid(M)) + ")";
    }
}

template <typename M>
FieldValue showField(const M& value) {
    FieldKind kind = FieldKind::Other;
    if constexpr (std::is_same_v<M, bool>) kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<M, int>) kind = FieldKind::Int;
    else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) kind = FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string>) kind = FieldKind::Text;
    return FieldValue{kind, fieldText(value)};
}

template <typename Target, typename T, typename Owner, typename M>
auto memberShower(M Owner::*member) {
    return [member](const Target& target) { return showField(static_cast<const T&>(target).*member); };
}

}  // namespace detail

// --- named fields ------------------------------------------------------------------------

template <typename Target>
struct NamedField {
    std::string name;
    std::function<void(Target&, const nlohmann::json&, FieldContext&)> read;
    std::function<FieldValue(const Target&)> show;
};

namespace detail {

// Reads through a member pointer of Owner on a Target that is (or can be cast to) a T.
template <typename Target, typename T, typename Owner, typename M>
auto memberReader(M Owner::*member) {
    static_assert(
        requires(const nlohmann::json& j, M& m, FieldContext& ctx) {
            FieldCodec<M>::read(j, m, ctx);
        },
        "no FieldCodec for this field's type");
    return [member](Target& target, const nlohmann::json& j, FieldContext& ctx) {
        FieldCodec<M>::read(j, static_cast<T&>(target).*member, ctx);
    };
}

// memberReader's, then a check of the value read; a value outside it fails where it stands.
template <typename Target, typename T, typename Owner, typename M, typename Check>
auto checkedMemberReader(M Owner::*member, Check check) {
    return [read = memberReader<Target, T>(member), member, check](
               Target& target, const nlohmann::json& j, FieldContext& ctx) {
        read(target, j, ctx);
        const M& value = static_cast<T&>(target).*member;
        if (!check.accepts(value)) ctx.fail(std::string("expected ") + check.expected + ", got " + j.dump());
    };
}

template <typename Field>
void addField(std::vector<Field>& fields, Field field) {
    for (const Field& f : fields)
        if (f.name == field.name)
            throw std::logic_error("field \"" + field.name + "\" is registered twice");
    fields.push_back(std::move(field));
}

}  // namespace detail

// Reads a JSON object of named field values into target. Every key must name one of fields;
// fields the object leaves out keep their values.
template <typename Target, typename Field>
void readFields(Target& target, const std::vector<Field>& fields, const nlohmann::json& values,
                std::string_view typeName, FieldContext& ctx) {
    if (!values.is_object()) ctx.expected("an object of field values", values);
    for (const auto& [key, value] : values.items()) {
        auto scope = ctx.at(key);
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&key = key](const Field& f) { return f.name == key; });
        if (it == fields.end()) {
            std::vector<std::string> known;
            for (const Field& f : fields) known.push_back(f.name);
            ctx.failUnknown(std::string(typeName) + " field", key, known);
        }
        it->read(target, value, ctx);
    }
}

// Reads object[key] when present; returns whether it was.
template <typename T>
bool readMember(const nlohmann::json& object, const std::string& key, T& out, FieldContext& ctx) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    auto scope = ctx.at(key);
    FieldCodec<T>::read(*it, out, ctx);
    return true;
}

// --- component registration --------------------------------------------------------------

// A field check: numbers strictly between low and high (either end may be open with an
// infinity); `expected` says so in errors ("an angle between 0 and 180 degrees").
struct Within {
    double low;
    double high;
    const char* expected;
    template <typename M>
    bool accepts(const M& value) const {
        return static_cast<double>(value) > low && static_cast<double>(value) < high;
    }
};

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(&type) {}

    // A data field; the member may be declared in a base class of T.
    template <typename Owner, typename M>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& field(std::string name, M Owner::*member) {
        detail::addField(type_->fields,
                         FieldInfo{std::move(name), detail::memberReader<Component, T>(member),
                                   detail::memberShower<Component, T>(member)});
        return *this;
    }
    // A data field whose values must pass check (see Within) to mean anything.
    template <typename Owner, typename M, typename Check>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& field(std::string name, M Owner::*member, Check check) {
        detail::addField(type_->fields,
                         FieldInfo{std::move(name),
                                   detail::checkedMemberReader<Component, T>(member, check),
                                   detail::memberShower<Component, T>(member)});
        return *this;
    }
    // Lower runs first in every phase.
    TypeBuilder& order(int executionOrder) {
        type_->executionOrder = executionOrder;
        return *this;
    }

private:
    ComponentType* type_;
};

// Registers T under name in types, starting from no fields and order 0 (registering again
// replaces them; the type's actions stay).
template <typename T>
TypeBuilder<T> registerComponent(TypeRegistry& types, std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from ff::Component");
    ComponentType& type = types.addComponent<T>(std::move(name));
    type.fields.clear();
    type.executionOrder = 0;
    return TypeBuilder<T>(type);
}

}  // namespace ff
