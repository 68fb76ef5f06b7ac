/* A .COM file: the image as it stands in memory from offset 100h. */
OUTPUT_FORMAT(binary)
ENTRY(_start)
IMAGE_FILE_OFFSET = 0;
INCLUDE image.ld
