// The resident launcher: all that stays of MarlGate in memory while the
// CAD program runs.  It stands first in the image, right after the jump at
// 100h, so that the block can shrink to it (with the program's path and
// command tail copied behind it, its stack in the prefix) and the rest of
// MarlGate go back to MS-DOS before function 4Bh.  What it reports after
// a failed start comes from here too: MS-DOS may have written over the
// memory given back while it tried (the environment copy of the program
// goes there first).
        .code16
        .section .resident, "ax"
        .globl  dos_launch_resident
        .globl  dos_launch_errors

// In the program segment prefix, which nothing reads any more: the file
// control block handed over empty, and above it, up to the image at 100h,
// the stack (148 bytes: enough for MS-DOS's INT 21h, which saves the
// caller's registers there, and for the hardware interrupts that come
// meanwhile).
PSP_FCB = 0x5C
PSP_FCB_WORDS = 8
PSP_END = 0x100

// void dos_launch_resident(const char* path, const uint8_t* tail): CS on
// the program's one segment; never returns.
dos_launch_resident:
        cld
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    4(%esp), %si
        movw    8(%esp), %bx
        cli
        movw    %ax, %ss
        movw    $PSP_END, %sp
        sti
        movw    $PSP_FCB, %di
        xorw    %ax, %ax
        movw    $PSP_FCB_WORDS, %cx
        rep stosw
        // The path, then the tail (its count, the text and CR) behind the
        // resident part, over what was the rest of the image.
        movw    $resident_end, %di
1:      lodsb
        stosb
        testb   %al, %al
        jnz     1b
        movw    %di, exec_tail
        movw    %bx, %si
        movb    (%si), %cl
        xorb    %ch, %ch
        addw    $2, %cx
        rep movsb
        // The block ends there.
        leaw    15(%di), %bx
        shrw    $4, %bx
        movb    $0x4A, %ah
        int     $0x21
        movw    %cs, exec_tail + 2
        movw    %cs, exec_fcb1 + 2
        movw    %cs, exec_fcb2 + 2
        movw    $exec_block, %bx
        movw    $resident_end, %dx
        movw    $0x4B00, %ax
        int     $0x21
        // MS-DOS 2 comes back with SS:SP lost, and no version keeps more
        // than CS:IP; the carry is kept through these.
        movw    %cs, %bx
        cli
        movw    %bx, %ss
        movw    $PSP_END, %sp
        sti
        movw    %bx, %ds
        movw    %bx, %es
        cld
        jc      failed
        // MarlGate ends with the CAD program's exit code.
        movb    $0x4D, %ah
        int     $0x21
        movb    $0x4C, %ah
        int     $0x21

// "Critical Error : ", the text for the error in AX (or its number) and
// a line end, on standard error; exit code 1.
failed:
        movw    %ax, %bp
        movw    $critical_text, %si
        callw   put_text
        movw    %bp, %dx
        movw    $dos_launch_errors, %si
2:      lodsb
        movb    %al, %cl
        lodsw
        testb   %cl, %cl
        jz      unknown
        cmpb    %cl, %dl
        jne     2b
        testb   %dh, %dh
        jnz     2b
        movw    %ax, %si
        callw   put_text
        jmp     line_end
unknown:
        movw    $dos_text_unknown_error, %si
        callw   put_text
        movw    %bp, %ax
        movw    $number_end, %di
        movw    $10, %cx
3:      xorw    %dx, %dx
        divw    %cx
        addb    $'0', %dl
        decw    %di
        movb    %dl, (%di)
        testw   %ax, %ax
        jnz     3b
        movw    %di, %si
        callw   put_text
line_end:
        movw    $line_end_text, %si
        callw   put_text
        movw    $0x4C01, %ax
        int     $0x21

// SI: a zero-ended text, written to standard error.
put_text:
        movw    %si, %dx
        movw    %si, %di
        xorb    %al, %al
        movw    $0xFFFF, %cx
        repne scasb
        notw    %cx
        decw    %cx
        movw    $2, %bx
        movb    $0x40, %ah
        int     $0x21
        retw

critical_text:  .asciz  "Critical Error : "
line_end_text:  .asciz  "\r\n"
                .space  5
number_end:     .byte   0

// The errors function 4Bh gives, with their texts (the program's own for
// the same failures elsewhere too): an error byte and a text's address
// each, ended by a 0 byte.
dos_launch_errors:
        .byte   0x01
        .word   dos_text_function_not_implemented
        .byte   0x02
        .word   dos_text_no_such_file_or_directory
        .byte   0x03                    // path not found
        .word   dos_text_no_such_file_or_directory
        .byte   0x04
        .word   dos_text_too_many_open_files
        .byte   0x05
        .word   dos_text_permission_denied
        .byte   0x08
        .word   dos_text_cannot_allocate_memory
        .byte   0x0A                    // bad environment
        .word   dos_text_argument_list_too_long
        .byte   0x0B
        .word   dos_text_exec_format_error
        .byte   0x53                    // a critical error answered "fail"
        .word   dos_text_input_output_error
        .byte   0

        .globl  dos_text_function_not_implemented
        .globl  dos_text_no_such_file_or_directory
        .globl  dos_text_too_many_open_files
        .globl  dos_text_permission_denied
        .globl  dos_text_cannot_allocate_memory
        .globl  dos_text_argument_list_too_long
        .globl  dos_text_exec_format_error
        .globl  dos_text_input_output_error
        .globl  dos_text_unknown_error
dos_text_function_not_implemented:      .asciz  "Function not implemented"
dos_text_no_such_file_or_directory:     .asciz  "No such file or directory"
dos_text_too_many_open_files:           .asciz  "Too many open files"
dos_text_permission_denied:             .asciz  "Permission denied"
dos_text_cannot_allocate_memory:        .asciz  "Cannot allocate memory"
dos_text_argument_list_too_long:        .asciz  "Argument list too long"
dos_text_exec_format_error:             .asciz  "Exec format error"
dos_text_input_output_error:            .asciz  "Input/output error"
dos_text_unknown_error:                 .asciz  "Unknown error "

// Function 4Bh's parameter block: MarlGate's environment (0), the tail
// and the file control blocks, each as offset:segment.
        .balign 2
exec_block:
        .word   0
exec_tail:
        .word   0, 0
exec_fcb1:
        .word   PSP_FCB, 0
exec_fcb2:
        .word   PSP_FCB, 0
resident_end:
