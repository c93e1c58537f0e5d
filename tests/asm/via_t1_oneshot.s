; User VIA T1 in one-shot mode. Reads the counter back while it runs, then
; waits for its single interrupt. Loaded at $2000, IRQ vector $2003.
* = $2000
        jmp start
irq     lda $fe6d       ; IFR as the interrupt found it
        sta $90
        lda $fe64       ; T1C-L read clears the T1 flag
        inc $91         ; interrupts taken
        rti
start   lda #$c0
        sta $fe6e       ; IER - enable T1
        lda #$10
        sta $fe64       ; T1 latch low
        lda #$00
        sta $fe65       ; T1C-H write starts the count
        lda $fe64
        sta $80
        lda $fe64
        sta $81
        nop             ; a 2-cycle gap moves the next read by one VIA clock
        lda $fe64
        sta $82
        lda $fe65
        sta $83
wait    jmp wait
