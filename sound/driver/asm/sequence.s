.head One step of a track's sequence: the step routines load the track's read pointer and loop
.head stack, run the byte interpreter of the track's kind and store the advanced pointer. Ticked
.head tracks read note lengths, notes and commands up to the next note; timed tracks read waits,
.head notes and commands up to the next wait or note. After a ticked step the note is keyed on
.head (unless it is a rest) and its duration and gate counts are loaded.

.doc 0xE68C (snd_step_ticked_track): X = track. 0xE6B2 (snd_interpret_ticked): the byte loop;
.doc after a command it reads on at 0xE6B4, the chord flag kept. 0xE6FE (snd_advance_sequence):
.doc the read pointer moves on by Y.
.block snd_step_ticked_track $E68C
        LDA TrackRecord::seq_ptr_lo,X
        STA snd_seq_ptr
        LDA TrackRecord::seq_ptr_hi,X
        STA snd_seq_ptr+1
        LDA snd_stack_table_lo,X
        STA snd_track_stack_ptr
        LDA snd_stack_table_hi,X
        STA snd_track_stack_ptr+1
        LDY #$00
        BSR interpret
        JSR $E6FE
        LDA snd_seq_ptr
        STA TrackRecord::seq_ptr_lo,X
        LDA snd_seq_ptr+1
        STA TrackRecord::seq_ptr_hi,X
        RTS
interpret:
        STZ snd_chord_flag
read:   LDA (snd_seq_ptr),Y
        INY
        CMP #$70
        BCS not_length
        STA TrackRecord::note_length,X  ; a note length and the gate it gives
        STA snd_temp_a
        LDA TrackRecord::gate_ratio,X
        STA snd_temp_b
        JSR $E834
        CMP #$00
        BNE gate
        INC A
gate:   STA TrackRecord::gate_length,X
        BRA interpret
not_length:
        CMP #$90
        BCC note_70
        CMP #$E0
        BCS note_e0
        SBC #$8F                        ; C clear: the command index, byte - 0x90
        JSR $E97A
        BRA read
note_70:
        SBC #$6F                        ; C clear: byte - 0x70
        BRA note
note_e0:
        SBC #$C0
note:   CPX #$0E
        BCS sample
        AND #$0F
        JMP $E70B
sample: JSR $E7FB                       ; tracks 14-15: an ADPCM sample
        LDA snd_chord_flag
        BNE interpret
        JMP $E70B                       ; A = 0: the step ends with note 0
.org $E6FE
advance:
        CLC
        TYA
        ADC snd_seq_ptr
        STA snd_seq_ptr
        LDA snd_seq_ptr+1
        ADC #$00
        STA snd_seq_ptr+1
        RTS

.doc 0xE70B (snd_set_note): A = note index, X = track; note = index + 12 x octave, then on into
.doc 0xE71F (snd_update_pitch): with the glide off the current pitch becomes the target, then on
.doc into 0xE734 (snd_write_pitch): the pitch registers of the track's voice. X and Y kept.
.block snd_set_note $E70B
        STA snd_temp_a
        LDA TrackRecord::octave,X
        ASL A
        CLC
        ADC TrackRecord::octave,X
        ASL A
        ASL A
        CLC
        ADC snd_temp_a
        STA TrackRecord::note,X
        BRA update
update: LDA TrackRecord::glide,X
        BMI write
        LDA TrackRecord::detune_fine,X
        STA TrackRecord::pitch_frac,X
        LDA TrackRecord::note,X
        CLC
        ADC TrackRecord::detune_coarse,X
        STA TrackRecord::pitch_note,X
write:  PHY
        CPX #$08
        BCS not_fm
        ; FM channel X: key code and key fraction.
        LDA TrackRecord::pitch_note,X
        JSR $E820
        PHX
        TAX
        TYA
        CLC
        ADC snd_fm_octave_adjust_table,X
        ASL A
        ASL A
        ASL A
        ASL A
        ORA snd_fm_note_code_table,X
        STA snd_work_lo
        PLX
        TXA
        ORA #$28
        JSR $F539
        LDA snd_work_lo
        JSR $F548
        TXA
        ORA #$30
        JSR $F539
        LDA TrackRecord::pitch_frac,X
        JSR $F548
        PLY
        RTS
not_fm: CPX #$0B
        BCS tone
        ; Second-chip FM channel X - 8: block and F-number.
        LDA TrackRecord::pitch_note,X
        JSR $E820
        STY snd_work_octave
        TAY
        LDA TrackRecord::detune_fine,X
        STA snd_temp_b
        LDA snd_opn_fnum_slope_table,Y
        STA snd_temp_a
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
        ASL A
        ASL A
        ASL A
        ORA snd_work_hi
        STA snd_work_hi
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
        PLY
        RTS
tone:   CPX #$0E
        BCS done
        ; Tone channel X - 11: the period of octave 1, halved for each octave above.
        LDA TrackRecord::pitch_note,X
        JSR $E820
        ASL A
        PHX
        TAX
        LDA snd_ssg_period_table,X
        STA snd_work_lo
        LDA snd_ssg_period_table+1,X
        STA snd_work_hi
        PLX
halve:  DEY
        BEQ period                      ; octave 1: the table value
        BMI silent                      ; octave 0: period 0
        LSR snd_work_hi
        ROR snd_work_lo
        BRA halve
silent: STZ snd_work_lo
        STZ snd_work_hi
period: TXA
        SEC
        SBC #$0B
        ASL A
        STA snd_temp_a
        JSR $F537
        LDA snd_work_lo
        JSR $F538
        LDA snd_temp_a
        INC A
        JSR $F537
        LDA snd_work_hi
        JSR $F538
done:   PLY
        RTS

.doc 0xE820: A = value; Y = value div 12, A = value mod 12.
.block snd_split_octave $E820
        LDY #$00
loop:   CMP #$0C
        BCC done
        SBC #$0C
        INY
        BRA loop
done:   RTS

.doc 0xE865 (snd_glide_pitch): X = track; the current pitch one glide step toward the target,
.doc ending exactly on it, and written; nothing when it is there. 0xE8BF (snd_compare_pitch):
.doc the target (zp $13 fraction, $14 note) minus the current pitch as flags.
.block snd_glide_pitch $E865
        LDA TrackRecord::note,X
        CLC
        ADC TrackRecord::detune_coarse,X
        STA snd_work_hi
        LDA TrackRecord::detune_fine,X
        STA snd_work_lo
        LDA TrackRecord::glide,X
        AND #$7F
        STA snd_temp_a
        JSR $E8BF
        BNE move
        RTS
move:   BCC down
        LDA TrackRecord::pitch_frac,X
        CLC
        ADC snd_temp_a
        STA TrackRecord::pitch_frac,X
        LDA TrackRecord::pitch_note,X
        ADC #$00
        STA TrackRecord::pitch_note,X
        JSR $E8BF
        BCS write                       ; not past the target
on_target:
        LDA snd_work_lo
        STA TrackRecord::pitch_frac,X
        LDA snd_work_hi
        STA TrackRecord::pitch_note,X
write:  JMP $E734
down:   LDA TrackRecord::pitch_frac,X
        SEC
        SBC snd_temp_a
        STA TrackRecord::pitch_frac,X
        LDA TrackRecord::pitch_note,X
        SBC #$00
        STA TrackRecord::pitch_note,X
        JSR $E8BF
        BCC write                       ; still above the target
        BRA on_target
.org $E8BF
compare:
        SEC
        LDA snd_work_lo
        SBC TrackRecord::pitch_frac,X
        STA snd_work_ext
        LDA snd_work_hi
        SBC TrackRecord::pitch_note,X
        ORA snd_work_ext                ; Z of the whole difference, C kept
        RTS

.doc 0xE8CF: X = track; the current volume one slide step toward the target volume, stopping
.doc on it, then the volume rewritten.
.block snd_slide_volume $E8CF
        LDA TrackRecord::volume,X
        CMP TrackRecord::current_volume,X
        BNE slide
        RTS
slide:  LDA TrackRecord::slide,X        ; C: the target is above
        AND #$7F
        STA snd_temp_a
        BCC below
        CLC
        ADC TrackRecord::volume_frac,X
        STA TrackRecord::volume_frac,X
        LDA TrackRecord::current_volume,X
        ADC #$00
        CMP TrackRecord::volume,X
        BCC store
        LDA TrackRecord::volume,X
        BRA store
below:  LDA TrackRecord::volume_frac,X
        SEC
        SBC snd_temp_a
        STA TrackRecord::volume_frac,X
        LDA TrackRecord::current_volume,X
        SBC #$00
        CMP TrackRecord::volume,X
        BCS store
        LDA TrackRecord::volume,X
store:  STA TrackRecord::current_volume,X
        JMP $EA62

.doc 0xE91C: X = track, after a ticked step: key on and the note-on report unless the step was
.doc a rest; the duration and gate counts of the new note.
.block snd_start_note $E91C
        LDA TrackRecord::flags,X
        AND #$10
        BNE counts
        JSR $EC51
        JSR $FD47
counts: LDA TrackRecord::note_length,X
        STA TrackRecord::duration,X
        LDA TrackRecord::gate_length,X
        STA TrackRecord::gate_count,X
        RTS

.doc 0xE936 (snd_step_timed_track): X = track. 0xE95D: the command path of 0xE963
.doc (snd_interpret_timed), the byte loop of timed tracks.
.block snd_step_timed_track $E936
        LDA TrackRecord::seq_ptr_lo,X
        STA snd_seq_ptr
        LDA TrackRecord::seq_ptr_hi,X
        STA snd_seq_ptr+1
        LDA snd_stack_table_lo,X
        STA snd_track_stack_ptr
        LDA snd_stack_table_hi,X
        STA snd_track_stack_ptr+1
        LDY #$00
        JSR interpret
        JSR $E6FE
        LDA snd_seq_ptr
        STA TrackRecord::seq_ptr_lo,X
        LDA snd_seq_ptr+1
        STA TrackRecord::seq_ptr_hi,X
        RTS
command:
        SEC
        SBC #$90
        JSR $E97A                       ; returns to the byte loop
interpret:
        LDA (snd_seq_ptr),Y
        INY
        CMP #$80
        BCS not_wait
        STA TrackRecord::duration,X     ; a wait of byte x 256
        STZ TrackRecord::note_length,X
        RTS
not_wait:
        CMP #$90
        BCS command
        SBC #$7F                        ; C clear: note byte - 0x80
        JMP $E70B
