.head The voice-level sequence commands: the second chip's mixer and noise, volume slide and
.head glide speeds, the ADPCM stop, play, volume, chord and bank commands, the FM chip's LFO
.head and channel controls, velocities, note reports, the time signature, the instrument, the
.head pan, and the attack and release offsets with their rate writers. Commands run with X = the
.head track and Y at their first operand, and return into the interpreter.

.doc 0xEFF7-0xF028: the mixer commands (the first pair's bits at 0xF83C + track, the second's at
.doc 0xF839 + track; enable clears the bits, disable sets them); 0xF029-0xF054 the noise period
.doc set, add and subtract; 0xF055 and 0xF05A select register 6 or 7.
.block snd_cmd_ssg_mixer_enable_1 $EFF7
        JSR $F05A
        LDA snd_carrier_table,X
        JMP clear
.org $F000
disable_1:
        JSR $F05A
        LDA snd_carrier_table,X
        JMP set
.org $F009
enable_2:
        JSR $F05A
        LDA snd_mixer_bits_2,X
clear:  EOR #$FF
        AND opn_mixer_copy
        STA opn_mixer_copy
        JMP $F538
.org $F01A
disable_2:
        JSR $F05A
        LDA snd_mixer_bits_2,X
set:    ORA opn_mixer_copy
        STA opn_mixer_copy
        JMP $F538
.org $F029
set_noise:
        JSR $F055
        LDA (snd_seq_ptr),Y
        INY
        STA opn_noise_copy
        JMP $F538
.org $F035
add_noise:
        JSR $F055
        LDA (snd_seq_ptr),Y
        INY
        CLC
        ADC opn_noise_copy
        STA opn_noise_copy
        JMP $F538
.org $F045
sub_noise:
        JSR $F055
        LDA opn_noise_copy
        SEC
        SBC (snd_seq_ptr),Y
        INY
        STA opn_noise_copy
        JMP $F538
.org $F055
select_noise:
        LDA #$06
        JMP $F537
.org $F05A
select_mixer:
        LDA #$07
        JMP $F537

.doc 0xF05F (snd_cmd_set_volume_slide) and 0xF06C (snd_cmd_set_glide): 0 turns it off, any other
.doc operand b is stored as b XOR 0xFF (bit 7 on for 1-0x7F, step 0x7F - b).
.block snd_cmd_set_volume_slide $F05F
        LDA (snd_seq_ptr),Y
        INY
        CMP #$00
        BEQ slide
        EOR #$FF
slide:  STA TrackRecord::slide,X
        RTS
.org $F06C
glide_cmd:
        LDA (snd_seq_ptr),Y
        INY
        CMP #$00
        BEQ glide
        EOR #$FF
glide:  STA TrackRecord::glide,X
        RTS

.doc 0xF079/0xF083: every voice of the second or first ADPCM chip stopped. 0xF08B/0xF09E: the operand
.doc sample played on that chip. 0xF0AF: the volume index of the next played sample.
.block snd_cmd_stop_adpcm_2 $F079
        LDA #$01
        STA snd_adpcm_chip
        LDA #$78
        JSR $F7A4
        RTS
.org $F083
stop_1: STZ snd_adpcm_chip
        LDA #$78
        JSR $F7A4
        RTS
.org $F08B
play_2: LDA #$01
        STA snd_adpcm_chip
        LDA (snd_seq_ptr),Y
        INY
        PHX
        PHY
        JSR $F62F
        PLY
        PLX
        LDA #$FF
        STA snd_adpcm_volume_override
        RTS
.org $F09E
play_1: STZ snd_adpcm_chip
        LDA (snd_seq_ptr),Y
        INY
        PHX
        PHY
        JSR $F62F
        PLY
        PLX
        LDA #$FF
        STA snd_adpcm_volume_override
        RTS
.org $F0AF
adpcm_volume:
        LDA (snd_seq_ptr),Y
        INY
        STA snd_adpcm_volume_override
        RTS

.doc 0xF0B5/0xF0D8: PMS or AMS merged into the channel's register 0x38 copy and written without
.doc the sync flag. 0xF0F7-0xF13A: LFO depths, rate and waveform. 0xF13B/0xF144: the LFO-sync flag.
.block snd_cmd_set_fm_pms $F0B5
        LDA (snd_seq_ptr),Y
        INY
        AND #$07
        ASL A
        ASL A
        ASL A
        ASL A
        STA snd_temp_a
        LDA fm_lfo_sens,X
        AND #$87
        ORA snd_temp_a
        STA fm_lfo_sens,X
        PHA
        TXA
        ORA #$38
        JSR $F539
        PLA
        AND #$7F
        JSR $F548
        RTS
.org $F0D8
ams:    LDA (snd_seq_ptr),Y
        INY
        AND #$07
        STA snd_temp_a
        LDA fm_lfo_sens,X
        AND #$F0
        ORA snd_temp_a
        STA fm_lfo_sens,X
        PHA
        TXA
        ORA #$38
        JSR $F539
        PLA
        AND #$7F
        JSR $F548
        RTS
.org $F0F7
pmd:    LDA #$19
        JSR $F539
        LDA (snd_seq_ptr),Y
        INY
        ORA #$80
        JSR $F548
        RTS
.org $F105
amd:    LDA #$19
        JSR $F539
        LDA (snd_seq_ptr),Y
        INY
        AND #$7F
        JSR $F548
        RTS
.org $F113
rate:   LDA (snd_seq_ptr),Y
        INY
        PHA
        LDA #$18
        JSR $F539
        PLA
        JSR $F548
        RTS
.org $F121
wave:   LDA (snd_seq_ptr),Y
        INY
        PHA
        LDA #$1B
        JSR $F539
        PLA
        AND #$03
        STA snd_temp_a
        LDA snd_fm_reg1b
        AND #$C0
        ORA snd_temp_a
        JSR $F548
        RTS
.org $F13B
sync_on:
        LDA fm_lfo_sens,X
        ORA #$80
        STA fm_lfo_sens,X
        RTS
.org $F144
sync_off:
        LDA fm_lfo_sens,X
        AND #$7F
        STA fm_lfo_sens,X
        RTS

.doc 0xF14D (snd_cmd_adpcm_chord): on the ADPCM tracks the next note continues the step.
.block snd_cmd_adpcm_chord $F14D
        CPX #$0E
        BCC done
        LDA #$01
        STA snd_chord_flag
done:   RTS

.doc 0xF156-0xF176: nine fixed velocities, on into 0xF17D. 0xF17A (snd_cmd_set_velocity): the
.doc velocity, the operator level offsets computed again and the levels rewritten.
.block snd_cmd_set_velocity_10 $F156
        LDA #$10
        BRA velocity
        LDA #$30
        BRA velocity
        LDA #$50
        BRA velocity
        LDA #$70
        BRA velocity
        LDA #$80
        BRA velocity
        LDA #$90
        BRA velocity
        LDA #$B0
        BRA velocity
        LDA #$D0
        BRA velocity
        LDA #$F0
        BRA velocity
.org $F17A
set_velocity:
        LDA (snd_seq_ptr),Y
        INY
.org $F17D
velocity:
        STA TrackRecord::velocity,X
        CPX #$08
        BCS not_fm
        JSR $F41F
        LDA TrackRecord::current_volume,X
        JSR $F4DA
        STA snd_temp_a
        JMP $EA6E
not_fm: CPX #$0B
        BCS done
        JSR $F472
        LDA TrackRecord::current_volume,X
        JSR $F4DA
        STA snd_temp_a
        JMP $EABB
done:   RTS

.doc 0xF1A5 (snd_cmd_set_report_offset): the track's report value, reported (0x20 + track) on
.doc queue 2. 0xF1B2 (snd_cmd_set_time_signature).
.block snd_cmd_set_report_offset $F1A5
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::report_value,X
        TXA
        ORA #$20
        JSR $FE3F
        RTS
.org $F1B2
time_signature:
        LDA (snd_seq_ptr),Y
        INY
        STA snd_time_signature
        RTS

.doc 0xF1B8: the instrument number stored and reported (the bare track), its voice loaded by the
.doc bank-6 library into the track's channel with interrupts masked and bank 6 at 0x4000, then
.doc the level offsets, the volume and the attack and release rates written again.
.block snd_cmd_set_instrument $F1B8
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::instrument,X
        STY snd_saved_y
        CPX #$08
        BCS second_chip
        TXA
        JSR $FE3F
        STX snd_lib_channel
        LDA #$48
        STA snd_lib_copy_ptrs
        LDA #$40
        STA snd_lib_copy_ptrs+2
        LDA #$50
        STA snd_lib_copy_ptrs+4
        LDA #$88
        STA snd_lib_copy_ptrs+6
        LDA #$E8
        STA snd_lib_copy_ptrs+8
        LDA #$18
        STA snd_lib_copy_ptrs+10
        LDA #$24
        STA snd_lib_copy_ptrs+1
        STA snd_lib_copy_ptrs+3
        STA snd_lib_copy_ptrs+5
        STA snd_lib_copy_ptrs+7
        STA snd_lib_copy_ptrs+9
        LDA #$25
        STA snd_lib_copy_ptrs+11
        PHX
        PHP
        SEI
        TMA #$04
        PHA
        LDA snd_loader_bank
        TAM #$04
        LDA TrackRecord::instrument,X
        JSR $4203
        PLA
        TAM #$04
        PLP
        PLX
        LDY snd_saved_y
        JSR $F41F
        LDA TrackRecord::current_volume,X
        JSR $F4DA
        STA snd_temp_a
        JSR $EA6E
        JSR $F32E
        JMP $F363
second_chip:
        TXA
        AND #$07
        STA snd_lib_channel
        TXA
        JSR $FE3F
        LDA #$2D
        STA snd_lib_copy_ptrs
        LDA #$2A
        STA snd_lib_copy_ptrs+2
        LDA #$30
        STA snd_lib_copy_ptrs+4
        LDA #$78
        STA snd_lib_copy_ptrs+6
        LDA #$D8
        STA snd_lib_copy_ptrs+8
        LDA #$08
        STA snd_lib_copy_ptrs+10
        LDA #$24
        STA snd_lib_copy_ptrs+1
        STA snd_lib_copy_ptrs+3
        STA snd_lib_copy_ptrs+5
        STA snd_lib_copy_ptrs+7
        STA snd_lib_copy_ptrs+9
        LDA #$25
        STA snd_lib_copy_ptrs+11
        PHX
        PHP
        SEI
        TMA #$04
        PHA
        LDA snd_loader_bank
        TAM #$04
        LDA TrackRecord::instrument,X
        JSR $4200
        PLA
        TAM #$04
        PLP
        PLX
        LDY snd_saved_y
        JSR $F472
        LDA TrackRecord::current_volume,X
        JSR $F4DA
        STA snd_temp_a
        JSR $EABB
        JSR $F398
        JMP $F3CC

.doc 0xF2A5 (snd_cmd_set_fm_pan), on into 0xF2A8 (snd_set_fm_pan): A's bits 0-1 become the output
.doc enables of the FM channel's register 0x20, kept in its copy; nothing on tracks 8-15.
.block snd_cmd_set_fm_pan $F2A5
        LDA (snd_seq_ptr),Y
        INY
.org $F2A8
pan:    CPX #$08
        BCS done
        ASL A
        ASL A
        ASL A
        ASL A
        ASL A
        ASL A
        STA snd_temp_a
        LDA fm_connect,X
        AND #$3F
        ORA snd_temp_a
        STA fm_connect,X
        PHA
        TXA
        ORA #$20
        JSR $F539
        PLA
        JSR $F548
done:   RTS

.doc 0xF2CC-0xF2F6: the sample-ROM bank bits of FM register 0x1B (bit 6 the first ADPCM chip,
.doc bit 7 the second) set or cleared in the copy and written.
.block snd_cmd_adpcm_2_bank_0 $F2CC
        LDA #$1B
        JSR $F539
        LDA snd_fm_reg1b
        AND #$43
        STA snd_fm_reg1b
        JMP $F548
.org $F2DA
chip2_bank_1:
        LDA #$1B
        JSR $F539
        LDA snd_fm_reg1b
        ORA #$80
        STA snd_fm_reg1b
        JMP $F548
.org $F2E8
chip1_bank_0:
        LDA #$1B
        JSR $F539
        LDA snd_fm_reg1b
        AND #$83
        STA snd_fm_reg1b
        JMP $F548
.org $F2F6
chip1_bank_1:
        LDA #$1B
        JSR $F539
        LDA snd_fm_reg1b
        ORA #$40
        STA snd_fm_reg1b
        JMP $F548

.doc 0xF304/0xF319: the track's attack or release offset, then the rates of its voice written
.doc again (nothing more on tracks 11-15).
.block snd_cmd_set_attack_offset $F304
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::attack_offset,X
        CPX #$08
        BCC attack_fm
        CPX #$0B
        BCS attack_done
        JMP $F398
attack_fm:
        JMP $F32E
attack_done:
        RTS
.org $F319
release:
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::release_offset,X
        CPX #$08
        BCC release_fm
        CPX #$0B
        BCS release_done
        JMP $F3CC
release_fm:
        JMP $F363
release_done:
        RTS

.doc 0xF32E/0xF363: each FM operator's attack (release) rate from the voice's copy plus the track's
.doc offset, clamped, the other bits of the register kept. Y kept, X = the current track.
.block snd_write_fm_attack_rates $F32E
        LDA TrackRecord::attack_offset,X
        STA snd_temp_a
        PHY
        LDX snd_current_track
        LDY #$00
attack: TXA
        ORA #$80
        JSR $F539
        LDA fm_ks_ar,X
        AND #$E0
        STA snd_temp_b
        LDA fm_ks_ar,X
        AND #$1F
        CLC
        ADC snd_temp_a
        JSR $F400
        ORA snd_temp_b
        JSR $F548
        TXA
        CLC
        ADC #$08
        TAX
        INY
        CPY #$04
        BNE attack
        PLY
        LDX snd_current_track
        RTS
.org $F363
release_rates:
        LDA TrackRecord::release_offset,X
        STA snd_temp_a
        PHY
        LDX snd_current_track
        LDY #$00
release:
        TXA
        ORA #$E0
        JSR $F539
        LDA fm_d1l_rr,X
        AND #$F0
        STA snd_temp_b
        LDA fm_d1l_rr,X
        AND #$0F
        CLC
        ADC snd_temp_a
        JSR $F40B
        ORA snd_temp_b
        JSR $F548
        TXA
        CLC
        ADC #$08
        TAX
        INY
        CPY #$04
        BNE release
        PLY
        LDX snd_current_track
        RTS

.doc 0xF398 (attack) and 0xF3CC (release): the same for the second chip's channel of track X.
.block snd_write_opn_rates $F398
        LDA TrackRecord::attack_offset,X
        STA snd_temp_a
        PHY
        LDX snd_current_track
        LDY #$04
attack: TXA
        CLC
        ADC #$48
        JSR $F537
        LDA opn_ks_ar-8,X
        AND #$E0
        STA snd_temp_b
        LDA opn_ks_ar-8,X
        AND #$1F
        CLC
        ADC snd_temp_a
        JSR $F400
        ORA snd_temp_b
        JSR $F538
        INX
        INX
        INX
        INX
        DEY
        BNE attack
        PLY
        LDX snd_current_track
        RTS
.org $F3CC
release:
        LDA TrackRecord::release_offset,X
        STA snd_temp_a
        PHY
        LDX snd_current_track
        LDY #$04
rloop:  TXA
        CLC
        ADC #$78
        JSR $F537
        LDA opn_sl_rr-8,X
        AND #$F0
        STA snd_temp_b
        LDA opn_sl_rr-8,X
        AND #$0F
        CLC
        ADC snd_temp_a
        JSR $F40B
        ORA snd_temp_b
        JSR $F538
        INX
        INX
        INX
        INX
        DEY
        BNE rloop
        PLY
        LDX snd_current_track
        RTS

.doc 0xF400 (snd_clamp_0_31) and 0xF40B (snd_clamp_0_15), on the N flag of the sum in A.
.block snd_clamp_0_31 $F400
        BMI negative
        CMP #$20
        BCC in_range
        LDA #$1F
in_range:
        RTS
negative:
        CLA
        RTS
.org $F40B
clamp_15:
        BMI negative_15
        CMP #$10
        BCC in_range_15
        LDA #$0F
in_range_15:
        RTS
negative_15:
        CLA
        RTS
