.head The sequence commands of flow, volume and tempo, and the key on and key off of a track's
.head voice. Commands run with X = the track and Y at their first operand byte, and return into
.head the interpreter with X = the track. Loops and calls keep their return points on the
.head track's own stack (loop: pointer high, low, count; call: pointer high, low).

.doc 0xE5A0: A = an operator's level (total level plus offset, clamped), Y = its operator
.doc number, zp $23 = the voice's carrier mask; a carrier gets the level in zp $21 added, at
.doc most 0x7F.
.block snd_add_carrier_level $E5A0
        PHA
        LDA snd_operator_bit_table,Y
        AND snd_temp_c
        BEQ modulator
        PLA
        CLC
        ADC snd_temp_a
        BPL done
        LDA #$7F
        RTS
modulator:
        PLA
done:   RTS

.doc 0xEA23 (snd_cmd_rest): key off, the rest flag, and the step ends: the interpreter's return
.doc address is dropped. 0xEA31, 0xEA37, 0xEA3D: octave up, down and set, then 0xEA43
.doc (snd_clamp_octave): 0x80-0xFF become 0, 8-0x7F become 7.
.block snd_cmd_rest $EA23
        JSR $EC29
        LDA TrackRecord::flags,X
        ORA #$10
        STA TrackRecord::flags,X
        PLA
        PLA
        RTS
.org $EA31
octave_up:
        INC TrackRecord::octave,X
        JMP clamp
.org $EA37
octave_down:
        DEC TrackRecord::octave,X
        JMP clamp
.org $EA3D
set_octave:
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::octave,X
.org $EA43
clamp:  LDA TrackRecord::octave,X
        BPL positive
        STZ TrackRecord::octave,X
        RTS
positive:
        CMP #$08
        BCC in_range
        LDA #$07
        STA TrackRecord::octave,X
in_range:
        RTS

.doc 0xEA56 (snd_cmd_set_volume): the volume operand, its report on queue 2 (0x10 + track),
.doc then on into 0xEA62 (snd_update_volume): the chip levels from the current volume. The
.doc instruction at 0xEA6C, to which the scaling returns, is run by the dispatcher itself.
.block snd_cmd_set_volume $EA56
        LDA (snd_seq_ptr),Y
        INY
        JSR $EB3D
        TXA
        ORA #$10
        JSR $FE3F
.org $EA62
update: CPX #$08
        BCS second_chip
        LDA TrackRecord::current_volume,X
        JSR $F4DA
; $EA6C: STA snd_temp_a, then $EA6E

.doc 0xEA6E (snd_write_fm_volume): X = FM channel, zp $21 = level. Each operator's register
.doc 0x60 + channel + 8 x operator gets total level plus offset, clamped, and the carriers the
.doc level too. X and Y kept. Before 0xEABB, the second-chip branch of the volume update.
.block snd_write_fm_volume $EA6E
        PHX
        PHY
        LDA fm_connect,X
        AND #$07
        TAY
        LDA snd_carrier_table,Y
        STA snd_temp_c
        LDY #$00
operator:
        TXA
        ORA #$60
        JSR $F539
        LDA fm_tl,X
        CLC
        ADC fm_level_offset,X
        JSR $F416
        JSR $E5A0
        JSR $F548
        TXA
        CLC
        ADC #$08
        TAX
        INY
        CPY #$04
        BNE operator
        PLY
        PLX
fm_done:
        RTS
.org $EAAF
second_chip:
        CPX #$0B
        BCS fm_done
        LDA TrackRecord::current_volume,X
        JSR $F4DA
        STA snd_temp_a

.doc 0xEABB (snd_write_opn_volume): the same for the second chip's FM channel of track X (8-10),
.doc registers 0x40 + channel + 4 x operator. Y kept, X = the current track on return.
.block snd_write_opn_volume $EABB
        STY snd_saved_y
        LDA opn_algorithm-8,X
        AND #$07
        TAY
        LDA snd_carrier_table,Y
        STA snd_temp_c
        LDX snd_current_track
        LDY #$00
operator:
        TXA
        CLC
        ADC #$38
        JSR $F537
        LDA opn_tl-8,X
        CLC
        ADC opn_level_offset-8,X
        JSR $F416
        JSR $E5A0
        JSR $F538
        TXA
        CLC
        ADC #$04
        TAX
        INY
        CPY #$04
        BNE operator
        LDY snd_saved_y
        LDX snd_current_track
        RTS

.doc 0xEAFD: the tone channel's volume register (track X - 3) from the target volume and the
.doc second chip's master level; 0x10 (envelope mode) as it is. Both callers arrive with C set,
.doc so the register number is X - 3 without a SEC.
.block snd_write_ssg_volume $EAFD
        TXA
        SBC #$03
        JSR $F537
        LDA TrackRecord::volume,X
        CMP #$10
        BEQ write
        ASL A
        ASL A
        ASL A
        SEC
        SBC snd_chip2_level
        BPL positive
        LDA #$00
positive:
        LSR A
        LSR A
        LSR A
write:  JMP $F538

.doc 0xEB1A (snd_cmd_tie): the tie flag. 0xEB23 (snd_cmd_set_gate_ratio): the ratio and the gate
.doc length of the next notes, at least 1.
.block snd_cmd_tie $EB1A
        LDA TrackRecord::flags,X
        ORA #$08
        STA TrackRecord::flags,X
        RTS
.org $EB23
gate_ratio:
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::gate_ratio,X
        STA snd_temp_b
        LDA TrackRecord::note_length,X
        STA snd_temp_a
        JSR $E834
        CMP #$00
        BNE gate
        INC A
gate:   STA TrackRecord::gate_length,X
        RTS

.doc 0xEB3D: A = volume, X = track: the target; the current volume follows at once unless the
.doc slide is on.
.block snd_set_volume $EB3D
        STA TrackRecord::volume,X
        PHA
        LDA TrackRecord::slide,X
        BMI sliding
        STZ TrackRecord::volume_frac,X
        PLA
        STA TrackRecord::current_volume,X
        RTS
sliding:
        PLA
        RTS

.doc 0xEB59 (snd_cmd_load_opn_voice): the voice record address; on the second chip's tracks the
.doc voice is loaded on channel track & 7 and the operator levels written again without the
.doc track volume. 0xEB7A (snd_cmd_set_tempo): the base tempo, reported (0x30), and the step.
.block snd_cmd_load_opn_voice $EB59
        LDA (snd_seq_ptr),Y
        STA snd_voice_ptr
        INY
        LDA (snd_seq_ptr),Y
        STA snd_voice_ptr+1
        INY
        STY snd_saved_y
        CPX #$08
        BCC done
        TXA
        AND #$07
        STA snd_voice_channel
        JSR $F557
        LDY snd_saved_y
        STZ snd_temp_a
        JMP $EABB
done:   RTS
.org $EB7A
set_tempo:
        LDA (snd_seq_ptr),Y
        STA snd_base_tempo
        INY
        LDA (snd_seq_ptr),Y
        STA snd_base_tempo+1
        INY
        LDA #$30
        PHX
        JSR $FE1C
        PLX
        JMP $E2A8

.doc 0xEB8E (snd_cmd_jump): reading goes on at the operand address. 0xEB9D (snd_cmd_loop_start):
.doc the count and the point after it pushed. 0xEBC0 (snd_cmd_loop_end): the body again while
.doc the count lasts, else the entry popped. 0xEBE8 (snd_cmd_call) and 0xEC13 (snd_cmd_return).
.block snd_cmd_jump $EB8E
        LDA (snd_seq_ptr),Y
        TAX
        INY
        LDA (snd_seq_ptr),Y
        STA snd_seq_ptr+1
        STX snd_seq_ptr
        LDY #$00
        LDX snd_current_track
        RTS
.org $EB9D
loop_start:
        LDA (snd_seq_ptr),Y
        INY
        PHA
        JSR $E6FE
        LDY TrackRecord::stack_depth,X
        TYA
        CLC
        ADC #$03
        STA TrackRecord::stack_depth,X
        LDA snd_seq_ptr+1
        STA (snd_track_stack_ptr),Y
        INY
        LDA snd_seq_ptr
        STA (snd_track_stack_ptr),Y
        INY
        PLA
        STA (snd_track_stack_ptr),Y
        LDY #$00
        RTS
.org $EBC0
loop_end:
        STY snd_saved_y
        LDY TrackRecord::stack_depth,X
        DEY
        LDA (snd_track_stack_ptr),Y
        DEC A
        BEQ popped
        STA (snd_track_stack_ptr),Y
        DEY
        LDA (snd_track_stack_ptr),Y
        STA snd_seq_ptr
        DEY
        LDA (snd_track_stack_ptr),Y
        STA snd_seq_ptr+1
        LDY #$00
        RTS
popped: LDA TrackRecord::stack_depth,X
        SEC
        SBC #$03
        STA TrackRecord::stack_depth,X
        LDY snd_saved_y
        RTS
.org $EBE8
call:   LDA (snd_seq_ptr),Y
        PHA
        INY
        LDA (snd_seq_ptr),Y
        PHA
        INY
        JSR $E6FE
        LDY TrackRecord::stack_depth,X
        TYA
        CLC
        ADC #$02
        STA TrackRecord::stack_depth,X
        LDA snd_seq_ptr+1
        STA (snd_track_stack_ptr),Y
        INY
        LDA snd_seq_ptr
        STA (snd_track_stack_ptr),Y
        PLA
        STA snd_seq_ptr+1
        PLA
        STA snd_seq_ptr
        LDY #$00
        RTS
.org $EC13
return: LDY TrackRecord::stack_depth,X
        DEY
        LDA (snd_track_stack_ptr),Y
        STA snd_seq_ptr
        DEY
        LDA (snd_track_stack_ptr),Y
        STA snd_seq_ptr+1
        TYA
        STA TrackRecord::stack_depth,X
        LDY #$00
        RTS

.doc 0xEC29 (snd_key_off): X = track, kept. 0xEC51 (snd_key_on): returns with X = the current
.doc track; on FM channels with the LFO-sync flag the LFO is reset after the key on.
.block snd_key_off $EC29
        CPX #$08
        BCS not_fm
        LDA #$08
        JSR $F539
        TXA
        JMP $F548
not_fm: CPX #$0B
        BCS tone
        LDA #$28
        JSR $F537
        TXA
        AND #$03
        JMP $F538
tone:   TXA
        SEC
        SBC #$03
        JSR $F537
        LDA #$00
        JMP $F538
.org $EC51
key_on: CPX #$08
        BCS on_not_fm
        LDA #$08
        JSR $F539
        LDA fm_key_mask,X
        ASL A
        ASL A
        ASL A
        ORA snd_current_track
        JSR $F548
        LDA fm_lfo_sens,X
        BPL on_done
        LDA #$01
        JSR $F539
        LDA #$02
        JSR $F548
        LDA #$00
        JMP $F548
on_not_fm:
        CPX #$0B
        BCS on_tone
        LDA #$28
        JSR $F537
        LDA opn_key_mask-8,X
        ASL A
        ASL A
        ASL A
        ASL A
        ORA snd_current_track
        AND #$F3
        JMP $F538
on_tone:
        JSR $EAFD
        LDX snd_current_track
on_done:
        RTS
