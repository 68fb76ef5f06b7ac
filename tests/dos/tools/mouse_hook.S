// The resident entries of MOUSE.COM on INT 33h.  mouse_int33_entry hands
// AX, BX, CX and DX to mouse_on_call in mouse_call[] and runs it on the
// tool's own stack and data segment; the caller gets the four back as it
// left them, every other register as it was.  mouse_iret is the bare IRET
// of a PC without a driver.
#include "own_stack.inc"
        .code16
        .text
        .globl  mouse_int33_entry
        .globl  mouse_iret
mouse_int33_entry:
        movw    %ax, %cs:mouse_call
        movw    %bx, %cs:mouse_call+2
        movw    %cx, %cs:mouse_call+4
        movw    %dx, %cs:mouse_call+6
        call_on_own_stack mouse_on_call
        movw    %cs:mouse_call, %ax
        movw    %cs:mouse_call+2, %bx
        movw    %cs:mouse_call+4, %cx
        movw    %cs:mouse_call+6, %dx
mouse_iret:
        iret

caller_esp: .long 0
caller_ss:  .word 0
