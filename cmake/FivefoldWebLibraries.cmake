# The libraries of the browser build, under the names the desktop build finds them by, so the
# rest of the build is the same for both. The compiled ones (SDL2 and its mixer and font
# libraries with freetype, Bullet, SQLite) were built for WebAssembly from Debian's source
# packages by tools/web-deps.sh into FIVEFOLD_WEB_DEPS; the header-only ones are the system's
# own headers, reached through a folder that holds only them (the system's include folder as a
# whole would bring the desktop's C library along).
set(FIVEFOLD_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
    "Where tools/web-deps.sh keeps the browser build's libraries (prefix/) and their sources (src/)")
set(web_prefix "${FIVEFOLD_WEB_DEPS}/prefix")
if(NOT EXISTS "${web_prefix}/lib/libSDL2.a")
  message(FATAL_ERROR "no browser libraries in ${web_prefix} (expected lib/libSDL2.a): "
                      "run bash tools/web-deps.sh first")
endif()

set(web_headers "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir nlohmann glm spdlog fmt CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run bash tools/install-deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

function(fivefold_web_interface name)
  cmake_parse_arguments(arg "" "" "INCLUDES;DEFINES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
    INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
endfunction()

set(lib "${web_prefix}/lib")
set(inc "${web_prefix}/include")
fivefold_web_interface(nlohmann_json::nlohmann_json INCLUDES "${web_headers}")
fivefold_web_interface(glm::glm INCLUDES "${web_headers}")
fivefold_web_interface(CLI11::CLI11 INCLUDES "${web_headers}")
# spdlog and fmt as header-only libraries: the system's compiled copies are for the desktop.
fivefold_web_interface(spdlog::spdlog INCLUDES "${web_headers}" DEFINES "SPDLOG_FMT_EXTERNAL;FMT_HEADER_ONLY")
fivefold_web_interface(Threads::Threads)
fivefold_web_interface(SQLite::SQLite3 INCLUDES "${inc}" LIBS "${lib}/libsqlite3.a")
fivefold_web_interface(PkgConfig::BULLET INCLUDES "${inc}/bullet"
  LIBS "${lib}/libBulletDynamics.a;${lib}/libBulletCollision.a;${lib}/libLinearMath.a")
fivefold_web_interface(PkgConfig::SDL2 INCLUDES "${inc};${inc}/SDL2" LIBS "${lib}/libSDL2.a"
  OPTIONS "-sUSE_SDL=0;-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2;-sFULL_ES3=1")
fivefold_web_interface(PkgConfig::SDL2_MIXER INCLUDES "${inc};${inc}/SDL2" LIBS "${lib}/libSDL2_mixer.a")
fivefold_web_interface(PkgConfig::SDL2_TTF INCLUDES "${inc};${inc}/SDL2"
  LIBS "${lib}/libSDL2_ttf.a;${lib}/libfreetype.a")
# WebGL 2 needs no loader: the toolchain's GLES3 headers and its own GL library.
fivefold_web_interface(PkgConfig::EPOXY)
set(EPOXY_INCLUDEDIR "${web_headers}/no-epoxy")  # no headers: an empty fence

# stb_image_write's implementation, which the desktop takes from the system's libstb.
file(WRITE "${CMAKE_BINARY_DIR}/stb_image_write.cpp"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n")
add_library(fivefold_web_stb STATIC "${CMAKE_BINARY_DIR}/stb_image_write.cpp")
target_include_directories(fivefold_web_stb SYSTEM PRIVATE "${web_headers}")
fivefold_web_interface(PkgConfig::STB INCLUDES "${web_headers}" LIBS fivefold_web_stb)

# Dear ImGui from its Debian source (fetched by tools/web-deps.sh), with its SDL2 and OpenGL 3
# backends, the latter speaking OpenGL ES 3 as WebGL 2.
file(GLOB imgui_root "${FIVEFOLD_WEB_DEPS}/src/imgui-*")
if(NOT imgui_root)
  message(FATAL_ERROR "no Dear ImGui sources under ${FIVEFOLD_WEB_DEPS}/src: run bash tools/web-deps.sh")
endif()
list(GET imgui_root 0 imgui_root)
add_library(fivefold_web_imgui STATIC
  ${imgui_root}/imgui.cpp ${imgui_root}/imgui_draw.cpp ${imgui_root}/imgui_tables.cpp
  ${imgui_root}/imgui_widgets.cpp ${imgui_root}/misc/cpp/imgui_stdlib.cpp
  ${imgui_root}/backends/imgui_impl_sdl.cpp ${imgui_root}/backends/imgui_impl_opengl3.cpp)
target_include_directories(fivefold_web_imgui PUBLIC "${imgui_root}" "${imgui_root}/misc/cpp"
  PRIVATE "${inc}/SDL2")
target_compile_definitions(fivefold_web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
fivefold_web_interface(PkgConfig::IMGUI LIBS fivefold_web_imgui)
set(IMGUI_INCLUDEDIR "${imgui_root}")

# What the layer fences read: the folders whose header names they stub out.
set(SDL2_INCLUDE_DIRS "${inc}/SDL2")
set(STB_INCLUDE_DIRS "/usr/include/stb")
set(BULLET_INCLUDE_DIRS "${inc}/bullet")
