.head The level helpers of the volume writers: the clamp of an operator's total level plus its
.head offset, and the master level added to a track's volume.

.doc 0xF416 (snd_clamp_level): on the N and V flags of the ADC that made A: a negative sum
.doc becomes 0, a signed overflow 0x7F, anything else stays.
.block snd_clamp_level $F416
        BPL done
        LDA #$00
        BVC done
        LDA #$7F
done:   RTS

.doc 0xF41F (snd_compute_fm_level_offsets): X = track 0-7; each operator's level offset from the
.doc track's velocity and the operator's sensitivity (level-scaling high nibble): below 0x80 an
.doc attenuation scaled by the room left above its total level, from 0x80 up an amplification
.doc of at most 29. X = the current track, Y kept.
.block snd_compute_fm_level_offsets $F41F
        LDA TrackRecord::velocity,X
        STA snd_work_octave
        PHY
        LDX snd_current_track
        LDY #$04
operator:
        LDA fm_level_scaling,X
        LSR A
        LSR A
        LSR A
        LSR A
        STA snd_temp_a
        LDA snd_work_octave
        BMI amplify
        LDA fm_tl,X
        EOR #$7F
        STA snd_temp_b
        JSR $E82C
        STA snd_temp_a
        LDA snd_work_octave
        EOR #$7F
        STA snd_temp_b
        JSR $E834
        BRA store
amplify:
        ASL A
        STA snd_temp_b
        JSR $E82C
        LSR A
        LSR A
        LSR A
        EOR #$FF
        INC A
store:  STA fm_level_offset,X
        TXA
        CLC
        ADC #$08
        TAX
        DEY
        BNE operator
        PLY
        LDX snd_current_track
        RTS

.doc 0xF472 (snd_compute_opn_level_offsets): the same for the second chip's channel of track X
.doc (8-10); below 0x80 the total level is taken as it is.
.block snd_compute_opn_level_offsets $F472
        LDA TrackRecord::velocity,X
        STA snd_work_octave
        PHY
        LDX snd_current_track
        LDY #$04
operator:
        LDA opn_level_scaling-8,X
        LSR A
        LSR A
        LSR A
        LSR A
        STA snd_temp_a
        LDA snd_work_octave
        BMI amplify
        LDA opn_tl-8,X
        STA snd_temp_b
        JSR $E82C
        STA snd_temp_a
        LDA snd_work_octave
        EOR #$7F
        STA snd_temp_b
        JSR $E834
        BRA store
amplify:
        ASL A
        STA snd_temp_b
        JSR $E82C
        LSR A
        LSR A
        LSR A
        EOR #$FF
        INC A
store:  STA opn_level_offset-8,X
        INX
        INX
        INX
        INX
        DEY
        BNE operator
        PLY
        LDX snd_current_track
        RTS

.doc 0xF4CA (snd_cmd_set_detune): fine, then coarse; the pitch updated at once.
.block snd_cmd_set_detune $F4CA
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::detune_fine,X
        LDA (snd_seq_ptr),Y
        INY
        STA TrackRecord::detune_coarse,X
        JSR $E71F
        RTS

.doc 0xF4DA (snd_scale_volume): A = volume, X = track. FM tracks add the FM master level,
.doc second-chip tracks the second chip's (a sum with bit 7 set becomes 0x7F); the ADPCM
.doc tracks add the first ADPCM attenuation times 16, unlimited. zp $26 keeps the volume.
.block snd_scale_volume $F4DA
        STA snd_work_level
        CPX #$0E
        BCS adpcm
        CPX #$08
        BCS second_chip
        LDA snd_fm_level
        BRA add
second_chip:
        LDA snd_chip2_level
add:    AND #$7F
        CLC
        ADC snd_work_level
        BPL done
        LDA #$7F
        RTS
adpcm:  LDA snd_adpcm1_atten
        ASL A
        ASL A
        ASL A
        ASL A
        CLC
        ADC snd_work_level
done:   RTS

.doc 0xF4FE (snd_cmd_adpcm_samples_high) and 0xF502 (snd_cmd_adpcm_samples_low): the ADPCM tracks'
.doc note offset, 0x40 or 0; nothing on tracks 0-13.
.block snd_cmd_adpcm_samples_high $F4FE
        LDA #$40
        BRA set
.org $F502
low:    CLA
set:    CPX #$0E
        BCC done
        STA TrackRecord::sample_offset,X
done:   RTS
