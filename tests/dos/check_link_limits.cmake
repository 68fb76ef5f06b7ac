# Fails unless linking the DOS program with the object FIXTURE (of
# tests/dos/link_limits/) fails with the message EXPECT.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env MAKEFLAGS= ${MAKE} --no-print-directory -s -f src/platform/msdos/msdos.mk
          OUT=${OUT} ${OUT}/limits/${FIXTURE}.COM
  WORKING_DIRECTORY ${SOURCE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the program linked with ${FIXTURE}.cpp; it must not")
endif()
string(FIND "${out}${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the link failed without saying \"${EXPECT}\":\n${out}${err}")
endif()
