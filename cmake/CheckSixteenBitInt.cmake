# Compiles the program proper for a target whose int is 16 bits wide, as on
# a real-mode PC, with the project's warnings as errors: a constant that no
# longer fits an int, a shift past its width or a narrowing that the 32-bit
# build hides fails here.  Debian's avr-g++ is such a compiler; it knows
# C++17 at most and has no C++ headers of its own, so the four headers the
# program may use are made here over the C library's.
#
#   cmake -DCXX=avr-g++ -DROOT=<src> -DOUT=<dir> "-DWARNINGS=<flags>" -P CheckSixteenBitInt.cmake
if(NOT CXX)
  message(FATAL_ERROR "No compiler with a 16-bit int: install gcc-avr and avr-libc (scripts/deps.sh --test)")
endif()
separate_arguments(warnings UNIX_COMMAND "${WARNINGS}")
set(flags -std=c++1z -Os -ffreestanding -fno-exceptions -fno-rtti ${warnings} -Werror -I${OUT}/include -I${ROOT})

file(MAKE_DIRECTORY ${OUT}/include)
file(WRITE ${OUT}/include/cstdint "#include <stdint.h>\n")
file(WRITE ${OUT}/include/cstddef "#include <stddef.h>\n")
file(WRITE ${OUT}/include/cstdarg "#include <stdarg.h>\n")
set(cstring "#include <string.h>\nnamespace std {\n")
foreach(f memcmp memcpy memmove memset strcat strchr strcmp strcpy strlen strncmp strncpy strrchr)
  string(APPEND cstring "using ::${f};\n")
endforeach()
file(WRITE ${OUT}/include/cstring "${cstring}}\n")

# The check means nothing unless int really is 16 bits wide there.
file(WRITE ${OUT}/int_width.cpp "static_assert(sizeof(int) == 2 && sizeof(void*) == 2, \"16-bit int and pointers\");\n")
set(sources ${OUT}/int_width.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/UpperFolders.cmake)
read_upper_folders(${ROOT} folders)
list(TRANSFORM folders APPEND /*.cpp)
file(GLOB_RECURSE upper ${folders})
list(SORT upper)
# The formatted print is the run-time's, built with the program on a PC.
list(APPEND sources ${upper} ${ROOT}/platform/common/format.cpp)

set(failed "")
foreach(src IN LISTS sources)
  get_filename_component(dir ${src} DIRECTORY)
  get_filename_component(dir ${dir} NAME)
  get_filename_component(name ${src} NAME_WE)
  execute_process(COMMAND ${CXX} ${flags} -c ${src} -o ${OUT}/${dir}_${name}.o
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message("${out}")
    list(APPEND failed ${src})
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " text)
  message(FATAL_ERROR "Not clean with a 16-bit int:\n  ${text}")
endif()
list(LENGTH sources n)
message("${n} files compiled with a 16-bit int, no warnings")
