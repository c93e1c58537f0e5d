; CPU self-test for run6502. Start at &2000. On success the program ends in
; the loop at &2003; on a failed check it ends in the loop at &2006 with the
; number of the failed check in &0200.

        * = $2000

testNo  = $0200
zp      = $40
ptr     = $50

        jmp main
success jmp success
fail    jmp fail

main    ldx #$ff
        txs
        cld
        cli

; 1 loads, stores and flags
        lda #1
        sta testNo
        lda #$80
        bpl bad1
        bne ok1a
bad1    jmp fail
ok1a    lda #0
        bne bad1
        ldx #$7f
        bmi bad1
        stx zp
        ldy zp
        cpy #$7f
        bne bad1

; 2 indexed and indirect modes with page crossings
        lda #2
        sta testNo
        lda #$5a
        sta $30ff
        lda #$a5
        sta $3100
        ldx #$ff
        lda $3001,x
        cmp #$a5
        bne bad2
        ldy #$01
        lda $30fe,y
        cmp #$5a
        bne bad2
        lda #$ff
        sta ptr
        lda #$30
        sta ptr+1
        ldy #1
        lda (ptr),y
        cmp #$a5
        bne bad2
        ldx #4
        lda (ptr-4,x)
        cmp #$5a
        beq ok2
bad2    jmp fail
ok2

; 3 read-modify-write and shifts
        lda #3
        sta testNo
        lda #$81
        sta zp
        asl zp
        bcc bad3
        lda zp
        cmp #$02
        bne bad3
        sec
        ror zp
        lda zp
        cmp #$81
        bne bad3
        inc zp
        dec zp
        dec zp
        lda zp
        cmp #$80
        beq ok3
bad3    jmp fail
ok3

; 4 binary and decimal arithmetic
        lda #4
        sta testNo
        clc
        lda #$7f
        adc #$01
        bvc bad4
        cmp #$80
        bne bad4
        sed
        clc
        lda #$19
        adc #$28
        cmp #$47
        bne bad4
        sec
        lda #$00
        sbc #$01
        bcs bad4
        cmp #$99
        bne bad4
        cld
        jmp ok4
bad4    jmp fail
ok4

; 5 subroutines, the stack and BRK with RTI
        lda #5
        sta testNo
        lda #<brkHandler
        sta $fffe
        lda #>brkHandler
        sta $ffff
        jsr sub
        cpx #$33
        bne bad5
        lda #$c3
        pha
        lda #0
        pla
        cmp #$c3
        bne bad5
        ldy #0
        brk
        .byt $ea
        cpy #$42
        bne bad5
        jmp success
bad5    jmp fail

sub     ldx #$33
        rts

brkHandler
        ldy #$42
        rti
