; A whole machine in an OS ROM that keeps reprogramming the 6845 and the
; video ULA in the middle of frames - line length, rows, adjust lines, vertical
; sync position and width, interlace, the ULA's clock, start address and a
; vertical sync that never comes. Between the writes it changes the palette
; and the screen all the time.
;
; Every interrupt is stamped into rings at $0400 (system VIA IFR), $0500 and
; $0600 (the user VIA's free-running T1, low and high byte), index in $80.
; Vertical sync interrupts on CA1 toggle the active edge each time, so both
; edges are taken. System VIA T1 interrupts strobe the light pen and store
; R16 and R17 in rings at $0700 and $0780, index in $81.
;
; Assembled at $c000 and placed at the start of a 16 KB OS ROM whose reset
; vector is $c000 and IRQ vector $c003.
* = $c000
        jmp start

irq     pha
        txa
        pha
        ldx $80
        lda $fe4d       ; system VIA IFR
        sta $0400,x
        lda $fe64       ; user VIA T1 low
        sta $0500,x
        lda $fe65       ; and high
        sta $0600,x
        inx
        stx $80
        lda $fe4d
        and #$02        ; CA1 - vertical sync
        beq notca1
        sta $fe4d       ; clear it
        lda $83         ; the other edge next time
        eor #$01
        sta $83
        sta $fe4c
notca1  lda $fe4d
        and #$40        ; T1
        beq done
        lda $fe44       ; clear it
        lda $83         ; CB2 low, then high - the strobe rises
        ora #$c0
        sta $fe4c
        ora #$e0
        sta $fe4c
        ldx $81
        lda #16
        sta $fe00
        lda $fe01
        sta $0700,x
        lda #17
        sta $fe00
        lda $fe01
        sta $0780,x
        inx
        txa
        and #$7f
        sta $81
        lda $83
        sta $fe4c
done    pla
        tax
        pla
        rti

start   ldx #$ff
        txs
        lda #$40        ; user VIA - T1 free-running, no interrupt
        sta $fe6b
        lda #$ff
        sta $fe64
        sta $fe65
        lda #$40        ; system VIA - T1 free-running every 4883 us
        sta $fe4b
        lda #$11
        sta $fe44
        lda #$13
        sta $fe45
        lda #$7f
        sta $fe4e
        lda #$c2        ; T1 and CA1
        sta $fe4e
        lda #$01        ; CA1 on the rising edge
        sta $83
        sta $fe4c
        lda #$0f        ; addressable latch - screen size for $3000 (C0 low, C1 high)
        sta $fe42
        lda #$04
        sta $fe40
        lda #$0d
        sta $fe40
        ldy #0          ; mode 1 registers
init    lda mode1,y
        sty $fe00
        sta $fe01
        iny
        cpy #14
        bne init
        lda #$d8
        sta $fe20
        lda #0
        sta $80
        sta $81
        sta $84
        cli

main    ldy #0
next    lda table,y     ; register, $fe for the ULA, $ff at the end
        cmp #$ff
        beq main
        cmp #$fe
        beq ula
        sei             ; the light pen reads R16 and R17 through the address register
        sta $fe00
        lda table+1,y
        sta $fe01
        cli
        jmp delay
ula     lda table+1,y
        sta $fe20
delay   lda table+2,y
        sta $82
wait1   ldx #0
wait2   stx $fe21       ; palette entry x / 16 = colour x
        inc $84
        lda $84
        sta $3000,x     ; and the screen
        dex
        bne wait2
        dec $82
        bne wait1
        iny
        iny
        iny
        jmp next

mode1   .byt 127, 80, 98, $28, 38, 0, 32, 34, 0, 7, $67, 8, $06, 0

; register, value, delay in units of about 5600 cycles
table   .byt 0, 100, 7
        .byt 0, 127, 13
        .byt 4, 30, 29
        .byt 4, 38, 3
        .byt 7, 20, 17
        .byt 7, 34, 11
        .byt 5, 3, 23
        .byt 5, 0, 5
        .byt 9, 5, 19
        .byt 9, 7, 2
        .byt 3, $48, 31
        .byt 3, $28, 9
        .byt 8, 1, 37
        .byt 8, 3, 21
        .byt 8, 0, 6
        .byt $fe, $c8, 15
        .byt $fe, $d8, 27
        .byt 12, $08, 14
        .byt 13, $40, 8
        .byt 12, $06, 10
        .byt 13, 0, 4
        .byt 1, 60, 12
        .byt 1, 80, 1
        .byt 6, 20, 16
        .byt 6, 32, 22
        .byt 7, 50, 70
        .byt 7, 34, 18
        .byt 0, 255, 9
        .byt 0, 127, 26
        .byt $ff
