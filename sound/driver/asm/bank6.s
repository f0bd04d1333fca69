.head The instrument library in ROM bank 6, which runs at $4000-$5FFF with bank 6 in MPR2 and
.head interrupts masked: the bank frame (the five banks after bank 6 mapped into MPR3-MPR7 and
.head put back), the two instrument services of the jump table ($4200 the second chip, $4203
.head the FM chip), the instrument record lookup, the register routines of both FM chips and
.head the two voice loaders, which keep the register copies of the loaded voice in sound RAM.

.doc 0x4221 (snd_map_following_banks): MPR3-MPR7 = MPR2 + 1 ... + 5. 0x4233: the second chip's
.doc instrument service. 0x4245 (snd_restore_banks): MPR7-MPR3 pulled, then the service returns.
.block snd_map_following_banks $4221
        TMA #$04
        INC A
        TAM #$08
        INC A
        TAM #$10
        INC A
        TAM #$20
        INC A
        TAM #$40
        INC A
        TAM #$80
        RTS
opn_service:
        STA snd_lib_work
        JSR $4255
        JSR $4221
        LDA snd_lib_work
        JSR $4547
        PHP
        JSR $43E9
        PLP
restore:
        PLA
        TAM #$80
        PLA
        TAM #$40
        PLA
        TAM #$20
        PLA
        TAM #$10
        PLA
        TAM #$08
        RTS

.doc 0x4255 (snd_save_banks): MPR3-MPR7 pushed under its caller's return point, which it jumps
.doc to. 0x4273: the FM chip's instrument service.
.block snd_save_banks $4255
        PLA
        STA snd_lib_return
        PLA
        STA snd_lib_return+1
        INC snd_lib_return
        BNE saved
        INC snd_lib_return+1
saved:  TMA #$08
        PHA
        TMA #$10
        PHA
        TMA #$20
        PHA
        TMA #$40
        PHA
        TMA #$80
        PHA
        JMP ($20F1)
fm_service:
        STA snd_lib_work
        JSR $4255
        JSR $4221
        LDA snd_lib_work
        JSR $4547
        PHP
        JSR $448D
        PLP
        JMP $4245

.doc 0x43AD: A to the second chip's address port (page 0x80, status at 0); it waits while busy.
.block snd_write_opn_address_b6 $43AD
        PHA
        LDA #$80
        TAM #$01
busy:   LDA $0000
        BMI busy
        PLA
        STA $0000
        RTS
.doc 0x43BC: A to the second chip's data port, the same way.
.block snd_write_opn_data_b6 $43BC
        PHA
        LDA #$80
        TAM #$01
busy:   LDA $0000
        BMI busy
        PLA
        STA $0001
        RTS
.doc 0x43CB: A to the FM chip's address port (page 0x88, status at 1); it waits while busy.
.block snd_write_fm_address_b6 $43CB
        PHA
        LDA #$88
        TAM #$01
busy:   LDA $0001
        BMI busy
        PLA
        STA $0000
        RTS
.doc 0x43DA: A to the FM chip's data port, the same way.
.block snd_write_fm_data_b6 $43DA
        PHA
        LDA #$88
        TAM #$01
busy:   LDA $0001
        BMI busy
        PLA
        STA $0001
        RTS

.doc 0x43E9 (snd_load_opn_instrument): the VoiceRecord at zp $EF/$F0 to the second chip's channel
.doc zp $EE; the copies through the six pointers at zp $E2-$ED. Returns with X = 4, Y = 41.
.block snd_load_opn_instrument $43E9
        LDA snd_lib_channel
        CLC
        ADC #$B0
        JSR $43AD
        LDY #$00
        LDA (snd_lib_voice),Y
        PHA
        LDY snd_lib_channel
        STA (snd_lib_copy_ptrs),Y
        PLA
        JSR $43BC
        LDY #$02
        LDX #$00
group:  LDA #$30
register:
        STA snd_lib_work+1
        LDA snd_lib_channel
        CLC
        ADC snd_opn_operator_offsets,X
        STA snd_lib_work
        CLC
        ADC snd_lib_work+1
        JSR $43AD
        LDA snd_lib_work+1
        CMP #$40
        BNE not_tl
        PHY
        LDA (snd_lib_voice),Y
        LDY snd_lib_work
        STA (snd_lib_copy_ptrs+4),Y
        PLY
        BRA write
not_tl: CMP #$50
        BNE not_ar
        PHY
        LDA (snd_lib_voice),Y
        LDY snd_lib_work
        STA (snd_lib_copy_ptrs+8),Y
        PLY
        BRA write
not_ar: CMP #$80
        BNE write
        PHY
        LDA (snd_lib_voice),Y
        LDY snd_lib_work
        STA (snd_lib_copy_ptrs+10),Y
        PLY
write:  LDA (snd_lib_voice),Y
        INY
        JSR $43BC
        LDA snd_lib_work+1
        CLC
        ADC #$10
        CMP #$A0
        BCC register
        INX
        CPX #$04
        BNE group
        LDA (snd_lib_voice),Y           ; byte 30: the key mask
        AND #$0F
        LDY snd_lib_channel
        STA (snd_lib_copy_ptrs+2),Y
        LDY #$21
        LDX #$00
scaling:
        LDA snd_lib_channel
        CLC
        ADC snd_opn_operator_offsets,X
        STA snd_lib_work
        PHY
        LDA (snd_lib_voice),Y
        LDY snd_lib_work
        STA (snd_lib_copy_ptrs+6),Y
        PLY
        INY
        INY
        INX
        CPX #$04
        BNE scaling
        LDA snd_lib_channel
        CMP #$02
        BNE done
        LDA #$27
        JSR $43AD
        LDA #$00
        JMP $43BC
done:   RTS

.doc 0x448D (snd_load_fm_instrument): the VoiceRecord to the FM channel zp $EE: 27 register
.doc writes, the copies through the six pointers. Returns with X = 4, Y = 41.
.block snd_load_fm_instrument $448D
        LDA snd_lib_channel
        ORA #$20
        JSR $43CB
        LDY #$00
        LDA (snd_lib_voice),Y
        ORA #$C0
        PHA
        LDY snd_lib_channel
        STA (snd_lib_copy_ptrs),Y
        PLA
        JSR $43DA
        LDY #$02
        LDX #$00
group:  LDA #$40
register:
        STA snd_lib_work+1
        LDA snd_lib_channel
        CLC
        ADC snd_fm_operator_offsets,X
        STA snd_lib_work
        CLC
        ADC snd_lib_work+1
        JSR $43CB
        LDA snd_lib_work+1
        CMP #$60
        BNE not_tl
        PHY
        LDA (snd_lib_voice),Y
        LDY snd_lib_work
        STA (snd_lib_copy_ptrs+4),Y
        PLY
        BRA write
not_tl: CMP #$80
        BNE not_ar
        PHY
        LDA (snd_lib_voice),Y
        LDY snd_lib_work
        STA (snd_lib_copy_ptrs+8),Y
        PLY
        BRA write
not_ar: CMP #$E0
        BNE write
        PHY
        LDA (snd_lib_voice),Y
        LDY snd_lib_work
        STA (snd_lib_copy_ptrs+10),Y
        PLY
write:  LDA (snd_lib_voice),Y
        INY
        JSR $43DA
        LDA snd_lib_work+1
        CLC
        ADC #$20
        BCC register
        INY                             ; the group's seventh byte is not used
        INX
        CPX #$04
        BNE group
        LDA (snd_lib_voice),Y           ; byte 30: the key mask
        AND #$0F
        LDY snd_lib_channel
        STA (snd_lib_copy_ptrs+2),Y
        LDA snd_lib_channel
        ORA #$28
        JSR $43CB
        LDY #$1F
        LDA (snd_lib_voice),Y
        INY
        JSR $43DA
        LDA snd_lib_channel
        ORA #$30
        JSR $43CB
        LDA (snd_lib_voice),Y
        INY
        JSR $43DA
        LDX #$00
scaling:
        LDA snd_lib_channel
        CLC
        ADC snd_fm_operator_offsets,X
        STA snd_lib_work
        PHY
        LDA (snd_lib_voice),Y
        LDY snd_lib_work
        STA (snd_lib_copy_ptrs+6),Y
        PLY
        INY
        INY
        INX
        CPX #$04
        BNE scaling
        RTS

.doc 0x4547 (snd_find_instrument): A = instrument number; carry clear with zp $EF/$F0 and
.doc $E0/$E1 from its record, carry set when the record index is out of range. Y kept.
.block snd_find_instrument $4547
        PHY
        JSR $454E
        BRA $456A

.doc 0x454E (snd_instrument_bank_pointer): zp $F3/$F4 = the record index of instrument A; Y = 1.
.block snd_instrument_bank_pointer $454E
        STZ snd_lib_work+1
        ASL A
        ROL snd_lib_work+1
        STA snd_lib_work
        LDA snd_lib_work+1
        ADC #$40
        STA snd_lib_work+1
        LDY #$00
        LDA (snd_lib_work),Y
        PHA
        INY
        LDA (snd_lib_work),Y
        STA snd_lib_work+1
        PLA
        STA snd_lib_work
        RTS
.org $456A
find_rest:
        JSR $4578
        PLY
        RTS

.doc 0x4578 (snd_instrument_record): zp $F3/$F4 = record index; carry set when it is not below
.doc the table's count, else the record read, carry clear and Y = 3.
.block snd_instrument_record $4578
        PHY
        LDA snd_instrument_table_address
        STA snd_lib_table
        LDA snd_instrument_table_address+1
        STA snd_lib_table+1
        LDY #$00
        LDA snd_lib_work
        CMP (snd_lib_table),Y
        INY
        LDA snd_lib_work+1
        SBC (snd_lib_table),Y
        PLY
        BCC found
        RTS
found:  ASL snd_lib_work
        ROL snd_lib_work+1
        ASL snd_lib_work
        ROL snd_lib_work+1
        CLC
        LDA snd_lib_work
        ADC snd_lib_table
        STA snd_lib_work
        LDA snd_lib_work+1
        ADC snd_lib_table+1
        STA snd_lib_work+1
        CLC
        LDA snd_lib_work
        ADC #$02
        STA snd_lib_work
        LDA snd_lib_work+1
        ADC #$00
        STA snd_lib_work+1
        LDY #$00
        LDA (snd_lib_work),Y
        STA snd_lib_voice
        INY
        LDA (snd_lib_work),Y
        STA snd_lib_voice+1
        INY
        LDA (snd_lib_work),Y
        STA snd_lib_block
        INY
        LDA (snd_lib_work),Y
        STA snd_lib_block+1
        CLC
        RTS
