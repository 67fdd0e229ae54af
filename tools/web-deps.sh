#!/usr/bin/env bash
# Builds the web build's third-party libraries (SDL2, SDL2_mixer, freetype, SDL2_ttf, Bullet,
# SQLite) as static WebAssembly libraries with Debian's emscripten, from Debian's own source
# packages at the versions of the installed -dev packages, into build/web-deps/prefix. Each
# library keeps a stamp, so a rerun rebuilds only what is missing or was built with other
# settings; a smoke program linked against the prefix is the last check.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/steps.sh
source tools/steps.sh

root=$PWD
out=$root/build/web-deps
src=$out/src
prefix=$out/prefix
stamps=$out/stamps
logs=$root/build/logs/web-deps
jobs=$(nproc 2>/dev/null || echo 2)
# Emscripten's JavaScript tools look for their node modules here when node is not Debian's.
export NODE_PATH=/usr/share/nodejs
# The settings every library is compiled with; a change of them or of this script rebuilds all,
# and the smoke program is linked again when it changes too.
web_cflags="-O2"
settings_hash=$(sha256sum <"$0" | cut -c1-16)
smoke_hash=$(cat "$0" tools/web/smoke.cpp | sha256sum | cut -c1-16)

# Runs a command as root: directly, through sudo, or not at all.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "web-deps: '$*' needs root, and neither root nor sudo is available" >&2
    return 1
  fi
}

# The source package of each library, named by the -dev package whose version it must match.
declare -A dev_package=(
  [sdl2]=libsdl2-dev [sdl2_mixer]=libsdl2-mixer-dev [freetype]=libfreetype-dev
  [sdl2_ttf]=libsdl2-ttf-dev [bullet]=libbullet-dev [sqlite3]=libsqlite3-dev
  [imgui]=libimgui-dev
)
order=(sdl2 sdl2_mixer freetype sdl2_ttf bullet sqlite3 imgui)

# Prints deb-src stanzas for the enabled "Types: deb" stanzas of the deb822 files, with their
# URIs, Suites, Components and Signed-By (an inline key's continuation lines included).
derive_deb_src() {
  awk '
    function flush() {
      if (f["Types"] ~ /(^|[[:space:]])deb([[:space:]]|$)/ && f["Enabled"] != "no" && f["URIs"] != "") {
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", f["URIs"], f["Suites"], f["Components"]
        if (f["Signed-By"] != "") printf "Signed-By: %s\n", f["Signed-By"]
        printf "\n"
      }
      split("", f); last = ""
    }
    /^[[:space:]]*$/ { flush(); next }
    /^#/ { next }
    /^[[:space:]]/ { if (last != "") f[last] = f[last] "\n" $0; next }
    {
      last = $0; sub(/:.*/, "", last)
      value = $0; sub(/^[^:]*:[[:space:]]*/, "", value)
      f[last] = value
    }
    END { flush() }
  ' "$@"
}

# Gives apt the Debian sources when no deb-src entry exists yet: a file of its own, derived from
# the deb822 files (or the one-line sources.list), so running twice changes nothing.
add_deb_src() {
  local list=/etc/apt/sources.list.d/fivefold-web-deb-src.sources
  local lists=(/etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list /etc/apt/sources.list)
  local existing=()
  for f in "${lists[@]}"; do [ -f "$f" ] && existing+=("$f"); done
  if [ ${#existing[@]} -gt 0 ] && grep -Eqs '^(Types:.*[[:space:]]deb-src|deb-src[[:space:]])' "${existing[@]}"; then
    apt_has_sources && return 0
    step "web-deps: reading the Debian source lists" "$logs/apt-update.log" as_root apt-get update
    return 0
  fi
  local deb822=() entries
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && deb822+=("$f"); done
  entries=""
  [ ${#deb822[@]} -gt 0 ] && entries=$(derive_deb_src "${deb822[@]}")
  if [ -z "$entries" ] && [ -f /etc/apt/sources.list ]; then
    entries=$(sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' /etc/apt/sources.list)
    list=/etc/apt/sources.list.d/fivefold-web-deb-src.list
  fi
  if [ -z "$entries" ]; then
    echo "web-deps: no Debian archive in /etc/apt to derive a deb-src entry from" >&2
    return 1
  fi
  echo "web-deps: adding the Debian sources to apt in $list" >&2
  printf '# Source packages for tools/web-deps.sh, derived from the binary entries.\n%s\n' "$entries" |
    as_root tee "$list" >/dev/null
  step "web-deps: reading the Debian source lists" "$logs/apt-update.log" as_root apt-get update
}

# True when apt already knows the source packages, so no apt-get update is needed.
apt_has_sources() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$'
}

# Prints "SOURCE VERSION" of the source package a -dev package was built from.
source_of() {
  dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1"
}

# Prints the upstream version of library NAME's source package (no epoch, Debian revision or
# +dfsg).
upstream_of() {
  local pkg ver
  read -r pkg ver < <(source_of "${dev_package[$1]}")
  ver=${ver#*:}
  echo "${ver%%[-+]*}"
}

# Fills the pkg-config template TEMPLATE into the prefix as NAME.pc, the way the library's own
# build does for its shared flavour (the only one it writes a file for): VERSION, and
# REQUIRES as its private requirements.
write_pc() {
  local template=$1 name=$2 version=$3 requires=$4 file
  file=$prefix/lib/pkgconfig/$name.pc
  mkdir -p "$prefix/lib/pkgconfig"
  sed -e "s|@prefix@|$prefix|; s|@exec_prefix@|\${prefix}|; s|@libdir@|\${prefix}/lib|" \
    -e "s|@includedir@|\${prefix}/include|; s|@VERSION@|$version|; s|@PACKAGE_VERSION@|$version|" \
    -e "s|@SDL_VERSION@|$(upstream_of sdl2)|; s|@PC_REQUIRES@|$requires|; s|@PC_LIBS@||; s|@LIBS@||" \
    "$template" >"$file"
  if grep -q '@[A-Za-z_]*@' "$file"; then
    echo "web-deps: $template has a placeholder that was not filled: $(grep -o '@[A-Za-z_]*@' "$file" | head -n 1)" >&2
    return 1
  fi
}

# Unpacks the source package into src/NAME-VERSION (with Debian's patches applied).
fetch() {
  local name=$1 pkg ver dir
  read -r pkg ver < <(source_of "${dev_package[$name]}")
  dir=$src/$pkg-$(upstream_of "$name")
  if [ ! -f "$dir/.fetched" ]; then
    rm -rf "$src/tmp-$pkg" && mkdir -p "$src/tmp-$pkg"
    # shellcheck disable=SC2016 # expanded by the inner shell
    step "web-deps: fetching the source of $pkg $ver" "$logs/fetch-$name.log" \
      bash -c 'cd "$1" && apt-get source -q "$2=$3"' _ "$src/tmp-$pkg" "$pkg" "$ver"
    local unpacked
    unpacked=$(find "$src/tmp-$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -z "$unpacked" ]; then
      echo "web-deps: apt-get source $pkg=$ver left no unpacked tree in $src/tmp-$pkg" >&2
      return 1
    fi
    rm -rf "$dir" && mv "$unpacked" "$dir" && rm -rf "$src/tmp-$pkg"
    touch "$dir/.fetched"
  fi
  echo "$dir"
}

# Configures a CMake project for emscripten in build/web-deps/build/NAME, installing into the
# prefix and finding the libraries already there.
cmake_configure() {
  local name=$1 dir=$2
  shift 2
  rm -rf "$out/build/$name"
  step "web-deps: configuring $name" "$logs/$name-configure.log" \
    emcmake cmake -S "$dir" -B "$out/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$web_cflags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$web_cflags -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@"
}

# Builds the CMake project NAME (only TARGETS when given).
cmake_make() {
  local name=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  step "web-deps: building $name" "$logs/$name-build.log" \
    cmake --build "$out/build/$name" -j "$jobs" "${targets[@]}"
}

# Configures, builds and installs a CMake project for emscripten.
cmake_build() {
  local name=$1
  cmake_configure "$@"
  cmake_make "$name"
  step "web-deps: installing $name" "$logs/$name-install.log" cmake --install "$out/build/$name"
}

# Emscripten's video, Web Audio, events and touch are SDL's own choices on this platform; threads
# are off because the web build has no pthreads.
build_sdl2() {
  cmake_build sdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
}

# WAV only: the game's sounds are WAV files written at build time.
build_sdl2_mixer() {
  cmake_build sdl2_mixer "$1" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF
  write_pc "$1/SDL2_mixer.pc.in" SDL2_mixer "$(upstream_of sdl2_mixer)" ""
  # em++ takes -lSDL2_mixer for a request for its own downloaded port; the pkg-config file
  # names the archive by its codecs instead, as that port does.
  ln -sf libSDL2_mixer.a "$prefix/lib/libSDL2_mixer_wav.a"
  sed -i 's|-lSDL2_mixer|-lSDL2_mixer_wav|' "$prefix/lib/pkgconfig/SDL2_mixer.pc"
}

# SDL2_ttf's font engine, with none of its optional decoders.
build_freetype() {
  cmake_build freetype "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2_ttf() {
  cmake_build sdl2_ttf "$1" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
  write_pc "$1/SDL2_ttf.pc.in" SDL2_ttf "$(upstream_of sdl2_ttf)" freetype2
}

# Runs the install scripts of Bullet's top folder and src/ without their subfolders (headers,
# pkg-config file), then those of the three libraries' folders, and drops from the pkg-config
# file the library that is not built.
install_bullet_parts() {
  local build=$1 dir
  for dir in . src src/LinearMath src/BulletCollision src/BulletDynamics; do
    cmake -DCMAKE_INSTALL_LOCAL_ONLY=ON -P "$build/$dir/cmake_install.cmake" || return 1
  done
  sed -i 's/ -lBulletSoftBody / /' "$prefix/lib/pkgconfig/bullet.pc"
}

# Only the three libraries the game links are built and installed.
build_bullet() {
  cmake_configure bullet "$1" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
  cmake_make bullet LinearMath BulletCollision BulletDynamics
  step "web-deps: installing bullet" "$logs/bullet-install.log" install_bullet_parts "$out/build/bullet"
}

# Compiles the amalgamation in BUILD into BUILD/libsqlite3.a: one thread, no extensions to load.
compile_sqlite3() {
  local build=$1
  # shellcheck disable=SC2086 # the flags are words
  emcc $web_cflags -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c "$build/sqlite3.c" -o "$build/sqlite3.o" &&
    rm -f "$build/libsqlite3.a" && emar rcs "$build/libsqlite3.a" "$build/sqlite3.o"
}

# The amalgamation is generated by the source tree's own make rule, with the host's compiler
# and tclsh; only its compile is for emscripten.
build_sqlite3() {
  local build=$out/build/sqlite3
  rm -rf "$build" && mkdir -p "$build"
  # shellcheck disable=SC2016 # expanded by the inner shell
  step "web-deps: generating the sqlite3 amalgamation" "$logs/sqlite3-amalgamation.log" \
    bash -c 'cd "$1" && "$2/configure" --disable-tcl && make -j "$3" sqlite3.c' _ "$build" "$1" "$jobs"
  step "web-deps: compiling sqlite3" "$logs/sqlite3-build.log" compile_sqlite3 "$build"
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
  cp "$build/libsqlite3.a" "$prefix/lib/"
  write_pc "$1/sqlite3.pc.in" sqlite3 "$(cat "$1/VERSION")" ""
}

# Dear ImGui stays source: the game's build compiles it with its SDL2 and OpenGL ES 3 backends
# (cmake/FivefoldWebLibraries.cmake), so only its files are checked here.
build_imgui() {
  local file
  for file in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp misc/cpp/imgui_stdlib.cpp \
    backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
    if [ ! -f "$1/$file" ]; then
      echo "web-deps: the Dear ImGui source in $1 has no $file" >&2
      return 1
    fi
  done
}

# Links the smoke program against the prefix with the flags a consumer uses: pkg-config's for
# the libraries, and emscripten's settings for SDL2 from the prefix and a WebGL 2 context.
link_smoke() {
  local flags
  flags=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --static --cflags --libs \
    sdl2 SDL2_mixer SDL2_ttf bullet sqlite3) || return 1
  mkdir -p "$out/smoke"
  # shellcheck disable=SC2086 # pkg-config's flags are words
  em++ $web_cflags tools/web/smoke.cpp -o "$out/smoke/smoke.js" $flags \
    -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1 -sALLOW_MEMORY_GROWTH=1
}

# The project's packages (the -dev packages give the versions), and what the builds need besides.
bash tools/install-deps.sh emscripten dpkg-dev tcl xz-utils
mkdir -p "$src" "$prefix" "$stamps"
declare -A took
built=0
for name in "${order[@]}"; do
  read -r pkg ver < <(source_of "${dev_package[$name]}")
  want="$pkg $ver $settings_hash"
  if [ "$(cat "$stamps/$name" 2>/dev/null)" = "$want" ]; then
    took[$name]="up to date"
    continue
  fi
  [ $built -eq 0 ] && add_deb_src
  built=1
  rm -f "$stamps/$name" "$stamps/smoke"
  started=$SECONDS
  dir=$(fetch "$name")
  "build_$name" "$dir"
  echo "$want" >"$stamps/$name"
  took[$name]="$((SECONDS - started)) s"
done
if [ "$(cat "$stamps/smoke" 2>/dev/null)" != "$smoke_hash" ]; then
  started=$SECONDS
  step "web-deps: linking the smoke program against the prefix" "$logs/smoke.log" link_smoke
  echo "$smoke_hash" >"$stamps/smoke"
  took[smoke]="$((SECONDS - started)) s"
  built=1
fi

if [ $built -eq 0 ]; then
  echo "web-deps: every library is up to date in $prefix" >&2
  exit 0
fi
echo "web-deps: the libraries are in $prefix" >&2
for name in "${order[@]}" smoke; do
  printf '  %-11s %s\n' "$name" "${took[$name]:-up to date}" >&2
done
