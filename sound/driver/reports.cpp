// The status reports and counters: note-on and note-off reports of the tracks, the play-time
// count from reset to the first sound, beats and measures from the tempo ticks, the two
// report queues (each keeps its first 255 entries and drops the rest), and two helpers of the
// sound start: silencing every FM operator and copying a music header's table.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace sound_steps;

namespace {

// The note reports (0xFD47 note-on, 0xFD6E note-off), X = track; A, X and Y kept. The track is
// reported when its report value is non-zero and its note below 0x60: the entry `kind` + t
// (0x10 note-on, 0 note-off), then the note, plus 0x60 unless the report value is 1.
void report_note(SoundCpu* c, uint16_t entry, bool note_on) {
    const uint16_t o = note_on ? 2 : 0; // the note-on entry has its ORA #$10
    const uint16_t done = entry + 34 + o;
    for (;;) {
        uint16_t pc = c->pc;
        if (pc == entry) {
            op(c, pc, 3); // PHA
            h6280_push(c, c->a);
            if (h6280_end_instruction(c, entry + 1)) return;
        } else if (pc == entry + 1) {
            op(c, pc, 3); // PHY
            h6280_push(c, c->y);
            if (h6280_end_instruction(c, entry + 2)) return;
        } else if (pc == entry + 2) {
            op(c, pc, 5); // LDA $273A,X
            lda(c, rd(c, TrackRecord::report_value + c->x));
            if (h6280_end_instruction(c, entry + 5)) return;
        } else if (pc == entry + 5) {
            bool taken = flag(c, h6280_flag_z); // BEQ done
            op(c, pc, taken ? 4 : 2);
            if (h6280_end_instruction(c, taken ? done : entry + 7)) return;
        } else if (pc == entry + 7) {
            op(c, pc, 2); // DEC A
            c->a = dec8(c, c->a);
            if (h6280_end_instruction(c, entry + 8)) return;
        } else if (pc == entry + 8) {
            bool taken = flag(c, h6280_flag_z); // BEQ (report value 1: offset 0)
            op(c, pc, taken ? 4 : 2);
            if (h6280_end_instruction(c, taken ? entry + 12 : entry + 10)) return;
        } else if (pc == entry + 10) {
            op(c, pc, 2); // LDA #$60
            lda(c, 0x60);
            if (h6280_end_instruction(c, entry + 12)) return;
        } else if (pc == entry + 12) {
            op(c, pc, 4); // STA $6D
            zp_set(c, snd_report_offset, c->a);
            if (h6280_end_instruction(c, entry + 14)) return;
        } else if (pc == entry + 14) {
            op(c, pc, 5); // LDA $2280,X
            lda(c, rd(c, TrackRecord::note + c->x));
            if (h6280_end_instruction(c, entry + 17)) return;
        } else if (pc == entry + 17) {
            op(c, pc, 2); // CMP #$60
            compare(c, c->a, 0x60);
            if (h6280_end_instruction(c, entry + 19)) return;
        } else if (pc == entry + 19) {
            bool taken = flag(c, h6280_flag_c); // BCS done
            op(c, pc, taken ? 4 : 2);
            if (h6280_end_instruction(c, taken ? done : entry + 21)) return;
        } else if (pc == entry + 21) {
            op(c, pc, 4); // ADC $6D (C clear)
            adc(c, zp(c, snd_report_offset));
            if (h6280_end_instruction(c, entry + 23)) return;
        } else if (pc == entry + 23) {
            op(c, pc, 2); // TAY
            ldy(c, c->a);
            if (h6280_end_instruction(c, entry + 24)) return;
        } else if (pc == entry + 24) {
            op(c, pc, 2); // TXA
            lda(c, c->x);
            if (h6280_end_instruction(c, entry + 25)) return;
        } else if (note_on && pc == entry + 25) {
            op(c, pc, 2); // ORA #$10
            ora(c, 0x10);
            if (h6280_end_instruction(c, entry + 27)) return;
        } else if (pc == entry + 25 + o) {
            op(c, pc, 3); // PHX
            h6280_push(c, c->x);
            if (h6280_end_instruction(c, entry + 26 + o)) return;
        } else if (pc == entry + 26 + o) {
            jsr(c, pc, 0xFE1C); // JSR snd_report_status
            return;
        } else if (pc == entry + 29 + o) {
            op(c, pc, 2); // TYA
            lda(c, c->y);
            if (h6280_end_instruction(c, entry + 30 + o)) return;
        } else if (pc == entry + 30 + o) {
            jsr(c, pc, 0xFE1C); // JSR snd_report_status
            return;
        } else if (pc == entry + 33 + o) {
            op(c, pc, 4); // PLX
            ldx(c, h6280_pull(c));
            if (h6280_end_instruction(c, done)) return;
        } else if (pc == done) {
            op(c, pc, 4); // PLY
            ldy(c, h6280_pull(c));
            if (h6280_end_instruction(c, done + 1)) return;
        } else if (pc == done + 1) {
            op(c, pc, 4); // PLA
            lda(c, h6280_pull(c));
            if (h6280_end_instruction(c, done + 2)) return;
        } else if (pc == done + 2) {
            rts(c, pc);
            return;
        } else {
            return;
        }
    }
}

} // namespace

// 0xFD47: note-on report of track X.
void snd_report_note_on(SoundCpu* c) { report_note(c, 0xFD47, true); }
// 0xFD6E: note-off report of track X.
void snd_report_note_off(SoundCpu* c) { report_note(c, 0xFD6E, false); }

// 0xFD93: one timer interrupt of play time: 50 interrupts a tenth, 10 tenths a second (reported
// 0x51 before it is counted), 60 seconds a minute (reported 0x50); minutes wrap at 99.
void snd_count_play_time(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xFD93, 6) inc_zp(c, snd_play_interrupts); SND_NEXT(0xFD95);    // INC $77
        SND_AT(0xFD95, 4) lda(c, zp(c, snd_play_interrupts)); SND_NEXT(0xFD97); // LDA $77
        SND_AT(0xFD97, 2) compare(c, c->a, 50); SND_NEXT(0xFD99);              // CMP #$32
        SND_BRANCH(0xFD99, !flag(c, h6280_flag_c), 0xFDC9, 0xFD9B)             // BCC done
        SND_AT(0xFD9B, 4) zp_set(c, snd_play_interrupts, 0); SND_NEXT(0xFD9D); // STZ $77
        SND_AT(0xFD9D, 6) inc_zp(c, snd_play_tenths); SND_NEXT(0xFD9F);        // INC $78
        SND_AT(0xFD9F, 4) lda(c, zp(c, snd_play_tenths)); SND_NEXT(0xFDA1);    // LDA $78
        SND_AT(0xFDA1, 2) compare(c, c->a, 10); SND_NEXT(0xFDA3);              // CMP #$0A
        SND_BRANCH(0xFDA3, !flag(c, h6280_flag_c), 0xFDC9, 0xFDA5)             // BCC done
        SND_AT(0xFDA5, 4) zp_set(c, snd_play_tenths, 0); SND_NEXT(0xFDA7);     // STZ $78
        SND_AT(0xFDA7, 2) lda(c, 0x51); SND_NEXT(0xFDA9);                      // LDA #$51
        SND_JSR(0xFDA9, 0xFE1C)                                                // JSR $FE1C
        SND_AT(0xFDAC, 2) c->p |= h6280_flag_d; SND_NEXT(0xFDAD);              // SED
        SND_AT(0xFDAD, 4) lda(c, zp(c, snd_play_seconds)); SND_NEXT(0xFDAF);   // LDA $79
        SND_AT(0xFDAF, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xFDB0);  // CLC
        SND_AT(0xFDB0, 2) adc(c, 0x01); SND_NEXT(0xFDB2);                      // ADC #$01
        SND_AT(0xFDB2, 4) zp_set(c, snd_play_seconds, c->a); SND_NEXT(0xFDB4); // STA $79
        SND_AT(0xFDB4, 2) set_flag(c, h6280_flag_d, false); SND_NEXT(0xFDB5);  // CLD
        SND_AT(0xFDB5, 2) compare(c, c->a, 0x60); SND_NEXT(0xFDB7);            // CMP #$60
        SND_BRANCH(0xFDB7, !flag(c, h6280_flag_z), 0xFDC9, 0xFDB9)             // BNE done
        SND_AT(0xFDB9, 4) zp_set(c, snd_play_seconds, 0); SND_NEXT(0xFDBB);    // STZ $79
        SND_AT(0xFDBB, 2) lda(c, 0x50); SND_NEXT(0xFDBD);                      // LDA #$50
        SND_JSR(0xFDBD, 0xFE1C)                                                // JSR $FE1C
        SND_AT(0xFDC0, 2) c->p |= h6280_flag_d; SND_NEXT(0xFDC1);              // SED
        SND_AT(0xFDC1, 4) lda(c, zp(c, snd_play_minutes)); SND_NEXT(0xFDC3);   // LDA $7A
        SND_AT(0xFDC3, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xFDC4);  // CLC
        SND_AT(0xFDC4, 2) adc(c, 0x01); SND_NEXT(0xFDC6);                      // ADC #$01
        SND_AT(0xFDC6, 4) zp_set(c, snd_play_minutes, c->a); SND_NEXT(0xFDC8); // STA $7A
        SND_AT(0xFDC8, 2) set_flag(c, h6280_flag_d, false); SND_NEXT(0xFDC9);  // CLD
        SND_RETURN(0xFDC9)                                                     // RTS
        default:
            return;
        }
    }
}

// 0xFDD0: one tempo tick of the beat count: a beat when the tick count equals the table's
// ticks per beat (reported 0x61), a measure after the signature's beats (reported 0x60, the
// measure counted in BCD). X kept.
void snd_count_beats(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xFDD0, 3) h6280_push(c, c->x); SND_NEXT(0xFDD1);               // PHX
        SND_AT(0xFDD1, 6) inc_zp(c, snd_beat_tick); SND_NEXT(0xFDD3);          // INC $73
        SND_AT(0xFDD3, 4) lda(c, zp(c, snd_time_signature)); SND_NEXT(0xFDD5); // LDA $72
        SND_AT(0xFDD5, 2) and_a(c, 0x0F); SND_NEXT(0xFDD7);                    // AND #$0F
        SND_AT(0xFDD7, 2) ldx(c, c->a); SND_NEXT(0xFDD8);                      // TAX
        SND_AT(0xFDD8, 5) lda(c, rd(c, snd_ticks_per_beat_table + c->x)); SND_NEXT(0xFDDB);
        SND_AT(0xFDDB, 4) compare(c, c->a, zp(c, snd_beat_tick)); SND_NEXT(0xFDDD); // CMP $73
        SND_BRANCH(0xFDDD, !flag(c, h6280_flag_z), 0xFE0A, 0xFDDF)             // BNE done
        SND_AT(0xFDDF, 4) zp_set(c, snd_beat_tick, 0); SND_NEXT(0xFDE1);       // STZ $73
        SND_AT(0xFDE1, 2) lda(c, 0x61); SND_NEXT(0xFDE3);                      // LDA #$61
        SND_JSR(0xFDE3, 0xFE1C)                                                // JSR $FE1C
        SND_AT(0xFDE6, 6) inc_zp(c, snd_beat); SND_NEXT(0xFDE8);               // INC $74
        SND_AT(0xFDE8, 4) lda(c, zp(c, snd_time_signature)); SND_NEXT(0xFDEA); // LDA $72
        SND_AT(0xFDEA, 2) c->a = lsr(c, c->a); SND_NEXT(0xFDEB);               // LSR A
        SND_AT(0xFDEB, 2) c->a = lsr(c, c->a); SND_NEXT(0xFDEC);               // LSR A
        SND_AT(0xFDEC, 2) c->a = lsr(c, c->a); SND_NEXT(0xFDED);               // LSR A
        SND_AT(0xFDED, 2) c->a = lsr(c, c->a); SND_NEXT(0xFDEE);               // LSR A
        SND_AT(0xFDEE, 4) compare(c, c->a, zp(c, snd_beat)); SND_NEXT(0xFDF0); // CMP $74
        SND_BRANCH(0xFDF0, flag(c, h6280_flag_c), 0xFE0A, 0xFDF2)              // BCS done
        SND_AT(0xFDF2, 2) lda(c, 0x01); SND_NEXT(0xFDF4);                      // LDA #$01
        SND_AT(0xFDF4, 4) zp_set(c, snd_beat, c->a); SND_NEXT(0xFDF6);         // STA $74
        SND_AT(0xFDF6, 2) lda(c, 0x60); SND_NEXT(0xFDF8);                      // LDA #$60
        SND_JSR(0xFDF8, 0xFE1C)                                                // JSR $FE1C
        SND_AT(0xFDFB, 2) c->p |= h6280_flag_d; SND_NEXT(0xFDFC);              // SED
        SND_AT(0xFDFC, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xFDFD);  // CLC
        SND_AT(0xFDFD, 4) lda(c, zp(c, snd_measure)); SND_NEXT(0xFDFF);        // LDA $75
        SND_AT(0xFDFF, 2) adc(c, 0x01); SND_NEXT(0xFE01);                      // ADC #$01
        SND_AT(0xFE01, 4) zp_set(c, snd_measure, c->a); SND_NEXT(0xFE03);      // STA $75
        SND_AT(0xFE03, 4) lda(c, zp(c, snd_measure + 1)); SND_NEXT(0xFE05);    // LDA $76
        SND_AT(0xFE05, 2) adc(c, 0x00); SND_NEXT(0xFE07);                      // ADC #$00
        SND_AT(0xFE07, 4) zp_set(c, snd_measure + 1, c->a); SND_NEXT(0xFE09);  // STA $76
        SND_AT(0xFE09, 2) set_flag(c, h6280_flag_d, false); SND_NEXT(0xFE0A);  // CLD
        SND_AT(0xFE0A, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xFE0B);             // PLX
        SND_RETURN(0xFE0B)                                                     // RTS
        default:
            return;
        }
    }
}

// 0xFE1C: puts A on status queue 1 unless it holds 255 entries; A kept, X changed. The put is
// made with interrupts disabled, so that a report of the timer interrupts lands before or
// after one of the sequencer pass, never inside it.
void snd_report_status(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xFE1C, 3) h6280_push(c, c->p | h6280_flag_b); SND_NEXT(0xFE1D); // PHP
        SND_AT(0xFE1D, 2) c->p |= h6280_flag_i; SND_NEXT(0xFE1E);              // SEI
        SND_AT(0xFE1E, 4) ldx(c, zp(c, snd_status_count_1)); SND_NEXT(0xFE20); // LDX $7F
        SND_AT(0xFE20, 2) compare(c, c->x, 0xFF); SND_NEXT(0xFE22);            // CPX #$FF
        SND_BRANCH(0xFE22, flag(c, h6280_flag_z), 0xFE2D, 0xFE24)              // BEQ full
        SND_AT(0xFE24, 6) inc_zp(c, snd_status_count_1); SND_NEXT(0xFE26);     // INC $7F
        SND_AT(0xFE26, 4) ldx(c, zp(c, snd_status_write_1)); SND_NEXT(0xFE28); // LDX $80
        SND_AT(0xFE28, 5) wr(c, snd_status_queue_1 + c->x, c->a); SND_NEXT(0xFE2B); // STA ,X
        SND_AT(0xFE2B, 6) inc_zp(c, snd_status_write_1); SND_NEXT(0xFE2D);     // INC $80
        SND_AT(0xFE2D, 4) plp(c); SND_NEXT(0xFE2E);                            // PLP
        SND_RETURN(0xFE2E)                                                     // RTS
        default:
            return;
        }
    }
}

// 0xFE3F: puts A on status queue 2 unless it holds 255 entries; A and X kept.
void snd_report_track_event(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xFE3F, 3) h6280_push(c, c->x); SND_NEXT(0xFE40);               // PHX
        SND_AT(0xFE40, 4) ldx(c, zp(c, snd_status_count_2)); SND_NEXT(0xFE42); // LDX $81
        SND_AT(0xFE42, 2) compare(c, c->x, 0xFF); SND_NEXT(0xFE44);            // CPX #$FF
        SND_BRANCH(0xFE44, flag(c, h6280_flag_z), 0xFE4F, 0xFE46)              // BEQ full
        SND_AT(0xFE46, 6) inc_zp(c, snd_status_count_2); SND_NEXT(0xFE48);     // INC $81
        SND_AT(0xFE48, 4) ldx(c, zp(c, snd_status_write_2)); SND_NEXT(0xFE4A); // LDX $82
        SND_AT(0xFE4A, 5) wr(c, snd_status_queue_2 + c->x, c->a); SND_NEXT(0xFE4D); // STA ,X
        SND_AT(0xFE4D, 6) inc_zp(c, snd_status_write_2); SND_NEXT(0xFE4F);     // INC $82
        SND_AT(0xFE4F, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xFE50);             // PLX
        SND_RETURN(0xFE50)                                                     // RTS
        default:
            return;
        }
    }
}

// 0xFE64: note-off reports of all 16 tracks, then total level 0x7F on all 32 FM operators
// (registers 0x60-0x7F). X kept.
void snd_silence_all(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xFE64, 3) h6280_push(c, c->x); SND_NEXT(0xFE65);               // PHX
        SND_AT(0xFE65, 2) ldx(c, 0x00); SND_NEXT(0xFE67);                      // LDX #$00
        SND_JSR(0xFE67, 0xFD6E)                                                // JSR $FD6E
        SND_AT(0xFE6A, 2) c->x = inc8(c, c->x); SND_NEXT(0xFE6B);              // INX
        SND_AT(0xFE6B, 2) compare(c, c->x, 0x10); SND_NEXT(0xFE6D);            // CPX #$10
        SND_BRANCH(0xFE6D, !flag(c, h6280_flag_z), 0xFE67, 0xFE6F)             // BNE
        SND_AT(0xFE6F, 2) ldx(c, 0x60); SND_NEXT(0xFE71);                      // LDX #$60
        SND_AT(0xFE71, 2) lda(c, c->x); SND_NEXT(0xFE72);                      // TXA
        SND_JSR(0xFE72, 0xF539)                                                // JSR $F539
        SND_AT(0xFE75, 2) lda(c, 0x7F); SND_NEXT(0xFE77);                      // LDA #$7F
        SND_JSR(0xFE77, 0xF548)                                                // JSR $F548
        SND_AT(0xFE7A, 2) c->x = inc8(c, c->x); SND_NEXT(0xFE7B);              // INX
        SND_AT(0xFE7B, 2) compare(c, c->x, 0x80); SND_NEXT(0xFE7D);            // CPX #$80
        SND_BRANCH(0xFE7D, !flag(c, h6280_flag_z), 0xFE71, 0xFE7F)             // BNE
        SND_AT(0xFE7F, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xFE80);             // PLX
        SND_RETURN(0xFE80)                                                     // RTS
        default:
            return;
        }
    }
}

// 0xFE83: copies the 16 bytes at `snd_seq_ptr` + A to `snd_header_table`. Y kept.
void snd_copy_header_table(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xFE83, 3) h6280_push(c, c->y); SND_NEXT(0xFE84);               // PHY
        SND_AT(0xFE84, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xFE85);  // CLC
        SND_AT(0xFE85, 4) adc(c, zp(c, snd_seq_ptr)); SND_NEXT(0xFE87);        // ADC $0B
        SND_AT(0xFE87, 4) zp_set(c, snd_copy_source, c->a); SND_NEXT(0xFE89);  // STA $68
        SND_AT(0xFE89, 4) lda(c, zp(c, snd_seq_ptr + 1)); SND_NEXT(0xFE8B);    // LDA $0C
        SND_AT(0xFE8B, 2) adc(c, 0x00); SND_NEXT(0xFE8D);                      // ADC #$00
        SND_AT(0xFE8D, 4) zp_set(c, snd_copy_source + 1, c->a); SND_NEXT(0xFE8F); // STA $69
        SND_AT(0xFE8F, 2) ldy(c, 0x0F); SND_NEXT(0xFE91);                      // LDY #$0F
        SND_AT(0xFE91, 7) lda(c, rd(c, indirect_y(c, snd_copy_source))); SND_NEXT(0xFE93);
        SND_AT(0xFE93, 5) wr(c, snd_header_table + c->y, c->a); SND_NEXT(0xFE96); // STA ,Y
        SND_AT(0xFE96, 2) c->y = dec8(c, c->y); SND_NEXT(0xFE97);              // DEY
        SND_BRANCH(0xFE97, !flag(c, h6280_flag_n), 0xFE91, 0xFE99)             // BPL
        SND_AT(0xFE99, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xFE9A);             // PLY
        SND_RETURN(0xFE9A)                                                     // RTS
        default:
            return;
        }
    }
}
