// The sequencer pass, once per FM-timer interrupt: at most one queued request is started,
// the tempo tick of the pass is taken (one at most, however often the divider fired), and
// the 16 tracks are stepped. Timed tracks count their wait down by the elapsed time; ticked
// tracks count gate and duration on a tick and glide and slide every fourth interrupt. A
// change of the FM master level is applied to every active ticked track in one pass.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/tick.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $E5C9: registers are not kept.
void snd_tick_tracks(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_JSR(0xE5C9, 0xE306) // JSR $E306
        SND_AT(0xE5CC, 3) h6280_push(c, c->p | h6280_flag_b); SND_NEXT(0xE5CD); // PHP: the due tick taken and cleared in one step
        SND_AT(0xE5CD, 2) c->p |= h6280_flag_i; SND_NEXT(0xE5CE); // SEI
        SND_AT(0xE5CE, 4) lda(c, zp(c, snd_tick_due)); SND_NEXT(0xE5D0); // LDA snd_tick_due
        SND_AT(0xE5D0, 4) zp_set(c, snd_tick_of_pass, c->a); SND_NEXT(0xE5D2); // STA snd_tick_of_pass
        SND_AT(0xE5D2, 4) zp_set(c, snd_tick_due, 0); SND_NEXT(0xE5D4); // STZ snd_tick_due
        SND_AT(0xE5D4, 4) plp(c); SND_NEXT(0xE5D5); // PLP
        SND_AT(0xE5D5, 4) lda(c, zp(c, snd_tick_of_pass)); SND_NEXT(0xE5D7); // LDA snd_tick_of_pass
        SND_BRANCH(0xE5D7, flag(c, h6280_flag_z), 0xE5DC, 0xE5D9) // BEQ tracks
        SND_JSR(0xE5D9, 0xFDD0) // JSR $FDD0
        SND_AT(0xE5DC, 2) ldx(c, 0x00); SND_NEXT(0xE5DE); // LDX #$00
        SND_AT(0xE5DE, 4) zp_set(c, snd_current_track, c->x); SND_NEXT(0xE5E0); // STX snd_current_track
        SND_AT(0xE5E0, 5) lda(c, rd(c, TrackRecord::flags + c->x)); SND_NEXT(0xE5E3); // LDA TrackRecord::flags,X
        SND_AT(0xE5E3, 2) c->a = lsr(c, c->a); SND_NEXT(0xE5E4); // LSR A
        SND_BRANCH(0xE5E4, !flag(c, h6280_flag_c), 0xE659, 0xE5E6) // BCC next
        SND_AT(0xE5E6, 5) lda(c, rd(c, TrackRecord::flags + c->x)); SND_NEXT(0xE5E9); // LDA TrackRecord::flags,X
        SND_BRANCH(0xE5E9, !flag(c, h6280_flag_n), 0xE608, 0xE5EB) // BPL ticked
        // A timed track: wait -= elapsed time; a step when it is used up.
        SND_AT(0xE5EB, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xE5EC); // SEC
        SND_AT(0xE5EC, 5) lda(c, rd(c, TrackRecord::note_length + c->x)); SND_NEXT(0xE5EF); // LDA TrackRecord::note_length,X
        SND_AT(0xE5EF, 4) sbc(c, zp(c, snd_elapsed_time)); SND_NEXT(0xE5F1); // SBC snd_elapsed_time
        SND_AT(0xE5F1, 5) wr(c, TrackRecord::note_length + c->x, c->a); SND_NEXT(0xE5F4); // STA TrackRecord::note_length,X
        SND_AT(0xE5F4, 5) lda(c, rd(c, TrackRecord::duration + c->x)); SND_NEXT(0xE5F7); // LDA TrackRecord::duration,X
        SND_AT(0xE5F7, 4) sbc(c, zp(c, snd_elapsed_time + 1)); SND_NEXT(0xE5F9); // SBC snd_elapsed_time+1
        SND_AT(0xE5F9, 5) wr(c, TrackRecord::duration + c->x, c->a); SND_NEXT(0xE5FC); // STA TrackRecord::duration,X
        SND_BRANCH(0xE5FC, !flag(c, h6280_flag_c), 0xE603, 0xE5FE) // BCC timed_step
        SND_AT(0xE5FE, 5) ora(c, rd(c, TrackRecord::note_length + c->x)); SND_NEXT(0xE601); // ORA TrackRecord::note_length,X
        SND_BRANCH(0xE601, !flag(c, h6280_flag_z), 0xE659, 0xE603) // BNE next
        SND_JSR(0xE603, 0xE936) // JSR $E936
        SND_BRA(0xE606, 0xE659) // BRA next
        SND_AT(0xE608, 4) lda(c, zp(c, snd_tick_of_pass)); SND_NEXT(0xE60A); // LDA snd_tick_of_pass
        SND_BRANCH(0xE60A, flag(c, h6280_flag_z), 0xE646, 0xE60C) // BEQ every_pass
        SND_AT(0xE60C, 5) lda(c, rd(c, TrackRecord::flags + c->x)); SND_NEXT(0xE60F); // LDA TrackRecord::flags,X
        SND_AT(0xE60F, 2) and_a(c, 0x08); SND_NEXT(0xE611); // AND #$08
        SND_BRANCH(0xE611, !flag(c, h6280_flag_z), 0xE623, 0xE613) // BNE duration
        SND_AT(0xE613, 5) lda(c, rd(c, TrackRecord::gate_count + c->x)); SND_NEXT(0xE616); // LDA TrackRecord::gate_count,X
        SND_BRANCH(0xE616, flag(c, h6280_flag_z), 0xE623, 0xE618) // BEQ duration
        SND_AT(0xE618, 7) wr(c, TrackRecord::gate_count + c->x, dec8(c, rd(c, TrackRecord::gate_count + c->x))); SND_NEXT(0xE61B); // DEC TrackRecord::gate_count,X
        SND_BRANCH(0xE61B, !flag(c, h6280_flag_z), 0xE623, 0xE61D) // BNE duration
        SND_JSR(0xE61D, 0xEC29) // JSR $EC29: the gate ends: key off
        SND_JSR(0xE620, 0xFD6E) // JSR $FD6E
        SND_AT(0xE623, 7) wr(c, TrackRecord::duration + c->x, dec8(c, rd(c, TrackRecord::duration + c->x))); SND_NEXT(0xE626); // DEC TrackRecord::duration,X
        SND_BRANCH(0xE626, !flag(c, h6280_flag_z), 0xE646, 0xE628) // BNE every_pass
        SND_AT(0xE628, 5) lda(c, rd(c, TrackRecord::flags + c->x)); SND_NEXT(0xE62B); // LDA TrackRecord::flags,X: the note is over
        SND_AT(0xE62B, 2) and_a(c, 0xE7); SND_NEXT(0xE62D); // AND #$E7
        SND_AT(0xE62D, 5) wr(c, TrackRecord::flags + c->x, c->a); SND_NEXT(0xE630); // STA TrackRecord::flags,X
        SND_AT(0xE630, 5) lda(c, rd(c, TrackRecord::gate_count + c->x)); SND_NEXT(0xE633); // LDA TrackRecord::gate_count,X
        SND_BRANCH(0xE633, flag(c, h6280_flag_z), 0xE638, 0xE635) // BEQ step
        SND_JSR(0xE635, 0xFD6E) // JSR $FD6E: it sounded to its end
        SND_JSR(0xE638, 0xE68C) // JSR $E68C
        SND_AT(0xE63B, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xE63D); // LDX snd_current_track
        SND_AT(0xE63D, 5) lda(c, rd(c, TrackRecord::flags + c->x)); SND_NEXT(0xE640); // LDA TrackRecord::flags,X
        SND_AT(0xE640, 2) c->a = lsr(c, c->a); SND_NEXT(0xE641); // LSR A
        SND_BRANCH(0xE641, !flag(c, h6280_flag_c), 0xE646, 0xE643) // BCC every_pass
        SND_JSR(0xE643, 0xE91C) // JSR $E91C
        // X is the track on every path here
        SND_AT(0xE646, 4) lda(c, zp(c, snd_tick_count)); SND_NEXT(0xE648); // LDA snd_tick_count
        SND_AT(0xE648, 2) and_a(c, 0x03); SND_NEXT(0xE64A); // AND #$03
        SND_BRANCH(0xE64A, !flag(c, h6280_flag_z), 0xE652, 0xE64C) // BNE level
        SND_JSR(0xE64C, 0xE865) // JSR $E865
        SND_JSR(0xE64F, 0xE8CF) // JSR $E8CF
        SND_AT(0xE652, 4) lda(c, zp(c, snd_fm_level)); SND_NEXT(0xE654); // LDA snd_fm_level
        SND_BRANCH(0xE654, !flag(c, h6280_flag_n), 0xE659, 0xE656) // BPL next
        SND_JSR(0xE656, 0xEA62) // JSR $EA62
        SND_AT(0xE659, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xE65B); // LDX snd_current_track
        SND_AT(0xE65B, 2) c->x = inc8(c, c->x); SND_NEXT(0xE65C); // INX
        SND_AT(0xE65C, 2) compare(c, c->x, 0x10); SND_NEXT(0xE65E); // CPX #$10
        SND_BRANCH(0xE65E, flag(c, h6280_flag_z), 0xE663, 0xE660) // BEQ passed
        SND_AT(0xE660, 4) SND_NEXT(0xE5DE); // JMP track
        SND_AT(0xE663, 7) zp_set(c, snd_fm_level, static_cast<uint8_t>(zp(c, snd_fm_level) & 0x7F)); SND_NEXT(0xE665); // RMB7 snd_fm_level
        SND_RETURN(0xE665) // RTS
        default:
            return;
        }
    }
}
