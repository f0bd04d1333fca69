// The sound program's reset entry: speed, stack and memory map, the whole sound RAM cleared,
// the driver's start values, the FM chip's timer B as the heartbeat, the two external
// interrupts enabled, then an idle loop that only interrupts leave.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace sound_steps;

// 0xE000, also entered by the restart request. Never returns: it ends in the idle loop at
// 0xE0E6, to which every interrupt returns.
void snd_reset(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        // Interrupts off, binary mode, high speed, the stack from $21FF down (S = 0).
        SND_AT(0xE000, 2) c->p |= h6280_flag_i; SND_NEXT(0xE001);                      // SEI
        SND_AT(0xE001, 2) c->p &= static_cast<uint8_t>(~h6280_flag_d); SND_NEXT(0xE002); // CLD
        SND_AT(0xE002, 3) c->speed = 1; SND_NEXT(0xE003);                              // CSH
        SND_AT(0xE003, 2) c->x = 0; SND_NEXT(0xE004);                                  // CLX
        SND_AT(0xE004, 2) c->s = c->x; SND_NEXT(0xE005);                               // TXS
        // MPR0 and MPR1 from the ROM (MPR1 the RAM page: zero page and stack).
        SND_AT(0xE005, 5) lda(c, rd(c, snd_mpr_bytes)); SND_NEXT(0xE008);      // LDA $E2CE
        SND_AT(0xE008, 5) h6280_tam(c, 0x01); SND_NEXT(0xE00A);                // TAM #$01
        SND_AT(0xE00A, 5) lda(c, rd(c, snd_mpr_bytes + 1)); SND_NEXT(0xE00D);  // LDA $E2CF
        SND_AT(0xE00D, 5) h6280_tam(c, 0x02); SND_NEXT(0xE00F);                // TAM #$02
        // All 8 KB cleared by copying two cleared bytes alternately over $2000-$3FFF.
        SND_AT(0xE00F, 4) zp_set(c, 0x00, 0); SND_NEXT(0xE011);                // STZ $00
        SND_AT(0xE011, 4) zp_set(c, 0x01, 0); SND_NEXT(0xE013);                // STZ $01
        SND_AT(0xE013, 17 + 6 * 0x2000) tai(c, 0x2000, 0x2000, 0x2000); SND_NEXT(0xE01A);
        // MPR2-MPR6 from the ROM (MPR2 the bank-6 code and the sound table).
        SND_AT(0xE01A, 5) lda(c, rd(c, snd_mpr_bytes + 2)); SND_NEXT(0xE01D);  // LDA $E2D0
        SND_AT(0xE01D, 5) h6280_tam(c, 0x04); SND_NEXT(0xE01F);                // TAM #$04
        SND_AT(0xE01F, 5) lda(c, rd(c, snd_mpr_bytes + 3)); SND_NEXT(0xE022);  // LDA $E2D1
        SND_AT(0xE022, 5) h6280_tam(c, 0x08); SND_NEXT(0xE024);                // TAM #$08
        SND_AT(0xE024, 5) lda(c, rd(c, snd_mpr_bytes + 4)); SND_NEXT(0xE027);  // LDA $E2D2
        SND_AT(0xE027, 5) h6280_tam(c, 0x10); SND_NEXT(0xE029);                // TAM #$10
        SND_AT(0xE029, 5) lda(c, rd(c, snd_mpr_bytes_data)); SND_NEXT(0xE02C); // LDA $E2DB
        SND_AT(0xE02C, 5) h6280_tam(c, 0x20); SND_NEXT(0xE02E);                // TAM #$20
        SND_AT(0xE02E, 5) lda(c, rd(c, snd_mpr_bytes_data + 1)); SND_NEXT(0xE031); // LDA $E2DC
        SND_AT(0xE031, 5) h6280_tam(c, 0x40); SND_NEXT(0xE033);                // TAM #$40
        SND_AT(0xE033, 4) zp_set(c, snd_zp_65, 0); SND_NEXT(0xE035);           // STZ $65
        SND_AT(0xE035, 4) zp_set(c, snd_intake_scratch, 0); SND_NEXT(0xE037);  // STZ $03
        // The second FM chip (not fitted): register 0x2D, four NOPs, register 0x21 := 0.
        SND_AT(0xE037, 2) lda(c, 0x2D); SND_NEXT(0xE039);                      // LDA #$2D
        SND_JSR(0xE039, 0xF537)                                                // JSR $F537
        SND_AT(0xE03C, 2) SND_NEXT(0xE03D);                                    // NOP
        SND_AT(0xE03D, 2) SND_NEXT(0xE03E);                                    // NOP
        SND_AT(0xE03E, 2) SND_NEXT(0xE03F);                                    // NOP
        SND_AT(0xE03F, 2) SND_NEXT(0xE040);                                    // NOP
        SND_AT(0xE040, 2) lda(c, 0x21); SND_NEXT(0xE042);                      // LDA #$21
        SND_JSR(0xE042, 0xF537)                                                // JSR $F537
        SND_AT(0xE045, 2) lda(c, 0x00); SND_NEXT(0xE047);                      // LDA #$00
        SND_JSR(0xE047, 0xF538)                                                // JSR $F538
        // Tempo step and base tempo 120.
        SND_AT(0xE04A, 2) lda(c, 0x78); SND_NEXT(0xE04C);                      // LDA #$78
        SND_AT(0xE04C, 4) zp_set(c, snd_tempo_step, c->a); SND_NEXT(0xE04E);   // STA $06
        SND_AT(0xE04E, 4) zp_set(c, snd_tempo_step + 1, 0); SND_NEXT(0xE050);  // STZ $07
        SND_AT(0xE050, 2) lda(c, 0x78); SND_NEXT(0xE052);                      // LDA #$78
        SND_AT(0xE052, 4) zp_set(c, snd_base_tempo, c->a); SND_NEXT(0xE054);   // STA $08
        SND_AT(0xE054, 4) zp_set(c, snd_base_tempo + 1, 0); SND_NEXT(0xE056);  // STZ $09
        // Levels, trim and the request FIFO cleared again.
        SND_AT(0xE056, 4) zp_set(c, snd_zp_1d, 0); SND_NEXT(0xE058);           // STZ $1D
        SND_AT(0xE058, 4) zp_set(c, snd_tempo_trim, 0); SND_NEXT(0xE05A);      // STZ $27
        SND_AT(0xE05A, 4) zp_set(c, snd_fm_level, 0); SND_NEXT(0xE05C);        // STZ $28
        SND_AT(0xE05C, 4) zp_set(c, snd_chip2_level, 0); SND_NEXT(0xE05E);     // STZ $29
        SND_AT(0xE05E, 4) zp_set(c, snd_adpcm1_atten, 0); SND_NEXT(0xE060);    // STZ $2A
        SND_AT(0xE060, 4) zp_set(c, snd_adpcm2_atten, 0); SND_NEXT(0xE062);    // STZ $2B
        SND_AT(0xE062, 4) zp_set(c, snd_request_count, 0); SND_NEXT(0xE064);   // STZ $2C
        SND_AT(0xE064, 4) zp_set(c, snd_request_write, 0); SND_NEXT(0xE066);   // STZ $2D
        SND_AT(0xE066, 2) lda(c, 0xFF); SND_NEXT(0xE068);                      // LDA #$FF
        SND_AT(0xE068, 4) zp_set(c, snd_adpcm_volume_override, c->a); SND_NEXT(0xE06A); // $61
        SND_AT(0xE06A, 2) lda(c, 0x44); SND_NEXT(0xE06C);                      // LDA #$44
        SND_AT(0xE06C, 4) zp_set(c, snd_time_signature, c->a); SND_NEXT(0xE06E); // STA $72
        // Tracks 15 down to 0.
        SND_AT(0xE06E, 2) ldx(c, 0x0F); SND_NEXT(0xE070);                      // LDX #$0F
        SND_AT(0xE070, 5) wr(c, TrackRecord::flags + c->x, 0); SND_NEXT(0xE073);       // STZ ,X
        SND_AT(0xE073, 5) wr(c, TrackRecord::stack_depth + c->x, 0); SND_NEXT(0xE076); // STZ ,X
        SND_AT(0xE076, 5) wr(c, SoundSlot::sound + c->x, 0); SND_NEXT(0xE079);         // STZ ,X
        SND_AT(0xE079, 5) wr(c, TrackRecord::attack_offset + c->x, 0); SND_NEXT(0xE07C);
        SND_AT(0xE07C, 5) wr(c, TrackRecord::release_offset + c->x, 0); SND_NEXT(0xE07F);
        SND_AT(0xE07F, 2) lda(c, 0x80); SND_NEXT(0xE081);                      // LDA #$80
        SND_AT(0xE081, 5) wr(c, TrackRecord::velocity + c->x, c->a); SND_NEXT(0xE084); // STA ,X
        SND_AT(0xE084, 2) c->x = dec8(c, c->x); SND_NEXT(0xE085);              // DEX
        SND_BRANCH(0xE085, !flag(c, h6280_flag_n), 0xE070, 0xE087)             // BPL
        // ADPCM voices free, their ages all ones.
        SND_AT(0xE087, 2) ldx(c, 0x07); SND_NEXT(0xE089);                      // LDX #$07
        SND_AT(0xE089, 2) lda(c, 0xFF); SND_NEXT(0xE08B);                      // LDA #$FF
        SND_AT(0xE08B, 4) zp_set(c, snd_adpcm_voice + c->x, c->a); SND_NEXT(0xE08D); // STA zp,X
        SND_AT(0xE08D, 4) zp_set(c, snd_adpcm_age + c->x, c->a); SND_NEXT(0xE08F);
        SND_AT(0xE08F, 4) zp_set(c, snd_adpcm_age_high + c->x, c->a); SND_NEXT(0xE091);
        SND_AT(0xE091, 2) c->x = dec8(c, c->x); SND_NEXT(0xE092);              // DEX
        SND_BRANCH(0xE092, !flag(c, h6280_flag_n), 0xE08B, 0xE094)             // BPL
        // FM LFO sensitivity copies.
        SND_AT(0xE094, 2) ldx(c, 0x07); SND_NEXT(0xE096);                      // LDX #$07
        SND_AT(0xE096, 5) wr(c, fm_lfo_sens + c->x, 0); SND_NEXT(0xE099);      // STZ $2470,X
        SND_AT(0xE099, 2) c->x = dec8(c, c->x); SND_NEXT(0xE09A);              // DEX
        SND_BRANCH(0xE09A, !flag(c, h6280_flag_n), 0xE096, 0xE09C)             // BPL
        // The second chip's mixer register 7 := 0xF8 (and its copy).
        SND_AT(0xE09C, 2) lda(c, 0x07); SND_NEXT(0xE09E);                      // LDA #$07
        SND_JSR(0xE09E, 0xF537)                                                // JSR $F537
        SND_AT(0xE0A1, 2) lda(c, 0xF8); SND_NEXT(0xE0A3);                      // LDA #$F8
        SND_AT(0xE0A3, 5) wr(c, opn_mixer_copy, c->a); SND_NEXT(0xE0A6);       // STA $2420
        SND_JSR(0xE0A6, 0xF538)                                                // JSR $F538
        // A command latched before the reset is read and dropped.
        SND_JSR(0xE0A9, 0xF50B)                                                // JSR $F50B
        SND_AT(0xE0AC, 4) zp_set(c, snd_tone_test_mode, 0); SND_NEXT(0xE0AE);  // STZ $56
        SND_AT(0xE0AE, 4) zp_set(c, snd_fm_reg1b, 0); SND_NEXT(0xE0B0);        // STZ $62
        SND_AT(0xE0B0, 2) lda(c, 0xFF); SND_NEXT(0xE0B2);                      // LDA #$FF
        SND_AT(0xE0B2, 5) wr(c, 0xF0AF, c->a); SND_NEXT(0xE0B5);               // STA $F0AF (ROM)
        // Tempo counter 1,250; elapsed time 0.
        SND_AT(0xE0B5, 2) lda(c, 0xE2); SND_NEXT(0xE0B7);                      // LDA #$E2
        SND_AT(0xE0B7, 4) zp_set(c, snd_tempo_counter, c->a); SND_NEXT(0xE0B9); // STA $04
        SND_AT(0xE0B9, 2) lda(c, 0x04); SND_NEXT(0xE0BB);                      // LDA #$04
        SND_AT(0xE0BB, 4) zp_set(c, snd_tempo_counter + 1, c->a); SND_NEXT(0xE0BD); // STA $05
        SND_AT(0xE0BD, 4) zp_set(c, snd_elapsed_time, 0); SND_NEXT(0xE0BF);    // STZ $01
        SND_AT(0xE0BF, 4) zp_set(c, snd_elapsed_time + 1, 0); SND_NEXT(0xE0C1); // STZ $02
        // Timer B: CLKB 0xF9, flags cleared and timers stopped, then loaded with its IRQ.
        SND_AT(0xE0C1, 2) lda(c, 0x12); SND_NEXT(0xE0C3);                      // LDA #$12
        SND_JSR(0xE0C3, 0xF539)                                                // JSR $F539
        SND_AT(0xE0C6, 2) lda(c, 0xF9); SND_NEXT(0xE0C8);                      // LDA #$F9
        SND_JSR(0xE0C8, 0xF548)                                                // JSR $F548
        SND_AT(0xE0CB, 2) lda(c, 0x14); SND_NEXT(0xE0CD);                      // LDA #$14
        SND_JSR(0xE0CD, 0xF539)                                                // JSR $F539
        SND_AT(0xE0D0, 2) lda(c, 0x30); SND_NEXT(0xE0D2);                      // LDA #$30
        SND_JSR(0xE0D2, 0xF548)                                                // JSR $F548
        SND_AT(0xE0D5, 2) lda(c, 0x0A); SND_NEXT(0xE0D7);                      // LDA #$0A
        SND_JSR(0xE0D7, 0xF548)                                                // JSR $F548
        // The I/O page; IRQ1 and IRQ2 unmasked, the internal timer masked.
        SND_AT(0xE0DA, 2) lda(c, 0xFF); SND_NEXT(0xE0DC);                      // LDA #$FF
        SND_AT(0xE0DC, 5) h6280_tam(c, 0x01); SND_NEXT(0xE0DE);                // TAM #$01
        SND_AT(0xE0DE, 2) lda(c, 0xFC); SND_NEXT(0xE0E0);                      // LDA #$FC
        SND_AT(0xE0E0, 5) wr(c, 0x1402, c->a); SND_NEXT(0xE0E3);               // STA $1402
        SND_AT(0xE0E3, 4) zp_set(c, snd_tick_due, 0); SND_NEXT(0xE0E5);        // STZ $1A
        SND_AT(0xE0E5, 2) h6280_cli(c); SND_NEXT(0xE0E6);                      // CLI
        case 0xE0E6:                                                           // BRA *
            c->p &= static_cast<uint8_t>(~h6280_flag_t);
            h6280_spin(c, 0xE0E6, 4);
            return;
        default:
            return;
        }
    }
}
