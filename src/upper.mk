# The program proper: the folders written as for a real-mode PC compiler,
# which both builds compile unchanged and the checks hold to freestanding
# headers and a 16-bit int.  The one list of them: msdos.mk includes this
# file and cmake/UpperFolders.cmake reads it.
UPPER_FOLDERS := launcher screen input chooser
