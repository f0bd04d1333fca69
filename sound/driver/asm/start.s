.head The sound start: the oldest queued request is taken once per sequencer pass. Request 0x00
.head restarts the driver, 0x7C-0x7F are the tone-test requests of the second chip, every other
.head number up to the highest sound starts that sound: its header decides which tracks it takes,
.head the override bitmap whether it may replace the sounds that hold them, and the highest free
.head slot becomes its own. The same stretch holds the override rule and the stop of a replaced
.head sound's tracks.

.doc 0xE306: takes at most one request from the FIFO.
.block snd_start_next_request $E306
        PHP                             ; the oldest entry and the count in one step
        SEI
        LDA snd_request_count
        BNE take
        PLP
        RTS
take:   SEC
        LDA snd_request_write
        SBC snd_request_count
        AND #$0F
        TAX
        DEC snd_request_count
        PLP
        LDA snd_request_fifo,X
        BNE not_restart
        JMP $E000                       ; request 0x00: the driver starts again
not_restart:
        CMP #$7C
        BCC a_sound
        JMP $E4E9                       ; the tone-test requests
a_sound:
        CMP snd_sound_table             ; above the highest sound: dropped
        BEQ known
        BCC known
        RTS
known:  STA snd_temp_a
        ASL A
        TAY
        LDA snd_sound_headers,Y
        STA snd_seq_ptr
        LDA snd_sound_headers+1,Y
        STA snd_seq_ptr+1
        LDY #$00
        LDA (snd_seq_ptr),Y
        STA snd_sound_header
        INY
        LDA (snd_seq_ptr),Y
        STA snd_sound_header+1
        INY
        LDA (snd_seq_ptr),Y
        STA snd_sound_header+2
        INY
        LDA (snd_seq_ptr),Y
        STA snd_override_ptr
        INY
        LDA (snd_seq_ptr),Y
        STA snd_override_ptr+1
        ; Slots that hold one of the new sound's tracks must allow the replacement.
        LDX #$0F
scan:   LDA SoundSlot::sound,X
        BEQ scan_next
        LDA SoundSlot::track_mask_lo,X
        AND snd_sound_header
        BNE conflict
        LDA SoundSlot::track_mask_hi,X
        AND snd_sound_header+1
        BEQ scan_next
conflict:
        JSR $E495
        CMP #$00
        BEQ unmark                      ; refused: nothing is stopped
        LDA SoundSlot::sound,X
        ORA #$80
        STA SoundSlot::sound,X
scan_next:
        DEX
        BPL scan
        ; The marked sounds are stopped, all of their tracks.
        LDX #$0F
replace:
        LDA SoundSlot::sound,X
        BPL replace_next
        STZ SoundSlot::sound,X
        LDA SoundSlot::track_mask_lo,X
        STA snd_stop_masks
        LDA SoundSlot::track_mask_hi,X
        STA snd_stop_masks+1
        JSR $E4B6
replace_next:
        DEX
        BPL replace
        ; The free slot with the highest number.
        LDX #$0F
claim:  LDA SoundSlot::sound,X
        BEQ claimed
        DEX
        BPL claim
unmark: LDX #$0F
unmark_next:
        LDA SoundSlot::sound,X
        AND #$7F
        STA SoundSlot::sound,X
        DEX
        BPL unmark_next
        RTS
claimed:
        STX snd_temp_b
        LDA snd_sound_header+2
        BEQ not_music
        JSR $FE64                       ; music: every FM operator turned down first
not_music:
        LDA snd_temp_a
        STA SoundSlot::sound,X
        LDA snd_sound_header
        STA SoundSlot::track_mask_lo,X
        LDA snd_sound_header+1
        AND #$FE
        STA SoundSlot::track_mask_hi,X
        ; The tracks, in ascending order; the header entries follow in the same order.
        STZ snd_temp_c
        LDY #$05
        LDX #$00
track:  PHX
        TXA
        AND #$07
        TAX
        LDA snd_bit_table,X
        PLX
        CPX #$08
        BCS high_mask
        AND snd_sound_header
        BRA owned
high_mask:
        AND snd_sound_header+1
owned:  BEQ track_next
        INC snd_temp_c
        LDA (snd_seq_ptr),Y
        STA TrackRecord::seq_ptr_lo,X
        INY
        LDA (snd_seq_ptr),Y
        STA TrackRecord::seq_ptr_hi,X
        INY
        LDA #$01                        ; timed: a first wait of 1
        STA TrackRecord::note_length,X
        STZ TrackRecord::duration,X
        LDA #$81
        STA TrackRecord::flags,X
        STZ TrackRecord::stack_depth,X
        LDA #$04
        STA TrackRecord::octave,X
        LDA snd_temp_b
        STA TrackRecord::slot,X
        LDA snd_sound_header+2
        LSR A
        BCC track_next
        LDA #$18                        ; ticked: length 24, one tick to the first step
        STA TrackRecord::note_length,X
        LDA #$01
        STA TrackRecord::duration,X
        STA TrackRecord::flags,X
        STA TrackRecord::gate_count,X
        LDA #$C8
        STA TrackRecord::gate_ratio,X
        STZ TrackRecord::report_value,X
        CPX #$0E
        BCC track_next
        STZ TrackRecord::sample_offset,X
track_next:
        INX
        CPX #$10
        BNE track
        LDX snd_temp_b
        LDA snd_temp_c
        STA SoundSlot::live_tracks,X
        LDA snd_sound_header+2
        BEQ started
        ; A music start: signature, beats and measures from the start, the header's table.
        LDA #$44
        STA snd_time_signature
        STZ snd_play_interrupts
        STZ snd_play_tenths
        STZ snd_play_seconds
        STZ snd_play_minutes
        STZ snd_beat_tick
        LDA #$01
        STA snd_beat
        STA snd_measure
        STZ snd_measure+1
        TYA
        JSR $FE83
        LDA #$20
        JSR $FE1C
        LDA #$30
        JSR $FE1C
        LDA #$40
        JSR $FE1C
        LDA #$50
        JSR $FE1C
        LDA #$51
        JSR $FE1C
        LDA #$60
        JSR $FE1C
        LDA #$61
        JSR $FE1C
        LDA #$70
        JSR $FE1C
started:
        LDA #$01
        STA snd_sound_started
        RTS

.doc 0xE495: X = a slot playing sound p; A non-zero when the new sound's bitmap allows
.doc replacing p (bit p - 1). X and Y kept.
.block snd_may_override $E495
        STX snd_current_track
        STY snd_saved_y
        LDA SoundSlot::sound,X
        DEC A
        PHA
        AND #$07
        TAX
        LDA snd_bit_table,X
        STA snd_temp_c
        PLA
        LSR A
        LSR A
        LSR A
        TAY
        LDA (snd_override_ptr),Y
        AND snd_temp_c
        LDX snd_current_track
        LDY snd_saved_y
        RTS

.doc 0xE4B6: every track named by the two stop masks, from 15 down, is made inactive and
.doc keyed off. X and Y kept.
.block snd_stop_tracks $E4B6
        STX snd_current_track
        STY snd_saved_y
        LDX #$0F
next:   TXA
        AND #$07
        TAY
        LDA snd_bit_table,Y
        CPX #$08
        BCS high
        AND snd_stop_masks
        BRA test
high:   AND snd_stop_masks+1
test:   BEQ skip
        STZ TrackRecord::flags,X
        JSR $EC29
skip:   DEX
        BPL next
        LDX snd_current_track
        LDY snd_saved_y
        RTS

.doc 0xE4E9: A = a tone-test request 0x7C-0x7F. 0x7C and 0x7D make the next one a period
.doc byte (coarse, then fine with the period written); 0x7E and 0x7F set the mixer.
.block snd_tone_test_request $E4E9
        STA snd_tone_test_byte
        LDX snd_tone_test_mode
        CPX #$01
        BNE mode_2
        LDA #$01
        JSR $F537
        LDA snd_tone_test_byte
        JSR $F538
        STA snd_tone_test_coarse
        STZ snd_tone_test_mode
        RTS
mode_2: CPX #$02
        BNE mode_0
        LDA #$00
        JSR $F537
        LDA snd_tone_test_byte
        JSR $F538
        STA snd_tone_test_fine
        STA snd_tone_test_period+1
        LDA snd_tone_test_coarse
        STA snd_tone_test_period
        ORA snd_tone_test_fine
        BEQ period
        LDA snd_tone_test_period+1
        BNE low_only
        DEC snd_tone_test_period
low_only:
        DEC snd_tone_test_period+1
period: LDA #$03
        JSR $F537
        LDA snd_tone_test_period
        JSR $F538
        LDA #$02
        JSR $F537
        LDA snd_tone_test_period+1
        JSR $F538
        JSR volumes_on
        STZ snd_tone_test_mode
        RTS
mode_0: CMP #$7C
        BNE not_7c
        LDA #$01
        STA snd_tone_test_mode
        RTS
not_7c: CMP #$7D
        BNE not_7d
        LDA #$02
        STA snd_tone_test_mode
        RTS
not_7d: CMP #$7E
        BNE mixer_off
        LDA #$07
        JSR $F537
        LDA #$FC
        JSR $F538
volumes_on:                             ; registers 8 and 9 := 8, 10 := 0
        LDA #$08
        JSR $F537
        JSR $F538
        LDA #$09
        JSR $F537
        LDA #$08
        JSR $F538
        BRA last_off
mixer_off:
        LDA #$07
        JSR $F537
        LDA #$FF
        JSR $F538
        LDA #$08
        JSR $F537
        LDA #$00
        JSR $F538
        LDA #$09
        JSR $F537
        LDA #$00
        JSR $F538
last_off:
        LDA #$0A
        JSR $F537
        LDA #$00
        JSR $F538
        RTS
