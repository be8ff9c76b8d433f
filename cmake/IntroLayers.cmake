# The intro's libraries, one a folder of src/, and the rule that keeps their layers apart: a
# library's headers are reachable only by what links it. Each library gets an include folder of
# its own in the build tree holding links to just its headers, so `#include "music/player.h"`
# compiles in a library that links `music` and fails everywhere else.

# intro_headers(TARGET PATH...): PATH is a header or a folder under src/, reached as "PATH".
function(intro_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(path ${ARGN})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# intro_system_sources(VARIABLE): leaves in the list VARIABLE only the sources of the system
# built for: a file named *_windows.cpp is the Windows version of an operating-system piece,
# *_posix.cpp the version for the others, each behind the same header.
function(intro_system_sources variable)
  set(sources ${${variable}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows(_test)?\\.cpp$")
  endif()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# intro_library(NAME FOLDER [LINKS target...]): a static library of the sources in FOLDER and
# its subfolders (those of the system built for) whose headers are FOLDER's, linking (and so
# allowed to include) only LINKS.
function(intro_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  intro_system_sources(sources)
  add_library(${name} STATIC ${sources})
  intro_headers(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()
