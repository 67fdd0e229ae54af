// A data directory of the test's own inside a fresh temporary directory: files written into
// it, assets filed in its catalogue one at a time, and a project file for runs of the real
// executable over it.
#pragma once

#include "tests/support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace fftest {

class OwnData {
protected:
    std::filesystem::path data() const { return dir / "data"; }
    void write(const std::string& relative, const std::string& text) const {
        writeFile(data() / relative, text);
    }

    // Files the asset in catalog.json, keeping what the catalogue holds already.
    void catalogue(const std::string& key, const std::string& type, const std::string& file) const {
        const std::filesystem::path path = data() / "catalog.json";
        nlohmann::json catalogue = std::filesystem::exists(path) ? nlohmann::json::parse(readFile(path))
                                                                 : nlohmann::json{{"assets", nlohmann::json::object()}};
        catalogue["assets"][key] = {{"type", type}, {"file", file}};
        write("catalog.json", catalogue.dump(2));
    }
    // Writes the asset's file and files it in the catalogue.
    void writeAsset(const std::string& key, const std::string& type, const std::string& file,
                    const std::string& text) const {
        write(file, text);
        catalogue(key, type, file);
    }
    // A scene file, scenes/<key>.json, of these root objects, catalogued under its key.
    void writeScene(const std::string& key, const std::vector<nlohmann::json>& objects) const {
        writeAsset(key, "scene", "scenes/" + key + ".json", nlohmann::json{{"objects", objects}}.dump(2));
    }
    // project.json with only the default tag and these scenes in build order, which the real
    // runner reads from the data directory.
    void writeProject(const std::vector<std::string>& scenes) const {
        nlohmann::json project = nlohmann::json::object();
        project["tags"] = nlohmann::json::array({"Untagged"});
        project["scenes"] = scenes;
        write("project.json", project.dump());
    }

    TempDir dir;
};

}  // namespace fftest
