// Field reading: errors with file and JSON path, the codecs of plain values and references,
// and reading data files from disk.
#include "engine/scene/fields.h"

#include "engine/assets/asset_store.h"
#include "engine/scene/scene_data.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace ff {
namespace {

// Turns JSON text into typed field values, and every failure into a DataError that names the file
// and, inside a document, the JSON path. Text is read from disk, checked for nesting depth and
// parsed; codecs then read single values through a FieldContext, which carries the current path
// and resolves objects, templates and assets. Codecs report mismatches through the context, whose
// fail functions throw, so the code after a failed check does not run. The last functions format
// values as text for display.
constexpr int kMaxJsonDepth = 256;

// "a string", "an array", "null"...: how error messages name what they found.
std::string describeJson(const nlohmann::json& j) {
    using Type = nlohmann::json::value_t;
    switch (j.type()) {
        case Type::null:
            return "null";
        case Type::boolean:
            return "a boolean";
        case Type::number_integer:
        case Type::number_unsigned:
        case Type::number_float:
            // Numbers are echoed because the value itself is often the problem, as when an integer
            // is out of range.
            return "a number (" + j.dump() + ")";
        case Type::string:
            return "a string";
        case Type::array:
            return j.empty() ? "an empty array" : fmt::format("an array of {} elements", j.size());
        case Type::object:
            return "an object";
        case Type::binary:
            return "binary data";
        case Type::discarded:
            break;
    }
    return "nothing";
}

}  // namespace

// An explicit registry wins; without one the asset store's world supplies it. With neither, types_
// stays null and types() fails on first use.
FieldContext::FieldContext(std::string file, Pass pass, AssetStore* assets,
                           const TypeRegistry* types)
    : file_(std::move(file)),
      pass_(pass),
      assets_(assets),
      types_(types || !assets ? types : &assets->world().types()) {}

const TypeRegistry& FieldContext::types() const {
    if (!types_) fail("component and asset types cannot be looked up without a type registry");
    return *types_;
}

// The path is empty at the document's root and is then left out. Deeper down a message reads like
// "a.json: /speed: expected a number, got a string".
void FieldContext::fail(const std::string& message) const {
    if (path_.empty()) throw DataError(file_ + ": " + message);
    throw DataError(file_ + ": " + path_.to_string() + ": " + message);
}

void FieldContext::expected(std::string_view what, const nlohmann::json& got) const {
    fail(fmt::format("expected {}, got {}", what, describeJson(got)));
}

void FieldContext::failUnknown(std::string_view kind, std::string_view name,
                               const std::vector<std::string>& known) const {
    fail(fmt::format(
        "unknown {} \"{}\" (known: {})", kind, name,
        known.empty() ? std::string("none") : fmt::format("{}", fmt::join(known, ", "))));
}

// Rejects members outside the allowed list, which catches misspelt names. Absent members pass, so
// a required one must be checked by the caller.
void FieldContext::checkKeys(const nlohmann::json& object,
                             std::initializer_list<std::string_view> allowed) {
    if (!object.is_object()) expected("an object", object);
    for (const auto& [key, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        // Puts the offending key on the path, so the error points at the member and not just at
        // the object around it.
        auto scope = at(key);
        failUnknown("key", key, std::vector<std::string>(allowed.begin(), allowed.end()));
    }
}

const DeclaredObject& FieldContext::object(std::string_view id) const {
    if (!objects_) fail("object references are only allowed in scene and template files");
    auto it = objects_->find(id);
    if (it == objects_->end()) fail(fmt::format("no object with id \"{}\" in this file", id));
    return it->second;
}

std::shared_ptr<const Template> FieldContext::templateFor(const std::string& key) {
    // When binding, links already known are used before the asset store, so a linked template
    // resolves even without one. A link does not keep its template alive: if lock() returns null
    // the read fails here and does not fall through to a fresh load.
    if (binding() && links_) {
        if (auto it = links_->find(key); it != links_->end()) {
            if (auto linked = it->second.lock()) return linked;
            fail(fmt::format("template \"{}\" is no longer loaded (its asset store is gone)", key));
        }
    }
    if (!assets_)
        fail(fmt::format("template \"{}\" cannot be resolved without an asset store", key));
    // Checking the key first gives a bad or wrongly typed key its own message, apart from a
    // template that exists but fails to load.
    if (auto problem = assets_->keyProblem(key, kTemplateAssetType)) fail(*problem);
    std::shared_ptr<const Template> found;
    try {
        found = assets_->templateNow(key);
    } catch (const DataError& e) {
        // The inner error already names the template's own file and path. Wrapping it puts the
        // referring file and path in front, so a chain of templates reads from the outermost
        // reference inwards.
        fail(fmt::format("template \"{}\" failed to load: {}", key, e.what()));
    }
    // Reached only after a successful load, so a failed key is not recorded.
    if (record_) (*record_)[key] = found;
    return found;
}

void FieldContext::requireAsset(const std::string& key, std::type_index type) const {
    if (!assets_) {
        if (binding()) return;  // checked when the file was validated
        fail(fmt::format("asset \"{}\" cannot be checked without an asset store", key));
    }
    // The field's C++ type selects the registered asset type, whose name the key is then checked
    // against. Nothing is loaded here.
    const AssetType* assetType = types().assetByType(type);
    if (!assetType)
        fail(fmt::format("no asset type is registered for the field's C++ type {}", type.name()));
    if (auto problem = assets_->keyProblem(key, assetType->name)) fail(*problem);
}

// Null means no reference and gives nullopt. Otherwise the object must have exactly one member,
// named by kind, holding a non-empty string: for kind "object", {"object": "door"} gives "door",
// while an extra member or an empty id fails.
std::optional<std::string> FieldContext::referenceKey(const nlohmann::json& j,
                                                      std::string_view kind) const {
    if (j.is_null()) return std::nullopt;
    const std::string member(kind);
    auto it = j.is_object() && j.size() == 1 ? j.find(member) : j.end();
    // The order matters: the iterator is dereferenced only once it is known not to be the end.
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        expected(fmt::format("null or {{\"{}\": \"<{}>\"}}", kind, kind == "object" ? "id" : "key"),
                 j);
    return it->get<std::string>();
}

namespace {

// The library's "[json.exception.parse_error.101] " prefix goes; line and column stay.
std::string withoutLibraryPrefix(std::string what) {
    // The + 2 also drops the "] " itself. Text that does not start with a bracket is returned
    // unchanged.
    if (auto close = what.find("] "); what.starts_with("[") && close != std::string::npos)
        what.erase(0, close + 2);
    return what;
}

// " at line L, column C" of the first occurrence of the text the message quotes ('...'), or
// nothing when it cannot be found.
std::string placeOf(std::string_view text, std::string_view message) {
    const auto open = message.find('\'');
    const auto close = open == std::string_view::npos ? open : message.find('\'', open + 1);
    // An empty quotation is refused too, since searching for empty text would match at the very
    // start.
    if (close == std::string_view::npos || close == open + 1) return "";
    const auto at = text.find(message.substr(open + 1, close - open - 1));
    if (at == std::string_view::npos) return "";
    const auto before = text.substr(0, at);
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    const auto lineStart = before.rfind('\n');
    const auto column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return fmt::format(" at line {}, column {}", line, column);
}

}  // namespace

// Counts open brackets in the raw text without parsing it. With levels 1, "[[1]]" reaches depth 2
// at the second bracket and returns true; with levels 2 it returns false. Malformed text is not
// reported here but left to the parser.
bool jsonNestsDeeperThan(std::string_view text, int levels) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string. Brackets inside strings
            // are not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > levels) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

nlohmann::json parseJson(std::string_view text, const std::string& file) {
    // Checked before parsing, so a value tree deeper than the limit is never built.
    if (jsonNestsDeeperThan(text, kMaxJsonDepth))
        throw DataError(fmt::format("{}: JSON nested deeper than {} levels", file, kMaxJsonDepth));
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(file + ": invalid JSON: " + withoutLibraryPrefix(e.what()));
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for any type ("1e400"); the library names the number, not where.
        throw DataError(file + ": invalid JSON" + placeOf(text, e.what()) + ": " + withoutLibraryPrefix(e.what()));
    }
}

std::string readTextFile(const std::filesystem::path& path, const std::string& shownAs) {
    std::error_code ec;
    // The error_code overloads report failure by returning false instead of throwing, so a path
    // that cannot be examined ends up as "no such file".
    if (!std::filesystem::is_regular_file(path, ec))
        throw DataError(
            shownAs + ": " +
            (std::filesystem::exists(path, ec) ? "not a regular file" : "no such file"));
    // Binary mode keeps the bytes as stored, with no newline translation. An empty file is no
    // error and gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) throw DataError(shownAs + ": cannot read the file");
    return text;
}

// --- codecs ------------------------------------------------------------------------------

void FieldCodec<bool>::read(const nlohmann::json& j, bool& out, FieldContext& ctx) {
    if (!j.is_boolean()) ctx.expected("a boolean", j);
    out = j.get<bool>();
}

void FieldCodec<int>::read(const nlohmann::json& j, int& out, FieldContext& ctx) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    // True for signed and unsigned integers alike, but not for 3.0, which is stored as a float and
    // refused.
    if (!j.is_number_integer()) ctx.expected("an integer", j);
    // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would turn
    // into -1 and seem to fit. Here it exceeds 2147483647 and is rejected.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)
                          : j.get<std::int64_t>() >= lo && j.get<std::int64_t>() <= hi;
    if (!fits) ctx.expected(fmt::format("an integer from {} to {}", lo, hi), j);
    out = j.get<int>();
}

void FieldCodec<float>::read(const nlohmann::json& j, float& out, FieldContext& ctx) {
    if (!j.is_number()) ctx.expected("a number", j);
    const double value = j.get<double>();
    // Compared as a double before narrowing, because converting a value beyond the float range is
    // undefined. 1e39 is refused, the largest float being about 3.4e38.
    if (std::abs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        ctx.expected("a number within the range of a float", j);
    out = static_cast<float>(value);
}

void FieldCodec<double>::read(const nlohmann::json& j, double& out, FieldContext& ctx) {
    if (!j.is_number()) ctx.expected("a number", j);
    out = j.get<double>();
}

void FieldCodec<std::string>::read(const nlohmann::json& j, std::string& out, FieldContext& ctx) {
    if (!j.is_string()) ctx.expected("a string", j);
    out = j.get<std::string>();
}

// The length must match exactly. Elements are written as they are read, so if a later one fails,
// the earlier ones in out have already changed.
void detail::readFloats(const nlohmann::json& j, float* out, std::size_t count, FieldContext& ctx) {
    if (!j.is_array() || j.size() != count)
        ctx.expected(fmt::format("an array of {} numbers", count), j);
    for (std::size_t i = 0; i < count; ++i) {
        // Adds the index to the path, so an error names the element.
        auto scope = ctx.at(i);
        FieldCodec<float>::read(j[i], out[i], ctx);
    }
}

void FieldCodec<glm::quat>::read(const nlohmann::json& j, glm::quat& out, FieldContext& ctx) {
    float xyzw[4];
    detail::readFloats(j, xyzw, 4, ctx);
    // Files list x, y, z, w, but the constructor takes w first: [0, 0, 0, 1] becomes the identity
    // rotation. Reading into a local array leaves out untouched if an element fails.
    out = glm::quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
}

void FieldCodec<Ref<GameObject>>::read(const nlohmann::json& j, Ref<GameObject>& out,
                                       FieldContext& ctx) {
    const std::optional<std::string> id = ctx.referenceKey(j, "object");
    // Null clears the reference; an id must be among the objects declared in the same file, or
    // object() throws.
    out = id ? Ref<GameObject>(ctx.object(*id).object) : Ref<GameObject>();
}

void FieldCodec<TemplateRef>::read(const nlohmann::json& j, TemplateRef& out, FieldContext& ctx) {
    const std::optional<std::string> key = ctx.referenceKey(j, "template");
    out.key_ = key.value_or("");
    // Null leaves an empty key and no template, so the reference tests false.
    out.template_ = key ? ctx.templateFor(*key) : nullptr;
}

// Adding 0 turns -0 into 0, which reads the same and looks less alarming.
std::string detail::showNumber(float value) { return fmt::format("{}", value + 0.0f); }
std::string detail::showNumber(double value) { return fmt::format("{}", value + 0.0); }

std::string detail::showObject(const GameObject* object) {
    return object ? object->name() : "none";
}

std::string detail::showList(const std::vector<std::string>& parts, std::size_t total,
                             bool bracketed) {
    std::string out = fmt::format("{}", fmt::join(parts, ", "));
    // total may exceed the parts given when a caller shows only the first few: parts 1 and 2 with
    // total 5, bracketed, give "[1, 2, ... (5 in all)]".
    if (total > parts.size()) out += fmt::format(", ... ({} in all)", total);
    return bracketed ? "[" + out + "]" : "(" + out + ")";
}

}  // namespace ff
