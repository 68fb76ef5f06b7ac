// The resident entry of KEYS.COM on INT 21h: function 0Bh (input status)
// runs keys_on_input_status on the tool's own stack and data segment
// first, then goes on to MS-DOS, and once MS-DOS has answered runs
// keys_after_input_status the same way; every other call goes straight on.
#include "own_stack.inc"
        .code16
        .text
        .globl  keys_int21_entry
keys_int21_entry:
        cmpb    $0x0B, %ah
        jne     1f
        call_on_own_stack keys_on_input_status
        pushfw
        lcall   *%cs:keys_old_int21
        pushfw
        call_on_own_stack keys_after_input_status
        popfw
        // Back to the caller with MS-DOS's flags in place of its own.
        lret    $2
1:      ljmp    *%cs:keys_old_int21

caller_esp: .long 0
caller_ss:  .word 0
