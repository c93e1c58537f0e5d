; With interrupts masked, T1 runs out unseen by the CPU. The program polls IFR
; until the flag shows, then unmasks and takes the interrupt at once.
; Loaded at $2000, IRQ vector $2003.
* = $2000
        jmp start
irq     lda $fe64
        inc $91
        rti
start   sei
        lda #$c0
        sta $fe6e       ; IER - enable T1
        lda #$10
        sta $fe64
        lda #$00
        sta $fe65
poll    bit $fe6d       ; V = IFR bit 6
        bvc poll
        lda $fe6d
        sta $90
        cli
        nop
wait    jmp wait
