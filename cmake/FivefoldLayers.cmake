# Build-enforced layering. Each library gets an include root of its own under the build tree that
# holds links to its own source folders and nothing else, so a source sees only the folders of
# its library and of the libraries it links: an include across layers that the architecture
# forbids is a missing file. Third-party headers that the default include path reaches anyway
# (<SDL2/...>, <epoxy/...>, <stb/...>, <bullet/...> in /usr/include) are shadowed for the
# libraries that may not use them by fences: stub headers that stop the compile with an #error.
# docs/architecture.md (Layers) describes the layers; tests/layering proves the enforcement.

# fivefold_include_root(<target> <folder>...): <folder>s are paths inside the source tree
# ("engine/core", "game"), reachable from <target> and its dependents under the same names.
function(fivefold_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(wanted)
  foreach(folder IN LISTS ARGN)
    set(link ${root}/${folder})
    list(APPEND wanted ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
  endforeach()
  # A folder that left the library must stop being reachable from it. Links are removed one by
  # one (never recursively, which could reach through a link into the sources).
  file(GLOB_RECURSE present LIST_DIRECTORIES true ${root}/*)
  foreach(entry IN LISTS present)
    if(IS_SYMLINK ${entry} AND NOT entry IN_LIST wanted)
      file(REMOVE ${entry})
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# fivefold_fence(<name> <header folder> <owner>): stubs for every header of the folder, found as
# <folder name>/<path> (the way sources name them), each failing with a message that names the
# layer allowed to use the library.
function(fivefold_fence name folder owner)
  set(fence ${CMAKE_BINARY_DIR}/fence/${name})
  get_filename_component(prefix ${folder} NAME)
  file(GLOB_RECURSE headers RELATIVE ${folder} ${folder}/*)
  foreach(header IN LISTS headers)
    set(stub ${fence}/${prefix}/${header})
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "#error \"<${prefix}/${header}>: ${name} is for the ${owner} only; "
                         "this library may not include it (docs/architecture.md, Layers)\"\n")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY FIVEFOLD_FENCE_${name} ${fence})
endfunction()

# fivefold_keep_out(<target> <fence name>...): <target>'s own sources cannot include those
# libraries' headers. Private: the fence says nothing about the target's dependents.
function(fivefold_keep_out target)
  foreach(name IN LISTS ARGN)
    get_property(fence GLOBAL PROPERTY FIVEFOLD_FENCE_${name})
    if(NOT fence)
      message(FATAL_ERROR "fivefold_keep_out(${target}): no fence named ${name}")
    endif()
    target_include_directories(${target} PRIVATE ${fence})
  endforeach()
endfunction()
