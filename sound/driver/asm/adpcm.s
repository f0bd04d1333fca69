.head The ADPCM voice layer: eight voice slots (slots 0-3 the first chip, 4-7 the second; slot s
.head drives chip voice 3 - (s & 3)) with the priority byte of the sample each plays and its age
.head in heartbeats; the sample trigger, which chooses a voice by priority and age, stops it and
.head starts the sample's phrase; the ageing run from every heartbeat; the chip writes, each
.head followed by a settling delay, the status read and the attenuation of a volume index.

.doc 0xF523 and 0xF52D: A written to the first or second ADPCM chip's command port; A, X, Y kept.
.block snd_write_adpcm_1 $F523
        PHA
        LDA #$90
        TAM #$01
        PLA
        STA $0000
        RTS
second: PHA
        LDA #$98
        TAM #$01
        PLA
        STA $0000
        RTS

.doc 0xF62F: A = sample number, zp $53 = chip, zp $61 = volume override (bit 7 set: none).
.block snd_trigger_adpcm_sample $F62F
        PHA
        LDX #$00
        LDA snd_adpcm_chip
        BEQ first_chip
        LDX #$04
        LDA snd_fm_reg1b
        BPL table
        BRA high_bank
first_chip:
        BIT snd_fm_reg1b
        BVC table
high_bank:
        INX
        INX
table:  LDA snd_sample_tables,X
        STA snd_sample_table_ptr
        LDA snd_sample_tables+1,X
        STA snd_sample_table_ptr+1
        PLA
        CMP #$40
        BCC low_entries
        INC snd_sample_table_ptr+1
low_entries:
        ASL A
        ASL A
        STA snd_temp_a                  ; the entry's offset, 4 x n
        CLC
        ADC #$03
        TAY
        LDA (snd_sample_table_ptr),Y    ; voice mask
        STA snd_adpcm_mask
        STA snd_adpcm_mask_copy
        DEY
        LDA (snd_sample_table_ptr),Y    ; priority
        JSR $F749
        CMP #$FF
        BNE chosen
        RTS
chosen: TAX
        LDY snd_temp_a
        INY
        INY
        LDA (snd_sample_table_ptr),Y
        STA snd_adpcm_voice,X
        LDA #$01
        STA snd_adpcm_age,X
        STZ snd_adpcm_age_high,X
        TXA                             ; chip voice k = 3 - (slot & 3)
        AND #$03
        EOR #$03
        TAX
        LDA #$08
        STA snd_adpcm_command
        LDA #$01
        STA snd_adpcm_status_bit
        CPX #$00
        BEQ stop
bits:   ASL snd_adpcm_command
        ASL snd_adpcm_status_bit
        DEX
        BNE bits
stop:   LDX #$04                        ; stop: at most four tries
stop_try:
        JSR $F7BD
        AND #$0F
        EOR #$0F
        ASL A
        ASL A
        ASL A
        ORA snd_adpcm_command
        JSR $F7A4
        JSR $F7BD
        AND snd_adpcm_status_bit
        BEQ stopped
        DEX
        BNE stop_try
stopped:
        ASL snd_adpcm_command           ; the start bit
        LDA snd_adpcm_volume_override
        BPL volume
        LDY snd_temp_a
        INY
        LDA (snd_sample_table_ptr),Y
volume: JSR $F7C7
        CMP #$09
        BCC in_range
        LDA #$08
in_range:
        ORA snd_adpcm_command
        STA snd_adpcm_command
        LDX #$04                        ; start: at most four tries
start_try:
        LDY snd_temp_a
        LDA (snd_sample_table_ptr),Y
        DEC A
        ORA #$80
        JSR $F7A4
        LDA snd_adpcm_command
        JSR $F7A4
        JSR $F7BD
        AND snd_adpcm_status_bit
        BNE started
        DEX
        BNE start_try
started:
        RTS

.doc 0xF71D: zp $53 = chip; idle voices free their slots, busy ones age (up to 0xFF00).
.block snd_update_adpcm_voices $F71D
        LDX #$03
        LDA snd_adpcm_chip
        BEQ first
        LDX #$07
first:  JSR $F7BD
        JSR $F7B3
        STA snd_adpcm_status_bit        ; the status, a bit per voice
        LDY #$04
slot:   LSR snd_adpcm_status_bit
        BCS busy
        LDA #$FF
        STA snd_adpcm_voice,X
        BRA next
busy:   LDA snd_adpcm_age_high,X
        INC A
        BEQ next
        INC snd_adpcm_age,X
        BNE next
        INC snd_adpcm_age_high,X
next:   DEX
        DEY
        BNE slot
        RTS

.doc 0xF749: A = the new sample's priority, zp $50/$51 = its voice mask, zp $53 = chip; A = the
.doc slot among the allowed ones holding the largest priority byte (not below the new one),
.doc the oldest of them, or 0xFF.
.block snd_choose_adpcm_voice $F749
        STA snd_adpcm_best_age
        LDX #$03
        LDA snd_adpcm_chip
        BEQ first
        LDX #$07
first:  PHX
        LDY #$00                        ; the largest allowed priority byte
largest:
        LSR snd_adpcm_mask
        BCC not_allowed
        TYA
        CMP snd_adpcm_voice,X
        BCS not_allowed
        LDY snd_adpcm_voice,X
not_allowed:
        DEX
        TXA
        AND #$03
        CMP #$03
        BNE largest
        PLX
        TYA
        CMP snd_adpcm_best_age
        BCS can_take
        LDA #$FF
        RTS
can_take:
        STA snd_adpcm_status_bit
        STZ snd_adpcm_best_age
        STZ snd_adpcm_best_age+1
        LDY #$FF
oldest: LSR snd_adpcm_mask_copy
        BCC skip
        LDA snd_adpcm_voice,X
        CMP snd_adpcm_status_bit
        BNE skip
        LDA snd_adpcm_best_age
        CMP snd_adpcm_age,X
        LDA snd_adpcm_best_age+1
        SBC snd_adpcm_age_high,X
        BCS skip
        LDA snd_adpcm_age,X
        STA snd_adpcm_best_age
        LDA snd_adpcm_age_high,X
        STA snd_adpcm_best_age+1
        TXA
        TAY
skip:   DEX
        TXA
        AND #$03
        CMP #$03
        BNE oldest
        TYA
        RTS

.doc 0xF7A4: A = command byte to chip zp $53, then the settling delay at 0xF7B3 (526 cycles).
.doc 0xF7BD: A = the status of chip zp $53. 0xF7C7: A = volume index + the chip's attenuation.
.block snd_write_adpcm $F7A4
        PHA
        LDA snd_adpcm_chip
        BNE second
        PLA
        JSR $F523
        BRA delay
second: PLA
        JSR $F52D
delay:  PHA
        LDA #$40
wait:   SEC
        SBC #$01
        BNE wait
        PLA
        RTS
status: LDA snd_adpcm_chip
        BNE status_2
        JMP $F513
status_2:
        JMP $F51B
.org $F7C7
scale:  STA snd_work_level
        LDA snd_adpcm_chip
        BNE atten_2
        LDA snd_adpcm2_atten
        BRA add
atten_2:
        LDA snd_adpcm1_atten
add:    AND #$07
        CLC
        ADC snd_work_level
        RTS
