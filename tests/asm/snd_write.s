; Writes bytes to the sound chip the way the OS does, through the system
; VIA. Port A carries the byte and latch bit 0 (sound write enable, active
; low) is pulsed through port B. After each pulse a store to $FC90 lets the
; test see the cycle. The bytes to write are counted at $70 and listed
; from $71 on. Then the program spins.

count    = $70
bytes    = $71
mark     = $FC90
orb      = $FE40
ddrb     = $FE42
ddra     = $FE43
ora_nh   = $FE4F

        * = $2000

        sei
        lda #$FF
        sta ddra          ; port A drives the chip's data lines
        lda #$0F
        sta ddrb          ; PB0-PB3 address and feed the latch
        lda #$08
        sta orb           ; latch bit 0 high, the chip ignores port A
        ldx #0
next    cpx count
        beq spin
        lda bytes,x
        sta ora_nh        ; the byte onto port A
        lda #$00
        sta orb           ; write enable low, the chip takes the byte
        sta mark
        nop
        nop
        lda #$08
        sta orb           ; and high again
        inx
        jmp next
spin    jmp spin
