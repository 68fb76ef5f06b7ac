// Start-up of a tiny-model program (.COM, or .EXE whose header sets CS and
// SS to its prefix): code, data, bss and stack in the one segment of the
// program segment prefix, the heap above the stack up to the segment's end.
        .code16
        .section .text.start, "ax"
        .globl  _start
// At 100h, where MS-DOS starts the program: over the resident launcher
// (resident.S), which comes next in the image.
_start:
        jmp     start_up

        .text
start_up:
        cld
        // Paragraphs of the block MS-DOS gave us: its end is at PSP:0002.
        // Below the image, its stack and the least heap the program runs
        // in, nothing of the block past the first stack is touched.
        movw    %cs, %ax
        movw    0x02, %bx
        subw    %ax, %bx
        cmpw    $__least_paragraphs, %bx
        jb      no_room
        // The stack at the end of the bss; 32-bit addressing on the stack
        // needs the high half of ESP clear.
        movl    $__stack_top, %esp
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        // Keep one segment at most, and give the rest back, so that a
        // program started later has the memory.
        cmpw    $0x1000, %bx
        jbe     1f
        movw    $0x1000, %bx
1:      movw    %bx, dos_block_paragraphs
        movb    $0x4A, %ah
        int     $0x21
        calll   main
        movb    $0x4C, %ah
        int     $0x21

// On standard error, as every refusal.
no_room:
        movw    $2, %bx
        movw    $no_room_end - no_room_text, %cx
        movw    $no_room_text, %dx
        movb    $0x40, %ah
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

no_room_text:
        .ascii  "Not enough memory\r\n"
no_room_end:
