; GETFONT.COM: asks the video BIOS for its 8 x 14 font and writes the 256 glyphs of 14 bytes
; each (3,584 bytes, code 0 first, top row first) to FONT14.BIN in the current directory.
; Exits with status 0 when the whole table was written, 1 otherwise.
; Assembled and run under the emulator by tools/make_font_table.py:
;     nasm -f bin -o GETFONT.COM tools/getfont.asm
        cpu 8086
        org 100h

TABLE_BYTES equ 256 * 14

        mov ax, 1130h           ; video BIOS: font information
        mov bh, 02h             ; of the 8 x 14 table
        int 10h                 ; returns ES:BP -> the table
        mov [table], bp
        mov [table + 2], es

        mov ah, 3Ch             ; DOS: create FONT14.BIN, ordinary attributes
        xor cx, cx
        mov dx, file_name
        int 21h
        jc failed
        mov bx, ax              ; the file's handle

        mov ah, 40h             ; DOS: write CX bytes from DS:DX
        mov cx, TABLE_BYTES
        lds dx, [table]         ; DS:DX -> the table
        int 21h
        push cs                 ; our own data segment back, whatever the write returned
        pop ds
        jc failed
        cmp ax, TABLE_BYTES     ; a short write (a full disk) is a failure too
        jne failed

        mov ah, 3Eh             ; DOS: close the file
        int 21h
        jc failed
        mov ax, 4C00h           ; DOS: exit with status 0
        int 21h

failed: mov ax, 4C01h           ; DOS: exit with status 1
        int 21h

file_name db "FONT14.BIN", 0
table   dw 0, 0                 ; offset, segment
