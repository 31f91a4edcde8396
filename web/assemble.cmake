# Puts the page together: index.html with the style sheet, the page's script
# and the worker (its script and the WebAssembly loader) written into it.
# Run as cmake -DSOURCE=... -DCORE=... -DVERSION=... -DOUTPUT=... -P assemble.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${SOURCE}/index.html page)
file(READ ${SOURCE}/style.css style)
file(READ ${SOURCE}/page.js script)
file(READ ${SOURCE}/worker.js worker)
file(READ ${CORE} core)

# Text inside a <style> or <script> element ends at its end tag, and a
# comment opener changes how a script's text is read: none may hold either.
foreach(part style script worker core)
  string(TOLOWER "${${part}}" lower)
  foreach(bad "</s" "<!--")
    string(FIND "${lower}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the page's ${part} holds \"${bad}\", which HTML would not keep as text")
    endif()
  endforeach()
endforeach()

string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@WORKER@" "${core}\n${worker}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
