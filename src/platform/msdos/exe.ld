/* An .EXE file with a plain MZ header and no relocations: CS and SS are
   set to the program segment prefix (load segment - 10h), so the image
   runs exactly as the .COM does.  As for a .COM, MS-DOS is asked for no
   more than the image and a first stack of 256 bytes above it (all it
   gives is taken): the start-up code checks for the rest and says when
   there is too little. */
OUTPUT_FORMAT(binary)
ENTRY(_start)
IMAGE_FILE_OFFSET = 0x20;
INCLUDE image.ld

SECTIONS {
  .header 0 : AT(0) {
    SHORT(0x5A4D)                                           /* "MZ" */
    SHORT((__image_end - 0x100 + 0x20) % 512)               /* bytes in the last page */
    SHORT((__image_end - 0x100 + 0x20 + 511) / 512)         /* pages */
    SHORT(0)                                                /* relocations */
    SHORT(2)                                                /* header paragraphs */
    SHORT(16)                                               /* least memory after the image */
    SHORT(0xFFFF)                                           /* most */
    SHORT(0xFFF0)                                           /* SS */
    SHORT(((__image_end + 15) & ~15) + 256)                 /* SP: the first stack */
    SHORT(0)                                                /* checksum */
    SHORT(0x100)                                            /* IP */
    SHORT(0xFFF0)                                           /* CS */
    SHORT(0x1C)                                             /* relocation table */
    SHORT(0)                                                /* overlay */
    LONG(0)
  }
}
