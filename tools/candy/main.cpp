// fivefold_candies DESCRIPTION DATA_DIR: writes the candy discs of the carving game as templates.
//
// A candy is a disc cut into a square grid of pieces; the description draws a shape on it in
// the disc's own plane (u, v) as a union of circles, ellipses and polygons less some cut away.
// A piece whose centre lies in the shape must stay ("NegativeTarget"), the pieces around the
// shape (any of the 8 grid neighbours in it) are the groove the player carves ("RightTarget")
// and the rest of the disc may break or not ("UnimportantRightTarget"). The disc lies in the
// x-z plane with u along +x and v along +z, so a camera looking down with +z up sees the shape
// upright. Each piece is a box with its renderer and its collider, coloured by its kind.
//
// The build runs the tool whenever the description changes; a template is rewritten only when
// its contents change. Every candy is checked before any file is written.
#include "tools/common/data_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using fivefold::tools::Failure;
using fivefold::tools::readJson;
using fivefold::tools::writeIfChanged;

// A place in the description: its file and a JSON pointer into it.
struct At {
    std::string file;
    std::string pointer;  // empty for the whole document

    At operator/(const std::string& key) const { return {file, pointer + "/" + key}; }
    At operator/(std::size_t index) const { return *this / std::to_string(index); }
    [[noreturn]] void fail(const std::string& what) const {
        throw Failure(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
    }
};

// A whole number without the decimal point the JSON library would give it.
std::string shown(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    return json(value).dump();
}

void expectKind(const json& value, json::value_t kind, const At& at) {
    if (value.type() != kind)
        at.fail(std::string("expected ") + json(kind).type_name() + ", got " + value.type_name());
}

// An object with these keys and no others; those not optional must be there.
void checkKeys(const json& object, std::initializer_list<const char*> required,
               std::initializer_list<const char*> optional, const At& at) {
    expectKind(object, json::value_t::object, at);
    std::set<std::string> known;
    std::string list;
    for (auto keys : {required, optional})
        for (const char* key : keys) {
            known.insert(key);
            list += (list.empty() ? "" : ", ") + std::string(key);
        }
    for (const auto& [key, value] : object.items())
        if (!known.count(key)) (at / key).fail("unknown key (known: " + list + ")");
    for (const char* key : required)
        if (!object.contains(key)) at.fail(std::string("missing \"") + key + "\"");
}

double number(const json& value, const At& at) {
    if (!value.is_number()) at.fail(std::string("expected a number, got ") + value.type_name());
    return value.get<double>();
}

double above(const json& value, double floor, const At& at) {
    const double x = number(value, at);
    if (!(x > floor)) at.fail("expected a number above " + shown(floor) + ", got " + shown(x));
    return x;
}

std::vector<double> numbers(const json& value, std::size_t count, const At& at) {
    if (!value.is_array() || value.size() != count)
        at.fail("expected " + std::to_string(count) + " numbers, got " + value.dump());
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(number(value[i], at / i));
    return out;
}

struct Point {
    double u = 0.0;
    double v = 0.0;
};

Point point(const json& value, const At& at) {
    const std::vector<double> uv = numbers(value, 2, at);
    return {uv[0], uv[1]};
}

struct Ellipse {  // a circle has equal radii
    Point center;
    double ru = 0.0;
    double rv = 0.0;
};
using Polygon = std::vector<Point>;
using Primitive = std::variant<Ellipse, Polygon>;

bool covers(const Ellipse& e, Point p) {
    const double du = (p.u - e.center.u) / e.ru;
    const double dv = (p.v - e.center.v) / e.rv;
    return du * du + dv * dv <= 1.0;
}

// Even-odd: a polygon that crosses itself leaves its doubly covered parts out.
bool covers(const Polygon& polygon, Point p) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i];
        const Point b = polygon[j];
        if ((a.v > p.v) != (b.v > p.v) && p.u < a.u + (p.v - a.v) * (b.u - a.u) / (b.v - a.v)) in = !in;
    }
    return in;
}

Primitive primitive(const json& value, const At& at) {
    checkKeys(value, {}, {"circle", "ellipse", "polygon"}, at);
    if (value.size() != 1) at.fail("expected one of \"circle\", \"ellipse\" or \"polygon\"");
    if (value.contains("circle")) {
        const At circle = at / "circle";
        const json& c = value["circle"];
        checkKeys(c, {"center", "radius"}, {}, circle);
        const double r = above(c["radius"], 0.0, circle / "radius");
        return Ellipse{point(c["center"], circle / "center"), r, r};
    }
    if (value.contains("ellipse")) {
        const At ellipse = at / "ellipse";
        const json& e = value["ellipse"];
        checkKeys(e, {"center", "radii"}, {}, ellipse);
        numbers(e["radii"], 2, ellipse / "radii");
        return Ellipse{point(e["center"], ellipse / "center"), above(e["radii"][0], 0.0, ellipse / "radii" / 0),
                       above(e["radii"][1], 0.0, ellipse / "radii" / 1)};
    }
    const At corners = at / "polygon";
    const json& p = value["polygon"];
    if (!p.is_array() || p.size() < 3) corners.fail("expected an array of at least 3 points, got " + p.dump());
    Polygon polygon;
    for (std::size_t i = 0; i < p.size(); ++i) polygon.push_back(point(p[i], corners / i));
    return polygon;
}

struct Shape {
    std::vector<Primitive> add;
    std::vector<Primitive> cut;

    bool contains(Point p) const {
        auto any = [p](const std::vector<Primitive>& list) {
            for (const Primitive& item : list)
                if (std::visit([p](const auto& shape) { return covers(shape, p); }, item)) return true;
            return false;
        };
        return any(add) && !any(cut);
    }
};

std::vector<Primitive> primitives(const json& value, const At& at) {
    expectKind(value, json::value_t::array, at);
    std::vector<Primitive> out;
    for (std::size_t i = 0; i < value.size(); ++i) out.push_back(primitive(value[i], at / i));
    return out;
}

using Color = std::array<double, 3>;

Color color(const json& value, const At& at) {
    const std::vector<double> rgb = numbers(value, 3, at);
    for (std::size_t i = 0; i < 3; ++i)
        if (!(rgb[i] >= 0.0 && rgb[i] <= 1.0)) (at / i).fail("expected a number from 0 to 1, got " + shown(rgb[i]));
    return {rgb[0], rgb[1], rgb[2]};
}

// What a piece is to the carving, and the tag that tells the game.
enum class Kind { Shape, Ring, Filler };
constexpr const char* kTags[] = {"NegativeTarget", "RightTarget", "UnimportantRightTarget"};

struct Candy {
    At at;
    std::string file;
    std::string name;
    double radius = 0.0;
    double cell = 0.0;
    double gap = 0.0;
    double thickness = 0.0;
    std::array<Color, 3> colors;  // by Kind
    Shape shape;
};

// A finer grid would make thousands of boxes for the game to ray-cast and simulate.
constexpr int kMostCellsPerRadius = 20;

Candy candy(const json& value, const At& at) {
    checkKeys(value, {"file", "name", "radius", "cell", "gap", "thickness", "colors", "add"}, {"cut"}, at);
    Candy c;
    c.at = at;
    for (auto [key, out] : {std::pair{"file", &c.file}, {"name", &c.name}}) {
        expectKind(value[key], json::value_t::string, at / key);
        *out = value[key].get<std::string>();
        if (out->empty()) (at / key).fail("expected a non-empty string, got \"\"");
    }
    const fs::path file(c.file);
    if (file.is_absolute() || file.lexically_normal().string().starts_with(".."))
        (at / "file").fail("expected a path inside the data directory, got \"" + c.file + "\"");
    c.radius = above(value["radius"], 0.0, at / "radius");
    c.cell = above(value["cell"], 0.0, at / "cell");
    if (c.radius / c.cell > kMostCellsPerRadius)
        (at / "cell").fail("expected at least 1/" + std::to_string(kMostCellsPerRadius) + " of the radius (" +
                           shown(c.radius / kMostCellsPerRadius) + "), got " + shown(c.cell));
    c.gap = number(value["gap"], at / "gap");
    if (!(c.gap >= 0.0 && c.gap < c.cell))
        (at / "gap").fail("expected a number from 0 up to below the cell (" + shown(c.cell) + "), got " +
                          shown(c.gap));
    c.thickness = above(value["thickness"], 0.0, at / "thickness");
    const json& colors = value["colors"];
    checkKeys(colors, {"shape", "ring", "filler"}, {}, at / "colors");
    c.colors = {color(colors["shape"], at / "colors" / "shape"), color(colors["ring"], at / "colors" / "ring"),
                color(colors["filler"], at / "colors" / "filler")};
    c.shape.add = primitives(value["add"], at / "add");
    if (value.contains("cut")) c.shape.cut = primitives(value["cut"], at / "cut");
    return c;
}

// Slack for the grid's arithmetic: a point on a boundary counts as the designer drew it.
constexpr double kSlack = 1e-9;

// The shape sampled at the points of the grid, whose middle point is the disc's centre, so a
// shape symmetric about an axis is carved the same on both sides of it.
struct Grid {
    int half = 0;  // points from the centre to the edge
    double cell = 0.0;
    std::vector<char> inShape;  // by row, then column

    int side() const { return 2 * half + 1; }
    double centre(int index) const { return (index - half) * cell; }
    bool shapeAt(int row, int col) const {
        return row >= 0 && row < side() && col >= 0 && col < side() && inShape[row * side() + col];
    }
};

// The shape stays two cells inside the edge, so every piece around it lies on the disc and the
// ring closes: a piece of the shape is never a neighbour of the filler.
Grid sampleShape(const Candy& c) {
    Grid grid{static_cast<int>(std::floor(c.radius / c.cell + kSlack)), c.cell, {}};
    const double reach = c.radius - 2.0 * c.cell;
    for (int row = 0; row < grid.side(); ++row)
        for (int col = 0; col < grid.side(); ++col) {
            const Point p{grid.centre(col), grid.centre(row)};
            grid.inShape.push_back(c.shape.contains(p));
            const double distance = std::hypot(p.u, p.v);
            if (grid.inShape.back() && distance > reach + kSlack)
                c.at.fail("candy \"" + c.name + "\": the shape reaches within two cells of the disc's edge (at "
                          "piece " + std::to_string(row) + "," + std::to_string(col) + ", " + shown(distance) +
                          " m from the centre; expected at most " + shown(reach) + ")");
        }
    return grid;
}

Kind kindAt(const Grid& grid, int row, int col) {
    if (grid.shapeAt(row, col)) return Kind::Shape;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (grid.shapeAt(row + dr, col + dc)) return Kind::Ring;
    return Kind::Filler;
}

struct Piece {
    int row = 0;
    int col = 0;
    double x = 0.0;
    double z = 0.0;
    Kind kind = Kind::Filler;
};

std::vector<Piece> carve(const Candy& c) {
    const Grid grid = sampleShape(c);
    std::vector<Piece> pieces;
    for (int row = 0; row < grid.side(); ++row)
        for (int col = 0; col < grid.side(); ++col) {
            const Piece piece{row, col, grid.centre(col), grid.centre(row), kindAt(grid, row, col)};
            if (std::hypot(piece.x, piece.z) <= c.radius + kSlack) pieces.push_back(piece);
        }
    // With a piece of shape there is a ring: the shape's rightmost piece has one to its right.
    if (std::none_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.kind == Kind::Shape; }))
        c.at.fail("candy \"" + c.name + "\": no piece's centre lies in the shape");
    return pieces;
}

// Positions on a grid of tenths of millimetres, so that the files read as the grid was meant.
double tidy(double metres) { return std::round(metres * 1e4) / 1e4 + 0.0; }

json pieceObject(const Candy& c, const Piece& piece) {
    const double edge = tidy(c.cell - c.gap);
    const json size = {edge, tidy(c.thickness), edge};
    const Color& rgb = c.colors[static_cast<int>(piece.kind)];
    return {{"name", "Piece " + std::to_string(piece.row) + "," + std::to_string(piece.col)},
            {"tag", kTags[static_cast<int>(piece.kind)]},
            {"position", {tidy(piece.x), 0, tidy(piece.z)}},
            {"components",
             {{{"type", "MeshRenderer"},
               {"fields", {{"shape", "Box"}, {"size", size}, {"color", {rgb[0], rgb[1], rgb[2], 1}}}}},
              {{"type", "BoxCollider"}, {"fields", {{"size", size}}}}}}};
}

// The root has no placement of its own: the game puts the copy where its camera looks.
json candyTemplate(const Candy& c) {
    json children = json::array();
    for (const Piece& piece : carve(c)) children.push_back(pieceObject(c, piece));
    return {{"template", {{"name", c.name}, {"children", children}}}};
}

void run(const fs::path& descriptionPath, const fs::path& dataDir) {
    const At root{descriptionPath.string(), ""};
    const json description = readJson(descriptionPath);
    checkKeys(description, {"candies"}, {}, root);
    const json& list = description["candies"];
    expectKind(list, json::value_t::array, root / "candies");
    std::vector<std::pair<fs::path, std::string>> written;
    std::set<std::string> files, names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const At at = root / "candies" / i;
        const Candy c = candy(list[i], at);
        const fs::path file = fs::path(c.file).lexically_normal();
        if (!files.insert(file.string()).second)
            at.fail("candy \"" + c.name + "\": another candy is written to \"" + c.file + "\" too");
        if (!names.insert(c.name).second) at.fail("candy \"" + c.name + "\": another candy has that name");
        written.emplace_back(dataDir / file, candyTemplate(c).dump(1) + "\n");
    }
    for (const auto& [path, contents] : written) writeIfChanged(path, contents);
}

}  // namespace

int main(int argc, char** argv) { return fivefold::tools::runWriter("fivefold_candies", argc, argv, run); }
