.head The second chip's voice load by sequence command: a voice whose data the sequence
.head addresses directly is written to a channel of the second chip, through its register
.head routines (which return at once on this board), keeping the copies of its feedback and
.head algorithm, operator total levels and key mask. Flags bit 7 on channel 2 loads a frequency
.head per operator.

.doc 0xF557: zp $0D/$0E = the voice data, zp $1C = the channel. Y ends after the last byte read.
.block snd_load_opn_voice $F557
        JSR $F618
group:  LDA #$30                        ; X = operator group k
        STA snd_temp_b
register:
        LDA snd_voice_channel
        CLC
        ADC snd_opn_operator_offset_table,X
        STA snd_temp_a                  ; r
        CLC
        ADC snd_temp_b
        JSR $F537
        LDA snd_temp_b
        CMP #$40
        BNE not_level
        PHX
        LDX snd_temp_a
        LDA (snd_voice_ptr),Y
        STA opn_tl,X
        PLX
not_level:
        LDA (snd_voice_ptr),Y
        INY
        STA snd_temp_c
        JSR $F62E
        JSR $F538
        LDA snd_temp_b
        CLC
        ADC #$10
        STA snd_temp_b
        CMP #$A0
        BCC register
        INX
        CPX #$04
        BNE group
        LDA (snd_voice_ptr),Y           ; byte 29: key mask and frequency mode
        STA snd_temp_a
        AND #$0F
        LDX snd_voice_channel
        STA opn_key_mask,X
        INY
        LDA snd_temp_a
        BPL one_frequency
        CPX #$02
        BNE done
        LDX #$00
operator_frequency:
        LDA snd_opn_pair_register_table,X
        JSR $F537
        LDA (snd_voice_ptr),Y
        STA snd_temp_c
        INY
        LDA (snd_voice_ptr),Y
        INY
        STA snd_temp_b
        JSR $F62E                       ; A is still the high byte
        JSR $F538
        LDA snd_opn_pair_register_table,X
        SEC
        SBC #$04
        JSR $F537
        LDA snd_temp_c
        JSR $F538
        INX
        CPX #$04
        BNE operator_frequency
        LDA #$27
        JSR $F537
        LDA #$40
        JSR $F538
done:   RTS
one_frequency:
        LDA snd_voice_channel
        ORA #$A4
        JSR $F537
        LDA (snd_voice_ptr),Y
        STA snd_temp_c
        INY
        LDA (snd_voice_ptr),Y
        INY
        STA snd_temp_b
        JSR $F62E                       ; A is still the high byte
        JSR $F538
        LDA snd_voice_channel
        ORA #$A0
        JSR $F537
        LDA snd_temp_c
        JSR $F538
        LDX snd_voice_channel
        CPX #$02
        BNE done
        LDA #$27
        JSR $F537
        LDA #$00
        JMP $F538

.doc 0xF618 (snd_write_opn_feedback): byte 0 to register 0xB0 + channel and its copy; X = 0, Y = 1.
.block snd_write_opn_feedback $F618
        LDA snd_voice_channel
        CLC
        ADC #$B0
        JSR $F537
        LDX snd_voice_channel
        LDA (snd_voice_ptr)
        STA opn_algorithm,X
        LDY #$01
        JSR $F538
        CLX
        RTS
