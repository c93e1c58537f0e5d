; A small disc driver as a filing system would drive the WD1770.
; The test fills the zero-page parameters, then resets the machine.
; The main code sets the latch, track, sector and data registers, issues
; the command and waits for the NMI handler to report the command's end.
; The handler moves one byte per data request between the data register
; and the buffer, counts NMIs, and marks the end once busy has cleared.
; Stores to $FC80 (NMI taken) and $FC81 (command issued) let the test see
; the cycle of each event.

ctl      = $70      ; controller base address (2 bytes)
latch    = $72      ; latch address (2 bytes)
latchval = $74
track    = $75
sector   = $76
data     = $77      ; data register, the target of a SEEK
cmd      = $78
mode     = $79      ; 0 read bytes, 1 write bytes, 2 leave the data register alone
buf      = $7A      ; buffer pointer (2 bytes)
status   = $7C      ; status read by the last NMI
done     = $7D      ; 1 once the command has ended
nmis     = $7E      ; NMIs taken (2 bytes)

nmimark  = $FC80
cmdmark  = $FC81

        * = $2000

        jmp start
        jmp nmi

start
        ldx #$FF
        txs
        ldy #0
        lda latchval
        sta (latch),y
        ldy #1
        lda track
        sta (ctl),y
        iny
        lda sector
        sta (ctl),y
        iny
        lda data
        sta (ctl),y
        ldy #0
        lda cmd
        sta cmdmark
        sta (ctl),y
        cli
wait
        lda done
        beq wait
hang
        jmp hang

nmi
        sta nmimark
        pha
        tya
        pha
        ldy #0
        lda (ctl),y
        sta status
        and #2
        beq counted
        lda mode
        cmp #2
        beq counted
        cmp #1
        beq put
        ldy #3
        lda (ctl),y
        ldy #0
        sta (buf),y
        jmp advance
put
        ldy #0
        lda (buf),y
        ldy #3
        sta (ctl),y
advance
        inc buf
        bne counted
        inc buf+1
counted
        inc nmis
        bne nmicounted
        inc nmis+1
nmicounted
        lda status
        and #1
        bne leave
        lda #1
        sta done
leave
        pla
        tay
        pla
        rti
