// What component and asset headers need to declare data fields without the JSON library: the
// value types that fields hold (TemplateRef, AssetRef<T>), the enum name tables, and the
// declarations to give a type of their own a codec. The codecs themselves and the registration
// builders are in engine/scene/fields.h, which only the files that register fields include.
//
// A type's own codec is declared next to the type and defined in a source file:
//   template <> struct ff::FieldCodec<Speed> {
//       static void read(const nlohmann::json& j, Speed& out, FieldContext& ctx);
//   };
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace ff {

class FieldContext;
class TypeRegistry;
struct Template;

// A data file that cannot be used; the message names the file, the JSON path and what was
// expected there.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// FieldCodec<T>::read(json, T&, FieldContext&) reads one value or fails through the context.
template <typename T>
struct FieldCodec;

// Enums are read from their names: give the type a table, e.g.
//   template <> struct ff::EnumNames<Mode> {
//       static constexpr std::pair<Mode, const char*> names[] = {{Mode::A, "A"}, {Mode::B, "B"}};
//   };
template <typename E>
struct EnumNames;

// How a value of a type of a module's own shows in tools (the developer inspector), when it
// should show as more than its class name; declared beside the codec, defined with it:
//   template <> struct ff::FieldText<Speed> { static std::string show(const Speed& v); };
template <typename T>
struct FieldText;

// A template named by its catalogue key: {"template": "<key>"} or null.
class TemplateRef {
public:
    TemplateRef() = default;
    const std::string& key() const { return key_; }
    // The template; set once the field is bound.
    const std::shared_ptr<const Template>& get() const { return template_; }
    explicit operator bool() const { return template_ != nullptr; }

private:
    friend struct FieldCodec<TemplateRef>;
    std::string key_;
    std::shared_ptr<const Template> template_;
};

// An asset of type T named by its catalogue key: {"asset": "<key>"} or null. Holds the key
// only; load it with AssetStore::load<T>(ref.key()).
template <typename T>
class AssetRef {
public:
    AssetRef() = default;
    const std::string& key() const { return key_; }
    explicit operator bool() const { return !key_.empty(); }

private:
    friend struct FieldCodec<AssetRef<T>>;
    std::string key_;
};

}  // namespace ff
