.head The sequencer pass, once per FM-timer interrupt: at most one queued request is started,
.head the tempo tick of the pass is taken (one at most, however often the divider fired), and
.head the 16 tracks are stepped. Timed tracks count their wait down by the elapsed time; ticked
.head tracks count gate and duration on a tick and glide and slide every fourth interrupt. A
.head change of the FM master level is applied to every active ticked track in one pass.

.doc 0xE5C9: registers are not kept.
.block snd_tick_tracks $E5C9
        JSR $E306
        PHP                             ; the due tick taken and cleared in one step
        SEI
        LDA snd_tick_due
        STA snd_tick_of_pass
        STZ snd_tick_due
        PLP
        LDA snd_tick_of_pass
        BEQ tracks
        JSR $FDD0
tracks: LDX #$00
track:  STX snd_current_track
        LDA TrackRecord::flags,X
        LSR A
        BCC next
        LDA TrackRecord::flags,X
        BPL ticked
        ; A timed track: wait -= elapsed time; a step when it is used up.
        SEC
        LDA TrackRecord::note_length,X
        SBC snd_elapsed_time
        STA TrackRecord::note_length,X
        LDA TrackRecord::duration,X
        SBC snd_elapsed_time+1
        STA TrackRecord::duration,X
        BCC timed_step
        ORA TrackRecord::note_length,X
        BNE next
timed_step:
        JSR $E936
        BRA next
ticked: LDA snd_tick_of_pass
        BEQ every_pass
        LDA TrackRecord::flags,X
        AND #$08
        BNE duration
        LDA TrackRecord::gate_count,X
        BEQ duration
        DEC TrackRecord::gate_count,X
        BNE duration
        JSR $EC29                       ; the gate ends: key off
        JSR $FD6E
duration:
        DEC TrackRecord::duration,X
        BNE every_pass
        LDA TrackRecord::flags,X        ; the note is over
        AND #$E7
        STA TrackRecord::flags,X
        LDA TrackRecord::gate_count,X
        BEQ step
        JSR $FD6E                       ; it sounded to its end
step:   JSR $E68C
        LDX snd_current_track
        LDA TrackRecord::flags,X
        LSR A
        BCC every_pass
        JSR $E91C
every_pass:                             ; X is the track on every path here
        LDA snd_tick_count
        AND #$03
        BNE level
        JSR $E865
        JSR $E8CF
level:  LDA snd_fm_level
        BPL next
        JSR $EA62
next:   LDX snd_current_track
        INX
        CPX #$10
        BEQ passed
        JMP track
passed: RMB7 snd_fm_level
        RTS
