; Demonstration program for run6502 (started by scripts/setup.sh).
; Writes the first sixteen Fibonacci numbers, modulo 256, to &0070-&007F
; and then jumps to itself, which ends the run.
;   00 01 01 02 03 05 08 0D 15 22 37 59 90 E9 79 62

        * = $2000

start   lda #0
        sta $70
        lda #1
        sta $71
        ldx #0
next    clc
        lda $70,x
        adc $71,x
        sta $72,x
        inx
        cpx #14
        bne next
done    jmp done
