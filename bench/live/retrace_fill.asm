; A retrace-locked full-screen redraw in 320 x 200 x 256 (mode 13h), as a measuring stick for
; the live window's cost: every retrace, the whole frame buffer is filled with the next colour.
; Runs until a key is pressed.   nasm -f bin -o fill.com retrace_fill.asm
        org 100h
        mov ax, 13h             ; 320 x 200, 256 colours
        int 10h
        push 0A000h
        pop es
        xor bl, bl              ; the colour of this frame
frame:
        mov dx, 3DAh            ; input status: bit 3 is the vertical retrace
.inside:
        in al, dx               ; wait for the retrace under way to end ...
        test al, 8
        jnz .inside
.outside:
        in al, dx               ; ... and the next to begin
        test al, 8
        jz .outside
        xor di, di
        mov cx, 32000
        mov al, bl
        mov ah, bl
        rep stosw               ; 64,000 bytes
        inc bl
        mov ah, 1               ; a key waiting?
        int 16h
        jz frame
        mov ax, 3               ; text mode, and back to DOS
        int 10h
        ret
