# The browser build's page: the game as fivefold.js and fivefold.wasm beside our own index.html,
# its data (and the font the desktop takes from the system) packed into fivefold.data, all in
# the build's site/ folder. Included from app/CMakeLists.txt for the fivefold target.
set(site "${CMAKE_BINARY_DIR}/site")
set(font_dir /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${font_dir}/${font}")
    message(FATAL_ERROR "${font_dir}/${font} is missing (Debian's fonts-dejavu-core): run bash tools/install-deps.sh")
  endif()
endforeach()

set_target_properties(fivefold PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
target_compile_definitions(fivefold PRIVATE FIVEFOLD_DEFAULT_DATA_DIR="/data")
target_link_options(fivefold PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_fivefold_control
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  # What SDL's browser backends call from their JavaScript: the audio context resumed at the
  # first touch, click or key (the browsers' rule for sound), and callbacks into the module.
  # From a file, as names starting with $ do not survive the build's shell.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/sdl_library_functions.json"
  -lidbfs.js
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
set_property(TARGET fivefold APPEND PROPERTY LINK_DEPENDS
  "${PROJECT_SOURCE_DIR}/web/pre.js" "${PROJECT_SOURCE_DIR}/web/sdl_library_functions.json")
configure_file("${PROJECT_SOURCE_DIR}/web/index.html" "${site}/index.html" COPYONLY)
# The user's settings as the page reads them (web/pre.js): empty, for the deployment to fill in
# (its "adSdkKey", for one), and never overwritten once there.
if(NOT EXISTS "${site}/settings.json")
  file(WRITE "${site}/settings.json" "{}\n")
endif()
