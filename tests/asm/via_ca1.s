; CA1 interrupts on the user VIA, rising edge, with port A latching. Each
; interrupt stores the latched port A at $0400 upwards. Loaded at $2000, IRQ
; vector $2003.
* = $2000
        jmp start
irq     lda $fe61       ; IRA - the latched value, clears the CA1 flag
        ldx $91
        sta $0400,x
        inc $91
        inc $fe6f       ; port A output + 1 for the next edge
        rti
start   lda #$ff
        sta $fe63       ; DDRA - all outputs
        lda #$5a
        sta $fe6f       ; port A without handshake
        lda #$01
        sta $fe6b       ; ACR - latch port A
        sta $fe6c       ; PCR - CA1 active on the rising edge
        lda #$82
        sta $fe6e       ; IER - enable CA1
wait    jmp wait
