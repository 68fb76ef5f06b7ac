# Sets `out` to the program proper's folders below `root` (the source
# folder), as src/upper.mk lists them for both builds.
function(read_upper_folders root out)
  file(STRINGS "${root}/upper.mk" line REGEX "^UPPER_FOLDERS[ \t]*:=")
  string(REGEX REPLACE "^UPPER_FOLDERS[ \t]*:=[ \t]*" "" folders "${line}")
  separate_arguments(folders)
  list(TRANSFORM folders PREPEND "${root}/")
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
