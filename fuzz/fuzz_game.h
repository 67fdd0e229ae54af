// What the fuzz targets stand on: one headless run of the game over its shipped data, made once
// per process the way `fivefold --headless` makes it, and the asset decoders called the way the
// asset store calls them on a file's bytes. The targets share one executable, whose name says
// which one runs: build/fuzz/<name>_fuzz is a link to it. They compile together in one batch, so
// each keeps to a namespace of its own (fuzz::<name>).
#pragma once

#include "engine/app/app.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz {

// One target: its name, what it needs made before the first input (the game's run unless said
// otherwise) and what it does with each input (libFuzzer's LLVMFuzzerTestOneInput).
struct Target {
    Target(const char* name, void (*run)(const std::uint8_t* data, std::size_t size),
           void (*start)() = nullptr);
    const char* name;
    void (*run)(const std::uint8_t* data, std::size_t size);
    void (*start)();
};

// The process's run (its save store in a temporary folder of its own, logging off), made on
// first use. Extra options go on its command line after the fixed ones.
ff::App& game(std::initializer_list<const char*> extra = {});

// A folder of the process's own, removed when it exits.
const std::filesystem::path& scratch();

// The input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Decodes bytes as the asset store decodes a catalogued file of that asset type, shown in
// messages as `shown`; throws ff::DataError for bad data.
std::shared_ptr<const void> decodeAsset(std::string_view type, std::string_view bytes,
                                        const std::string& shown);

// A broken invariant of a successful load: reported, then the process aborts, which libFuzzer
// records as a crash with its input.
void require(bool holds, std::string_view what);

// Removes the roots that were not there when the run was made (what an input spawned,
// surviving objects included), so inputs do not pile up.
void removeNewRoots();

}  // namespace fuzz
