// The resident entry of KEYS.COM on INT 21h: function 0Bh (input status)
// runs keys_on_input_status on the tool's own stack and data segment
// first; every call then goes on to MS-DOS.
#include "own_stack.inc"
        .code16
        .text
        .globl  keys_int21_entry
keys_int21_entry:
        cmpb    $0x0B, %ah
        jne     1f
        call_on_own_stack keys_on_input_status
1:      ljmp    *%cs:keys_old_int21

caller_esp: .long 0
caller_ss:  .word 0
