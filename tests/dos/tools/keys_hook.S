// The resident entry of KEYS.COM on INT 21h: function 0Bh (input status)
// runs keys_on_input_status on the tool's own stack and data segment
// first; every call then goes on to MS-DOS.
        .code16
        .text
        .globl  keys_int21_entry
keys_int21_entry:
        cmpb    $0x0B, %ah
        jne     1f
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        movw    %ss, %cs:caller_ss
        movl    %esp, %cs:caller_esp
        movw    %cs, %ax
        movw    %ax, %ss
        movl    $__stack_top, %esp
        movw    %ax, %ds
        movw    %ax, %es
        cld
        calll   keys_on_input_status
        movw    %cs:caller_ss, %ss
        movl    %cs:caller_esp, %esp
        popw    %fs
        popw    %es
        popw    %ds
        popal
1:      ljmp    *%cs:keys_old_int21

caller_esp: .long 0
caller_ss:  .word 0
