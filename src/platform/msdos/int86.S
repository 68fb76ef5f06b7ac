// void dos_int86(uint32_t intno, Regs* regs): raises software interrupt
// `intno` with the register block, and stores the registers and the carry
// flag as the service leaves them.  The stack and data segment are taken
// back from the code segment afterwards, since a service (MS-DOS 2's
// function 4Bh) may leave SS:SP changed.
        .code16
        .text
        .globl  dos_int86
dos_int86:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        // The interrupt number goes into the INT instruction; the jump
        // clears the prefetch queue so that the new byte is the one run.
        movb    8(%ebp), %al
        movb    %al, %cs:raise+1
        jmp     1f
1:      movl    12(%ebp), %ebx
        movw    %bx, %cs:saved_regs
        movl    %esp, %cs:saved_esp
        movw    %ss, %cs:saved_ss
        movw    0(%bx), %ax
        movw    4(%bx), %cx
        movw    6(%bx), %dx
        movw    8(%bx), %si
        movw    10(%bx), %di
        movw    14(%bx), %es
        pushw   12(%bx)
        movw    2(%bx), %bx
        popw    %ds
raise:  int     $0
        movw    %cs:saved_ss, %ss
        movl    %cs:saved_esp, %esp
        pushfw
        pushw   %ds
        pushw   %ss
        popw    %ds
        pushw   %bx
        movw    %cs:saved_regs, %bx
        movw    %ax, 0(%bx)
        popw    2(%bx)
        movw    %cx, 4(%bx)
        movw    %dx, 6(%bx)
        movw    %si, 8(%bx)
        movw    %di, 10(%bx)
        popw    12(%bx)
        movw    %es, 14(%bx)
        popw    %ax
        andw    $1, %ax
        movw    %ax, 16(%bx)
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        retl

saved_esp:  .long 0
saved_ss:   .word 0
saved_regs: .word 0
