; CPU benchmark workload. Runs for ever, mixing loads and stores in every
; indexed and indirect mode, read-modify-write on zero page and absolute
; addresses, branches taken and not taken, subroutine calls, the stack and
; decimal arithmetic. Loaded and started at &1000.

        * = $1000

ptrSrc  = $80
ptrDst  = $82
acc     = $10
bits    = $11
bcd     = $12
src     = $3000
dst     = $3100

start   ldx #$ff
        txs
        lda #<src
        sta ptrSrc
        lda #>src
        sta ptrSrc+1
        lda #<dst
        sta ptrDst
        lda #>dst
        sta ptrDst+1
        ldy #0
fill    tya
        sta src,y
        iny
        bne fill

outer   ldy #0
inner   lda src,y
        sta dst,y
        eor acc
        sta acc
        lda (ptrSrc),y
        clc
        adc #3
        sta (ptrDst),y
        ldx #2
        lda (ptrSrc-2,x)
        inc dst+8,x
        asl bits
        rol bits
        lsr dst,x
        dec acc
        bit acc
        bmi neg
        cmp #$40
        bcs neg
        nop
neg     iny
        bne inner

        jsr decimal
        pha
        pla
        inc dst+$ff
        jmp outer

decimal sed
        clc
        lda bcd
        adc #$01
        sta bcd
        sec
        sbc #$09
        cld
        rts
