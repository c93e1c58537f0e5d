; User VIA T1 free-running with PB7 output. Each interrupt stores the port B
; pins at $0400 upwards. Loaded at $2000, IRQ vector $2003.
* = $2000
        jmp start
irq     lda $fe64       ; clear the T1 flag
        lda $fe60       ; port B pins, all inputs
        ldx $91
        sta $0400,x
        inc $91
        rti
start   lda #$c0
        sta $fe6b       ; ACR - T1 free run, PB7 output
        sta $fe6e       ; IER - enable T1
        lda #$30
        sta $fe64       ; latch $0030 - a period of 100 CPU cycles
        lda #$00
        sta $fe65
wait    jmp wait
