.head The direct pitch commands (the track's own 16-bit direct pitch, octave byte high, or one
.head of the second chip's four frequency register pairs), the operator-level commands, and
.head the end of a track. The second chip is not fitted: its writes go to routines that return
.head at once, while its values are computed and kept all the same.

.doc 0xEC96 (snd_cmd_set_pitch_word) and the other track direct pitch commands (0xECAC add,
.doc 0xECC7 subtract, 0xECE3 and 0xECF7 the high byte alone): the value changed and written at once.
.doc 0xED0B-0xED60: the same on a register pair k (first operand); the track stays selected.
.block snd_cmd_set_pitch_word $EC96
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::direct_fine,X
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::octave,X
by_track:
        CPX #$0B
        BCS period
        JMP $EE76
period: JMP $EE59
.org $ECAC
add_word:
        LDA (snd_seq_ptr),Y
        INY
        CLC
        ADC TrackRecord::direct_fine,X
        STA TrackRecord::direct_fine,X
        LDA TrackRecord::octave,X
        ADC #$00
        STA TrackRecord::octave,X
        BRA by_track
.org $ECC7
sub_word:
        LDA TrackRecord::direct_fine,X
        SEC
        SBC (snd_seq_ptr),Y
        INY
        STA TrackRecord::direct_fine,X
        LDA TrackRecord::octave,X
        SBC #$00
        STA TrackRecord::octave,X
        BRA by_track
.org $ECE3
add_coarse:
        LDA (snd_seq_ptr),Y
        INY
        CLC
        ADC TrackRecord::octave,X
        STA TrackRecord::octave,X
        BRA by_track
.org $ECF7
sub_coarse:
        LDA TrackRecord::octave,X
        SEC
        SBC (snd_seq_ptr),Y
        INY
        STA TrackRecord::octave,X
        BRA by_track
pair_written:
        JSR $EF36
        LDX snd_current_track
        RTS
.org $ED0B
set_pair:
        LDA (snd_seq_ptr),Y
        INY
        TAX
        LDA (snd_seq_ptr),Y
        INY
        STA opn_pair_fine,X
        LDA (snd_seq_ptr),Y
        INY
        STA opn_pair_semitone,X
        BRA pair_written
.org $ED1E
add_pair:
        LDA (snd_seq_ptr),Y
        INY
        TAX
        LDA (snd_seq_ptr),Y
        INY
        CLC
        ADC opn_pair_fine,X
        STA opn_pair_fine,X
        LDA opn_pair_semitone,X
        ADC #$00
        STA opn_pair_semitone,X
        BRA pair_written
.org $ED36
sub_pair:
        LDA (snd_seq_ptr),Y
        INY
        TAX
        LDA opn_pair_fine,X
        SEC
        SBC (snd_seq_ptr),Y
        INY
        STA opn_pair_fine,X
        LDA opn_pair_semitone,X
        SBC #$00
        STA opn_pair_semitone,X
        BRA pair_written
.org $ED4F
add_pair_semitone:
        LDA (snd_seq_ptr),Y
        INY
        TAX
        LDA (snd_seq_ptr),Y
        INY
        CLC
        ADC opn_pair_semitone,X
        STA opn_pair_semitone,X
        BRA pair_written
.org $ED60
sub_pair_semitone:
        LDA (snd_seq_ptr),Y
        INY
        TAX
        LDA opn_pair_semitone,X
        SEC
        SBC (snd_seq_ptr),Y
        INY
        STA opn_pair_semitone,X
        BRA pair_written

.doc 0xED71 (snd_cmd_add_operator_level), 0xEDB5 (subtract) and 0xEDF9 (set): on the second chip's
.doc FM tracks operator n's level offset changes by (or becomes) the amount and its register is
.doc written; on tone and ADPCM tracks the track volume changes instead; FM tracks read nothing.
.block snd_cmd_add_operator_level $ED71
        CPX #$08
        BCC none
        CPX #$0B
        BCS tone_add
        JSR select
        LDA (snd_seq_ptr),Y
        INY
        CLC
        ADC opn_level_offset-8,X
        BRA level
tone_add:
        TXA
        SEC
        SBC #$03
        JSR $F537
        LDA (snd_seq_ptr),Y
        INY
        CLC
        ADC TrackRecord::volume,X
        STA TrackRecord::volume,X
        JMP $F538
tone_sub:
        TXA
        SEC
        SBC #$03
        JSR $F537
        LDA TrackRecord::volume,X
        SEC
        SBC (snd_seq_ptr),Y
        INY
        STA TrackRecord::volume,X
        JMP $F538
.org $EDB5
sub_level:
        CPX #$08
        BCC none
        CPX #$0B
        BCS tone_sub
        JSR select
        LDA opn_level_offset-8,X
        SEC
        SBC (snd_seq_ptr),Y
        INY
level:  STA opn_level_offset-8,X         ; the new offset; out = offset + level, 7 bits
        CLC
        ADC opn_tl-8,X
        AND #$7F
        LDX snd_temp_c
        BEQ write
        STA snd_work_level
        LDA snd_chip2_level
        AND #$7F
        CLC
        ADC snd_work_level
        BPL write
        LDA #$7F
write:  JSR $F538
        LDX snd_current_track
none:   RTS
.org $EDF9
set_level:
        CPX #$08
        BCC none
        CPX #$0B
        BCS tone_set
        JSR select
        LDA (snd_seq_ptr),Y
        INY
        BRA level
tone_set:
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::volume,X
        JMP $EAFD
select: JSR $EE4B                       ; operator n: carrier flag in zp $23, X = its index
        LDA (snd_seq_ptr),Y
        INY
        STY snd_saved_y
        STA snd_work_level
        TAY
        LDA snd_operator_bit_table,Y
        AND snd_temp_c
        STA snd_temp_c
        TXA
        CLC
        ADC snd_opn_operator_offset_table,Y
        TAX
        CLC
        ADC #$38
        JSR $F537
        LDY snd_saved_y
        RTS

.doc 0xEE4B: X = track 8-10; zp $23 = the carrier mask of its channel's algorithm. X, Y kept.
.block snd_opn_carrier_mask $EE4B
        PHY
        LDA opn_algorithm-8,X
        AND #$07
        TAY
        LDA snd_carrier_table,Y
        STA snd_temp_c
        PLY
        RTS

.doc 0xEE59 (snd_write_direct_period): X = track 11-15; registers 2 x (X - 11) and the next one
.doc from the direct pitch, low byte first.
.block snd_write_direct_period $EE59
        TXA
        SEC
        SBC #$0B
        ASL A
        STA snd_temp_a
        JSR $F537
        LDA TrackRecord::direct_fine,X
        JSR $F538
        INC snd_temp_a
        LDA snd_temp_a
        JSR $F537
        LDA TrackRecord::octave,X
        JMP $F538

.doc 0xEE76 (snd_write_direct_pitch): X = track 0-10, the direct pitch to the voice's pitch
.doc registers; X and Y kept. Its subroutine forms a second-chip block and F-number from the
.doc signed semitone count in zp $24 and the fraction in zp $15.
.block snd_write_direct_pitch $EE76
        CPX #$0B
        BCS none
        PHY
        PHX
        CPX #$08
        BCS second_chip
        LDA TrackRecord::octave,X
        STA snd_temp_a
        LDA #$0C
        STA snd_temp_b
        JSR $E849
        PLX
        PHX
        LDY snd_temp_c
        LDA snd_temp_a
        CLC
        ADC snd_fm_octave_adjust_table,Y
        ASL A
        ASL A
        ASL A
        ASL A
        ORA snd_fm_note_code_table,Y
        STA snd_work_lo
        TXA
        ORA #$28
        JSR $F539
        LDA snd_work_lo
        JSR $F548
        TXA
        ORA #$30
        JSR $F539
        LDA TrackRecord::direct_fine,X
        AND #$FC
        JSR $F548
        BRA done
second_chip:
        LDA TrackRecord::octave,X
        STA snd_work_octave
        LDA TrackRecord::direct_fine,X
        STA snd_work_ext
        JSR frequency
        PLX
        PHX
        TXA
        EOR #$AC                        ; 0xA4 + X - 8 for X = 8-10
        JSR $F537
        LDA snd_work_hi
        JSR $F538
        TXA
        EOR #$A8                        ; 0xA0 + X - 8
        JSR $F537
        LDA snd_work_lo
        JSR $F538
done:   PLX
        PLY
none:   RTS
frequency:                              ; X and Y changed
        LDA snd_work_octave
        BPL magnitude
        EOR #$FF
        INC A
magnitude:
        STA snd_temp_a
        LDA #$0C
        STA snd_temp_b
        JSR $E849
        TAY
        LDA snd_temp_a
        BIT snd_work_octave
        BPL octave
        EOR #$FF
        INC A
octave: DEC A
        DEC A
        STA snd_work_octave             ; the block before the shift: octave - 2
        LDA snd_opn_fnum_slope_table,Y
        STA snd_temp_a
        LDA snd_work_ext
        STA snd_temp_b
        JSR $E834
        STA snd_work_lo
        TYA
        ASL A
        TAY
        LDA snd_opn_fnum_table,Y
        CLC
        ADC snd_work_lo
        STA snd_work_lo
        LDA snd_opn_fnum_table+1,Y
        ADC #$00
        STA snd_work_hi
        LDA snd_work_octave
        BPL block
shift:  LSR snd_work_hi
        ROR snd_work_lo
        INC A
        BNE shift
block:  ASL A
        ASL A
        ASL A
        ORA snd_work_hi
        STA snd_work_hi
        RTS

.doc 0xEF36 (snd_write_opn_pair): X = pair k; its high register (ROM table) and the one four
.doc below from the pair's value. X and Y kept.
.block snd_write_opn_pair $EF36
        PHY
        PHX
        STX snd_work_index
        LDA opn_pair_semitone,X
        STA snd_work_octave
        LDA opn_pair_fine,X
        STA snd_work_ext
        JSR frequency
        LDX snd_work_index
        LDA snd_opn_pair_register_table,X
        JSR $F537
        LDA snd_work_hi
        JSR $F538
        LDA snd_opn_pair_register_table,X
        SEC
        SBC #$04
        JSR $F537
        LDA snd_work_lo
        JSR $F538
        PLX
        PLY
        RTS

.doc 0xEFAF (snd_cmd_end_track): key off, the track made inactive and reported (0x40 + track),
.doc released from its slot (freed with its last track), and the step dropped: the return goes
.doc straight to the track tick.
.block snd_cmd_end_track $EFAF
        JSR $EC29
        STZ TrackRecord::flags,X
        TXA
        ORA #$40
        JSR $FE3F
        LDY TrackRecord::slot,X
        LDA SoundSlot::live_tracks,Y
        DEC A
        STA SoundSlot::live_tracks,Y
        BNE release
        LDA #$00
        STA SoundSlot::sound,Y
release:
        TXA
        AND #$07
        TAX
        LDA snd_bit_table,X
        EOR #$FF
        LDX snd_current_track
        CPX #$08
        BCS high
        AND SoundSlot::track_mask_lo,Y
        STA SoundSlot::track_mask_lo,Y
        BRA dropped
high:   AND SoundSlot::track_mask_hi,Y
        STA SoundSlot::track_mask_hi,Y
dropped:
        PLA
        PLA
        PLA
        PLA
        RTS
