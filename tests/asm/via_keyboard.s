; The keyboard interrupt as the OS meets it. With the keyboard free-running a
; held key raises CA2; the handler then tests keys $41 and $42 one at a time
; (key number out on port A, state back on PA7) and stores PA7 of each.
; Loaded at $2000, IRQ vector $2003.
* = $2000
        jmp start
irq     lda #$03
        sta $fe40       ; latch bit 3 low - keyboard enabled for single-key tests
        lda #$41
        sta $fe4f
        lda $fe4f
        and #$80
        sta $90         ; key $41
        lda #$42
        sta $fe4f
        lda $fe4f
        and #$80
        sta $91         ; key $42
        lda #$01
        sta $fe4d       ; clear the CA2 flag
        lda #$0b
        sta $fe40       ; latch bit 3 high - free-running again
        inc $92
        rti
start   lda #$0f
        sta $fe42       ; DDRB - PB0-PB3 drive the latch
        lda #$08
        sta $fe40       ; latch bit 0 high - sound chip not written
        lda #$0b
        sta $fe40       ; latch bit 3 high - keyboard free-running
        lda #$7f
        sta $fe43       ; DDRA - PA7 is the key state
        lda #$04
        sta $fe4c       ; PCR - CA2 active on the rising edge
        lda #$81
        sta $fe4e       ; IER - enable CA2
wait    jmp wait
