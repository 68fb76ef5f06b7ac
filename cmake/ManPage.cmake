# Makes the installed manual page: the source page with the project's
# version in its title line, compressed as Debian's policy asks (gzip -9,
# no name or time stamp inside, so the same page gives the same bytes).
file(READ "${SOURCE}" page)
string(REGEX REPLACE "(\\.TH [^\n]*)\"MarlGate\"" "\\1\"MarlGate ${VERSION}\"" page "${page}")
if(NOT page MATCHES "\"MarlGate ${VERSION}\"")
  message(FATAL_ERROR "${SOURCE}: no \"MarlGate\" source field in its .TH line to put the version in")
endif()
get_filename_component(plain "${OUTPUT}" NAME_WLE)
get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(WRITE "${dir}/${plain}" "${page}")
execute_process(COMMAND "${GZIP}" -9nf "${dir}/${plain}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${dir}/${plain}")
endif()
