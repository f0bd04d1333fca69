// The level helpers of the volume writers: the clamp of an operator's total level plus its
// offset, and the master level added to a track's volume.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/levels.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $F416 (snd_clamp_level): on the N and V flags of the ADC that made A: a negative sum
// becomes 0, a signed overflow 0x7F, anything else stays.
void snd_clamp_level(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_BRANCH(0xF416, !flag(c, h6280_flag_n), 0xF41E, 0xF418) // BPL done
        SND_AT(0xF418, 2) lda(c, 0x00); SND_NEXT(0xF41A); // LDA #$00
        SND_BRANCH(0xF41A, !flag(c, h6280_flag_v), 0xF41E, 0xF41C) // BVC done
        SND_AT(0xF41C, 2) lda(c, 0x7F); SND_NEXT(0xF41E); // LDA #$7F
        SND_RETURN(0xF41E) // RTS
        default:
            return;
        }
    }
}

// $F4DA (snd_scale_volume): A = volume, X = track. FM tracks add the FM master level,
// second-chip tracks the second chip's (a sum with bit 7 set becomes 0x7F); the ADPCM
// tracks add the first ADPCM attenuation times 16, unlimited. zp $26 keeps the volume.
void snd_scale_volume(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF4DA, 4) zp_set(c, snd_work_level, c->a); SND_NEXT(0xF4DC); // STA snd_work_level
        SND_AT(0xF4DC, 2) compare(c, c->x, 0x0E); SND_NEXT(0xF4DE); // CPX #$0E
        SND_BRANCH(0xF4DE, flag(c, h6280_flag_c), 0xF4F4, 0xF4E0) // BCS adpcm
        SND_AT(0xF4E0, 2) compare(c, c->x, 0x08); SND_NEXT(0xF4E2); // CPX #$08
        SND_BRANCH(0xF4E2, flag(c, h6280_flag_c), 0xF4E8, 0xF4E4) // BCS second_chip
        SND_AT(0xF4E4, 4) lda(c, zp(c, snd_fm_level)); SND_NEXT(0xF4E6); // LDA snd_fm_level
        SND_BRA(0xF4E6, 0xF4EA) // BRA add
        SND_AT(0xF4E8, 4) lda(c, zp(c, snd_chip2_level)); SND_NEXT(0xF4EA); // LDA snd_chip2_level
        SND_AT(0xF4EA, 2) and_a(c, 0x7F); SND_NEXT(0xF4EC); // AND #$7F
        SND_AT(0xF4EC, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF4ED); // CLC
        SND_AT(0xF4ED, 4) adc(c, zp(c, snd_work_level)); SND_NEXT(0xF4EF); // ADC snd_work_level
        SND_BRANCH(0xF4EF, !flag(c, h6280_flag_n), 0xF4FD, 0xF4F1) // BPL done
        SND_AT(0xF4F1, 2) lda(c, 0x7F); SND_NEXT(0xF4F3); // LDA #$7F
        SND_RETURN(0xF4F3) // RTS
        SND_AT(0xF4F4, 4) lda(c, zp(c, snd_adpcm1_atten)); SND_NEXT(0xF4F6); // LDA snd_adpcm1_atten
        SND_AT(0xF4F6, 2) c->a = asl(c, c->a); SND_NEXT(0xF4F7); // ASL A
        SND_AT(0xF4F7, 2) c->a = asl(c, c->a); SND_NEXT(0xF4F8); // ASL A
        SND_AT(0xF4F8, 2) c->a = asl(c, c->a); SND_NEXT(0xF4F9); // ASL A
        SND_AT(0xF4F9, 2) c->a = asl(c, c->a); SND_NEXT(0xF4FA); // ASL A
        SND_AT(0xF4FA, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF4FB); // CLC
        SND_AT(0xF4FB, 4) adc(c, zp(c, snd_work_level)); SND_NEXT(0xF4FD); // ADC snd_work_level
        SND_RETURN(0xF4FD) // RTS
        default:
            return;
        }
    }
}
