// The resident entry of FAULTS.COM on INT 21h: breaks and critical errors
// raised as MS-DOS raises them, on the caller's stack with the caller's
// registers, before the call goes on to MS-DOS.
        .code16
        .text
        .globl  faults_int21_entry
faults_int21_entry:
        cmpb    $0x0B, %ah
        je      input_status
        cmpb    $0x40, %ah
        je      write
        cmpb    $0x5A, %ah
        je      create_new
chain:  ljmp    *%cs:faults_old_int21

// A new file made (function 5Ah, as the task script is): its handle is
// the one whose writes fail.  The call's carry goes back to the caller.
create_new:
        pushfw
        lcall   *%cs:faults_old_int21
        jc      1f
        movw    %ax, %cs:new_handle
1:      lret    $2

// Input status with Ctrl-C (2E03h) or Ctrl-Break (0000h) first in the
// BIOS key buffer: the key is taken out and INT 23h raised; when the
// handler comes back, the call goes on.
input_status:
        pushw   %ds
        pushw   %si
        pushw   %ax
        movw    $0x40, %si
        movw    %si, %ds
        movw    0x1A, %si
        cmpw    0x1C, %si
        je      1f
        movw    (%si), %ax
        cmpw    $0x2E03, %ax
        je      2f
        testw   %ax, %ax
        jne     1f
2:      addw    $2, %si
        cmpw    0x82, %si
        jb      3f
        movw    0x80, %si
3:      movw    %si, 0x1A
        popw    %ax
        popw    %si
        popw    %ds
        int     $0x23
        jmp     chain
1:      popw    %ax
        popw    %si
        popw    %ds
        jmp     chain

// A write to the file made last while writes fail: INT 24h as for a
// write-protected disk in drive C:, with fail, retry and ignore allowed.
// "Fail" (AL = 3) fails the call with error 53h; any other answer lets
// the write go through.
write:
        cmpb    $0, %cs:faults_writes_fail
        je      chain
        cmpw    %cs:new_handle, %bx
        jne     chain
        pushw   %ax
        pushw   %di
        pushw   %bp
        pushw   %si
        // AH: fail, retry and ignore allowed, the data area, a write; AL:
        // the drive.  DI: write-protected.  BP:SI: the device header.
        movw    $0x3F02, %ax
        xorw    %di, %di
        movw    %cs, %bp
        movw    $device, %si
        int     $0x24
        cmpb    $3, %al
        popw    %si
        popw    %bp
        popw    %di
        popw    %ax
        jne     chain
        movw    $0x53, %ax
        // The carry in the caller's flags, above IP and CS.
        pushw   %bp
        movw    %sp, %bp
        orw     $1, 6(%bp)
        popw    %bp
        iret

new_handle: .word 0xFFFF
device: .fill   18, 1, 0
