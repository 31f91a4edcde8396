# Builds the page with Emscripten, wherever it is installed: the em++ of
# $EMSCRIPTEN, else the one on PATH; its own toolchain file does the rest.
find_program(VERSECHECK_EMXX em++ HINTS ENV EMSCRIPTEN NO_CMAKE_FIND_ROOT_PATH)
if(NOT VERSECHECK_EMXX)
  message(FATAL_ERROR "no em++ on PATH or in $EMSCRIPTEN: Emscripten is needed for the page")
endif()
get_filename_component(emxx_folder ${VERSECHECK_EMXX} DIRECTORY)
find_program(VERSECHECK_EMCONFIG em-config HINTS ${emxx_folder} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
execute_process(COMMAND ${VERSECHECK_EMCONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
  message(FATAL_ERROR "${VERSECHECK_EMXX}: no Emscripten toolchain file beside it")
endif()
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# The optimiser of the link runs Node.js on a script that needs the acorn
# module. Emscripten's own releases carry it beside the script; a
# distribution's package (Debian's) takes it from the distribution's shared
# modules, which only its own Node.js looks in: the link is then given them
# by NODE_PATH.
if(NOT EXISTS ${emscripten_root}/node_modules/acorn)
  execute_process(COMMAND ${VERSECHECK_EMCONFIG} NODE_JS OUTPUT_VARIABLE node
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE "^\\['([^']*)'.*" "\\1" node "${node}")
  get_filename_component(node_prefix ${node} DIRECTORY)
  get_filename_component(node_prefix ${node_prefix} DIRECTORY)
  find_path(VERSECHECK_NODE_MODULES acorn/package.json
            HINTS ENV NODE_PATH PATHS ${node_prefix}/share/nodejs ${node_prefix}/lib/nodejs
            ${node_prefix}/lib/node_modules NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(VERSECHECK_NODE_MODULES)
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VERSECHECK_NODE_MODULES})
  endif()
endif()
