; User VIA T2 one-shot. Reads the counter back, then waits for its single
; interrupt. Loaded at $2000, IRQ vector $2003.
* = $2000
        jmp start
irq     lda $fe6d
        sta $90
        lda $fe68       ; T2C-L read clears the T2 flag
        inc $91
        rti
start   lda #$a0
        sta $fe6e       ; IER - enable T2
        lda #$20
        sta $fe68       ; T2 latch low
        lda #$00
        sta $fe69       ; T2C-H write starts the count
        lda $fe68
        sta $80
        nop
        lda $fe68
        sta $81
        lda $fe69
        sta $82
wait    jmp wait
