# Makes a document as installed: compressed as Debian's policy asks (gzip
# -9, no name or time stamp inside, so the same text gives the same bytes).
# With VERSION, SOURCE is the manual page and gets the project's version in
# its title line.
file(READ "${SOURCE}" text)
if(DEFINED VERSION)
  string(REGEX REPLACE "(\\.TH [^\n]*)\"MarlGate\"" "\\1\"MarlGate ${VERSION}\"" text "${text}")
  if(NOT text MATCHES "\"MarlGate ${VERSION}\"")
    message(FATAL_ERROR "${SOURCE}: no \"MarlGate\" source field in its .TH line to put the version in")
  endif()
endif()
get_filename_component(plain "${OUTPUT}" NAME_WLE)
get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(WRITE "${dir}/${plain}" "${text}")
execute_process(COMMAND "${GZIP}" -9nf "${dir}/${plain}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${dir}/${plain}")
endif()
