; A stand-in OS ROM for the main frame's tests. At every reset it counts
; the resets in &0070, shows a still picture in mode 2 (all eight colours,
; no cursor) and then plays a short tune on tone channel 0 over and over
; through the system VIA, the way the real OS drives the sound chip.
; Built as a whole 16 KB image for &C000-&FFFF.

        * = $C000

reset   sei
        cld
        ldx #$FF
        txs
        inc $70

; CRTC registers 0 to 13 for mode 2, the cursor switched off (R10 = &20)
        ldx #0
crtc    stx $FE00
        lda crtcvals,x
        sta $FE01
        inx
        cpx #14
        bne crtc

; ULA control for mode 2, then the palette. Logical colour n shows physical
; colour n AND 7 (the palette holds the physical colour EOR 7).
        lda #$F4
        sta $FE20
        ldx #0
pal     txa
        asl
        asl
        asl
        asl
        sta $80
        txa
        and #7
        eor #7
        ora $80
        sta $FE21
        inx
        cpx #16
        bne pal

; The screen memory &3000-&7FFF holds each byte's own low address, so the
; picture shows every pair of pixel colours.
        lda #$30
        sta $81
        lda #0
        sta $80
        ldy #0
fill    tya
        sta ($80),y
        iny
        bne fill
        inc $81
        lda $81
        cmp #$80
        bne fill

; System VIA port A drives the sound chip's data lines, port B bits 0-3
; the addressable latch (bit 0 of the latch is the chip's write enable).
        lda #$FF
        sta $FE43
        lda #$0F
        sta $FE42
        lda #$08
        sta $FE40

tune    lda #$8E
        jsr sound
        lda #$0F
        jsr sound
        lda #$90
        jsr sound
        jsr wait
        lda #$9F
        jsr sound
        jsr wait
        jmp tune

; Writes A to the sound chip.
sound   sta $FE4F
        lda #$00
        sta $FE40
        nop
        nop
        nop
        nop
        lda #$08
        sta $FE40
        rts

; About a tenth of a second.
wait    ldx #0
        ldy #160
wloop   dex
        bne wloop
        dey
        bne wloop
        rts

irq     rti

crtcvals .byt 127, 80, 98, $28, 38, 0, 32, 34, 0, 7, $20, 0, $06, $00

        .dsb $FFFA-*, $EA
        .word irq, reset, irq
