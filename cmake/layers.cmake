# The layers: each library is the .cpp files of one folder of src/ (not its
# subfolders), and it links the libraries below it. What a file may include
# follows from that link graph, and the compiler enforces it: a library's own
# files see the headers of its folder, and a library that links it sees only
# its face (all of its headers unless FACE names fewer). Each library gets an
# include root of its own in the build tree, of links to just those headers,
# so an include of anything else fails to compile. tools/check-layers.sh
# reads the same graph from layers.txt and also catches what a compiler
# cannot (relative paths, files no build of this machine compiles).

set_property(GLOBAL PROPERTY tolmark_layers "")
set(tolmark_include_roots ${CMAKE_BINARY_DIR}/include)

function(tolmark_layer_line)
  string(JOIN " " line ${ARGN})
  set_property(GLOBAL APPEND PROPERTY tolmark_layers "${line}")
endfunction()

# The headers of FOLDER that a file of it may include: those in it and in
# subfolders that hold no sources (data such as the fonts).
function(tolmark_own_headers folder out)
  file(GLOB_RECURSE headers RELATIVE ${CMAKE_SOURCE_DIR}/src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.h ${CMAKE_SOURCE_DIR}/src/${folder}/*.inc)
  set(own "")
  foreach(header ${headers})
    get_filename_component(dir ${header} DIRECTORY)
    file(GLOB sources ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    if(dir STREQUAL folder OR NOT sources)
      list(APPEND own ${header})
    endif()
  endforeach()
  set(${out} ${own} PARENT_SCOPE)
endfunction()

# HEADERS and every header of FOLDER that they include, directly or not: what
# the compiler needs to read a face.
function(tolmark_header_closure folder out)
  set(todo ${ARGN})
  set(done "")
  while(todo)
    list(POP_FRONT todo header)
    if(header IN_LIST done OR NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${header})
      continue()
    endif()
    list(APPEND done ${header})
    file(STRINGS ${CMAKE_SOURCE_DIR}/src/${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
      if(included MATCHES "^${folder}/[^/]+$")
        list(APPEND todo ${included})
      endif()
    endforeach()
  endwhile()
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# An include root of links to HEADERS (paths below src/).
function(tolmark_include_root root)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(header ${ARGN})
    get_filename_component(dir ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${header} ${root}/${header} SYMBOLIC)
  endforeach()
endfunction()

# tolmark_library(NAME FOLDER [FACE header...] [LINKS library...] [DECLARE_ONLY])
# FACE names headers of FOLDER (without the folder). DECLARE_ONLY puts a
# library that this build does not compile (the page's backend in a native
# build, the window's without SDL) into the graph, so the check still covers it.
function(tolmark_library name folder)
  cmake_parse_arguments(arg "DECLARE_ONLY" "" "FACE;LINKS" ${ARGN})
  tolmark_own_headers(${folder} own)
  if(arg_FACE)
    list(TRANSFORM arg_FACE PREPEND ${folder}/)
    set(face ${arg_FACE})
  else()
    set(face ${own})
  endif()
  tolmark_layer_line(library ${name} ${folder})
  tolmark_layer_line(face ${name} ${face})
  tolmark_layer_line(links ${name} ${arg_LINKS})
  if(arg_DECLARE_ONLY)
    return()
  endif()

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  tolmark_include_root(${tolmark_include_roots}/${name} ${own})
  if(arg_FACE)
    tolmark_header_closure(${folder} needed ${face})
    tolmark_include_root(${tolmark_include_roots}/${name}-face ${needed})
    target_include_directories(${name} PRIVATE ${tolmark_include_roots}/${name}
                                       INTERFACE ${tolmark_include_roots}/${name}-face)
  else()
    target_include_directories(${name} PUBLIC ${tolmark_include_roots}/${name})
  endif()
endfunction()

# tolmark_face(NAME OF LIBRARY HEADERS header... [LINKS library...]): a second
# face of LIBRARY for the libraries that link NAME (the backends get the
# console's insides that way, the game only console.h).
function(tolmark_face name)
  cmake_parse_arguments(arg "" "OF" "HEADERS;LINKS" ${ARGN})
  get_property(lines GLOBAL PROPERTY tolmark_layers)
  foreach(line ${lines})
    if(line MATCHES "^library ${arg_OF} ([^ ]+)$")
      set(folder ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(TRANSFORM arg_HEADERS PREPEND ${folder}/)
  tolmark_layer_line(face ${name} ${arg_HEADERS})
  tolmark_layer_line(links ${name} ${arg_OF} ${arg_LINKS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${arg_OF} ${arg_LINKS})
  tolmark_header_closure(${folder} needed ${arg_HEADERS})
  tolmark_include_root(${tolmark_include_roots}/${name} ${needed})
  target_include_directories(${name} INTERFACE ${tolmark_include_roots}/${name})
endfunction()

# tolmark_program(NAME FILE [LINKS library...] [DECLARE_ONLY]): a program
# whose main is FILE (below src/); it sees what its libraries offer.
function(tolmark_program name file)
  cmake_parse_arguments(arg "DECLARE_ONLY" "" "LINKS" ${ARGN})
  tolmark_layer_line(program ${name} ${file})
  tolmark_layer_line(links ${name} ${arg_LINKS})
  if(NOT arg_DECLARE_ONLY)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/src/${file})
    target_link_libraries(${name} PRIVATE ${arg_LINKS})
  endif()
endfunction()

# layers.txt, the graph for tools/check-layers.sh: "library NAME FOLDER",
# "program NAME FILE", "face NAME HEADER..." and "links NAME LIBRARY...".
# Beside it layers/NAME.includes, the include folders each library and
# program compiles with, one -I a line, for the test that plants breaks.
function(tolmark_write_layers)
  get_property(lines GLOBAL PROPERTY tolmark_layers)
  list(JOIN lines "\n" text)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.txt CONTENT "${text}\n" @ONLY)
  foreach(line ${lines})
    if(line MATCHES "^(library|program) ([^ ]+) ")
      set(name ${CMAKE_MATCH_2})
      if(TARGET ${name})
        file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/${name}.includes
             CONTENT "-I$<JOIN:$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>,\n-I>\n")
      endif()
    endif()
  endforeach()
endfunction()

# tolmark_link_checks(): for each library a program of all its objects and only
# the libraries it links, so that a call into a library it does not link (a
# function declared by hand, past the include roots) fails to link.
function(tolmark_link_checks)
  get_property(lines GLOBAL PROPERTY tolmark_layers)
  set(main ${CMAKE_BINARY_DIR}/layers/link_check_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  foreach(line ${lines})
    if(NOT line MATCHES "^library ([^ ]+) ")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    if(TARGET ${name})
      add_executable(${name}_links ${main})
      target_link_libraries(${name}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    endif()
  endforeach()
endfunction()
