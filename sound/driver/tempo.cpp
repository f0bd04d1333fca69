// The tempo divider: each timer interrupt takes the tempo step off a counter of 1,250; when
// the counter reaches zero or passes below it a tempo tick is due and 1,250 is added back.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace sound_steps;

// 0xE667: runs with interrupts disabled, from the FM-timer and internal-timer interrupts.
void snd_tempo_divider(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE667, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xE668);   // SEC
        SND_AT(0xE668, 4) lda(c, zp(c, snd_tempo_counter)); SND_NEXT(0xE66A);  // LDA $04
        SND_AT(0xE66A, 4) sbc(c, zp(c, snd_tempo_step)); SND_NEXT(0xE66C);     // SBC $06
        SND_AT(0xE66C, 4) zp_set(c, snd_tempo_counter, c->a); SND_NEXT(0xE66E); // STA $04
        SND_AT(0xE66E, 4) lda(c, zp(c, snd_tempo_counter + 1)); SND_NEXT(0xE670); // LDA $05
        SND_AT(0xE670, 4) sbc(c, zp(c, snd_tempo_step + 1)); SND_NEXT(0xE672); // SBC $07
        SND_AT(0xE672, 4) zp_set(c, snd_tempo_counter + 1, c->a); SND_NEXT(0xE674); // STA $05
        SND_BRANCH(0xE674, !flag(c, h6280_flag_c), 0xE67A, 0xE676)             // BCC fire
        SND_AT(0xE676, 4) ora(c, zp(c, snd_tempo_counter)); SND_NEXT(0xE678);  // ORA $04
        SND_BRANCH(0xE678, !flag(c, h6280_flag_z), 0xE68B, 0xE67A)             // BNE done
        SND_AT(0xE67A, 2) lda(c, 0xFF); SND_NEXT(0xE67C);                      // LDA #$FF
        SND_AT(0xE67C, 4) zp_set(c, snd_tick_due, c->a); SND_NEXT(0xE67E);     // STA $1A
        SND_AT(0xE67E, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE67F);  // CLC
        SND_AT(0xE67F, 4) lda(c, zp(c, snd_tempo_counter)); SND_NEXT(0xE681);  // LDA $04
        SND_AT(0xE681, 2) adc(c, 0xE2); SND_NEXT(0xE683);                      // ADC #$E2
        SND_AT(0xE683, 4) zp_set(c, snd_tempo_counter, c->a); SND_NEXT(0xE685); // STA $04
        SND_AT(0xE685, 4) lda(c, zp(c, snd_tempo_counter + 1)); SND_NEXT(0xE687); // LDA $05
        SND_AT(0xE687, 2) adc(c, 0x04); SND_NEXT(0xE689);                      // ADC #$04
        SND_AT(0xE689, 4) zp_set(c, snd_tempo_counter + 1, c->a); SND_NEXT(0xE68B); // STA $05
        SND_RETURN(0xE68B)                                                     // RTS
        default:
            return;
        }
    }
}
