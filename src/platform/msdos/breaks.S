// The program's handlers on INT 23h and INT 24h.  They run inside MS-DOS,
// on whatever stack and data segment the call came with, so they touch
// only two bytes of the program's own, through CS (the program's one
// segment).
        .code16
        .text
        .globl  dos_break_entry
        .globl  dos_critical_entry

// Ctrl-C or Ctrl-Break: marked; IRET lets MS-DOS go on with the call.
dos_break_entry:
        movb    $1, %cs:dos_break_mark
        iret

// A critical error: its reason (DI's low byte: 0 write-protected, 2 drive
// not ready, ...) kept, and the answer "fail" (AL = 3).
dos_critical_entry:
        pushw   %ax
        movw    %di, %ax
        movb    %al, %cs:dos_critical_code
        movb    $1, %cs:dos_critical_seen
        popw    %ax
        movb    $3, %al
        iret
