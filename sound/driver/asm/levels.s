.head The level helpers of the volume writers: the clamp of an operator's total level plus its
.head offset, and the master level added to a track's volume.

.doc $F416 (snd_clamp_level): on the N and V flags of the ADC that made A: a negative sum
.doc becomes 0, a signed overflow 0x7F, anything else stays.
.block snd_clamp_level $F416
        BPL done
        LDA #$00
        BVC done
        LDA #$7F
done:   RTS

.doc $F4DA (snd_scale_volume): A = volume, X = track. FM tracks add the FM master level,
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
