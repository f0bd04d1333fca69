// The driver's arithmetic on zero-page operands (an 8 x 8 and a 4 x 8 multiply, an 8-bit
// division) and the note of an ADPCM track.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace sound_steps;

// 0xE7FB: A = sample number, X = track 14 or 15; X and Y kept. The track's target volume,
// scaled, gives the volume index of this one trigger on the second ADPCM chip.
void snd_play_adpcm_note(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE7FB, 3) h6280_push(c, c->a); SND_NEXT(0xE7FC);               // PHA
        SND_AT(0xE7FC, 5) lda(c, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xE7FF);
        SND_JSR(0xE7FF, 0xF4DA)                                                // snd_scale_volume
        SND_AT(0xE802, 2) c->a = lsr(c, c->a); SND_NEXT(0xE803);               // LSR A
        SND_AT(0xE803, 2) c->a = lsr(c, c->a); SND_NEXT(0xE804);               // LSR A
        SND_AT(0xE804, 2) c->a = lsr(c, c->a); SND_NEXT(0xE805);               // LSR A
        SND_AT(0xE805, 2) c->a = lsr(c, c->a); SND_NEXT(0xE806);               // LSR A
        SND_AT(0xE806, 4) zp_set(c, snd_adpcm_volume_override, c->a); SND_NEXT(0xE808);
        SND_AT(0xE808, 2) lda(c, 0x01); SND_NEXT(0xE80A);                      // LDA #$01
        SND_AT(0xE80A, 4) zp_set(c, snd_adpcm_chip, c->a); SND_NEXT(0xE80C);   // STA $53
        SND_AT(0xE80C, 4) lda(c, h6280_pull(c)); SND_NEXT(0xE80D);             // PLA
        SND_AT(0xE80D, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE80E);  // CLC
        SND_AT(0xE80E, 5) adc(c, rd(c, TrackRecord::sample_offset + c->x)); SND_NEXT(0xE811);
        SND_AT(0xE811, 5) wr(c, TrackRecord::note + c->x, c->a); SND_NEXT(0xE814); // STA ,X
        SND_AT(0xE814, 3) h6280_push(c, c->x); SND_NEXT(0xE815);               // PHX
        SND_AT(0xE815, 3) h6280_push(c, c->y); SND_NEXT(0xE816);               // PHY
        SND_JSR(0xE816, 0xF62F)                                                // trigger
        SND_AT(0xE819, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xE81A);             // PLY
        SND_AT(0xE81A, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xE81B);             // PLX
        SND_AT(0xE81B, 2) lda(c, 0xFF); SND_NEXT(0xE81D);                      // LDA #$FF
        SND_AT(0xE81D, 4) zp_set(c, snd_adpcm_volume_override, c->a); SND_NEXT(0xE81F);
        SND_RETURN(0xE81F)                                                     // RTS
        default:
            return;
        }
    }
}

// 0xE82C (snd_multiply_4bit, four rounds) and 0xE834 (snd_multiply, eight rounds): shift and
// add of `snd_temp_a` x `snd_temp_b`; A = high byte, `snd_temp_c` = low byte. X and Y kept.
void snd_multiply(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE82C, 3) h6280_push(c, c->x); SND_NEXT(0xE82D);               // PHX
        SND_AT(0xE82D, 2) ldx(c, 0x04); SND_NEXT(0xE82F);                      // LDX #$04
        SND_AT(0xE82F, 4) zp_set(c, snd_temp_c, 0); SND_NEXT(0xE831);          // STZ $23
        SND_AT(0xE831, 2) c->a = 0; SND_NEXT(0xE832);                          // CLA
        SND_BRA(0xE832, 0xE83A)                                                // BRA
        SND_AT(0xE834, 3) h6280_push(c, c->x); SND_NEXT(0xE835);               // PHX
        SND_AT(0xE835, 2) ldx(c, 0x08); SND_NEXT(0xE837);                      // LDX #$08
        SND_AT(0xE837, 4) zp_set(c, snd_temp_c, 0); SND_NEXT(0xE839);          // STZ $23
        SND_AT(0xE839, 2) c->a = 0; SND_NEXT(0xE83A);                          // CLA
        SND_AT(0xE83A, 6) zp_set(c, snd_temp_a, lsr(c, zp(c, snd_temp_a))); SND_NEXT(0xE83C);
        SND_BRANCH(0xE83C, !flag(c, h6280_flag_c), 0xE841, 0xE83E)             // BCC
        SND_AT(0xE83E, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE83F);  // CLC
        SND_AT(0xE83F, 4) adc(c, zp(c, snd_temp_b)); SND_NEXT(0xE841);         // ADC $22
        SND_AT(0xE841, 2) c->a = ror(c, c->a); SND_NEXT(0xE842);               // ROR A
        SND_AT(0xE842, 6) zp_set(c, snd_temp_c, ror(c, zp(c, snd_temp_c))); SND_NEXT(0xE844);
        SND_AT(0xE844, 2) c->x = dec8(c, c->x); SND_NEXT(0xE845);              // DEX
        SND_BRANCH(0xE845, !flag(c, h6280_flag_z), 0xE83A, 0xE847)             // BNE
        SND_AT(0xE847, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xE848);             // PLX
        SND_RETURN(0xE848)                                                     // RTS
        default:
            return;
        }
    }
}

// 0xE849: `snd_temp_a` / `snd_temp_b` by restoring division: quotient in `snd_temp_a`,
// remainder in `snd_temp_c` and A; X = the current track. Divisor 0 gives 0xFF and the
// dividend.
void snd_divide(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE849, 4) zp_set(c, snd_temp_c, 0); SND_NEXT(0xE84B);          // STZ $23
        SND_AT(0xE84B, 6) zp_set(c, snd_temp_a, asl(c, zp(c, snd_temp_a))); SND_NEXT(0xE84D);
        SND_AT(0xE84D, 2) ldx(c, 0x08); SND_NEXT(0xE84F);                      // LDX #$08
        SND_AT(0xE84F, 6) zp_set(c, snd_temp_c, rol(c, zp(c, snd_temp_c))); SND_NEXT(0xE851);
        SND_AT(0xE851, 4) lda(c, zp(c, snd_temp_c)); SND_NEXT(0xE853);         // LDA $23
        SND_AT(0xE853, 4) compare(c, c->a, zp(c, snd_temp_b)); SND_NEXT(0xE855); // CMP $22
        SND_BRANCH(0xE855, !flag(c, h6280_flag_c), 0xE859, 0xE857)             // BCC
        SND_AT(0xE857, 4) sbc(c, zp(c, snd_temp_b)); SND_NEXT(0xE859);         // SBC $22
        SND_AT(0xE859, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xE85B);       // STA $23
        SND_AT(0xE85B, 6) zp_set(c, snd_temp_a, rol(c, zp(c, snd_temp_a))); SND_NEXT(0xE85D);
        SND_AT(0xE85D, 2) c->x = dec8(c, c->x); SND_NEXT(0xE85E);              // DEX
        SND_BRANCH(0xE85E, !flag(c, h6280_flag_z), 0xE84F, 0xE860)             // BNE
        SND_AT(0xE860, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xE862);  // LDX $1F
        SND_RETURN(0xE862)                                                     // RTS
        default:
            return;
        }
    }
}
