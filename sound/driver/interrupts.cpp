// The three interrupt handlers: the latch interrupt runs the command intake; the FM chip's
// timer-B interrupt is the driver's heartbeat (time and tempo, play time, the ADPCM voices and
// the sequencer pass, the last two with interrupts enabled); the internal timer, armed only
// during a heartbeat, keeps time and tempo moving through a long pass.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace sound_steps;

// The common prologue at b: A, X and Y pushed, MPR5 and MPR6 pushed and loaded from the ROM,
// A as it came. Continues at b + 21.
#define SND_IRQ_PROLOGUE(b)                                                                        \
    SND_AT(b, 3) h6280_push(c, c->a); SND_NEXT(b + 1);                          /* PHA */          \
    SND_AT(b + 1, 3) h6280_push(c, c->x); SND_NEXT(b + 2);                      /* PHX */          \
    SND_AT(b + 2, 3) h6280_push(c, c->y); SND_NEXT(b + 3);                      /* PHY */          \
    SND_AT(b + 3, 2) ldx(c, c->a); SND_NEXT(b + 4);                             /* TAX */          \
    SND_AT(b + 4, 4) h6280_tma(c, 0x20); SND_NEXT(b + 6);                       /* TMA #$20 */     \
    SND_AT(b + 6, 3) h6280_push(c, c->a); SND_NEXT(b + 7);                      /* PHA */          \
    SND_AT(b + 7, 4) h6280_tma(c, 0x40); SND_NEXT(b + 9);                       /* TMA #$40 */     \
    SND_AT(b + 9, 3) h6280_push(c, c->a); SND_NEXT(b + 10);                     /* PHA */          \
    SND_AT(b + 10, 5) lda(c, rd(c, snd_irq_mpr_bytes)); SND_NEXT(b + 13);       /* LDA $E2D3 */    \
    SND_AT(b + 13, 5) h6280_tam(c, 0x20); SND_NEXT(b + 15);                     /* TAM #$20 */     \
    SND_AT(b + 15, 5) lda(c, rd(c, snd_irq_mpr_bytes + 1)); SND_NEXT(b + 18);   /* LDA $E2D4 */    \
    SND_AT(b + 18, 5) h6280_tam(c, 0x40); SND_NEXT(b + 20);                     /* TAM #$40 */     \
    SND_AT(b + 20, 2) lda(c, c->x); SND_NEXT(b + 21);                           /* TXA */

// The common epilogue at b: MPR0, MPR6, MPR5, Y, X and A pulled back; RTI at b + 12.
#define SND_IRQ_EPILOGUE(b)                                                                        \
    SND_AT(b, 4) lda(c, h6280_pull(c)); SND_NEXT(b + 1);                        /* PLA */          \
    SND_AT(b + 1, 5) h6280_tam(c, 0x01); SND_NEXT(b + 3);                       /* TAM #$01 */     \
    SND_AT(b + 3, 4) lda(c, h6280_pull(c)); SND_NEXT(b + 4);                    /* PLA */          \
    SND_AT(b + 4, 5) h6280_tam(c, 0x40); SND_NEXT(b + 6);                       /* TAM #$40 */     \
    SND_AT(b + 6, 4) lda(c, h6280_pull(c)); SND_NEXT(b + 7);                    /* PLA */          \
    SND_AT(b + 7, 5) h6280_tam(c, 0x20); SND_NEXT(b + 9);                       /* TAM #$20 */     \
    SND_AT(b + 9, 4) ldy(c, h6280_pull(c)); SND_NEXT(b + 10);                   /* PLY */          \
    SND_AT(b + 10, 4) ldx(c, h6280_pull(c)); SND_NEXT(b + 11);                  /* PLX */          \
    SND_AT(b + 11, 4) lda(c, h6280_pull(c)); SND_NEXT(b + 12);                  /* PLA */          \
    SND_RETURN_FROM_INTERRUPT(b + 12)                                           /* RTI */

// TMA #$01; PHA at b: MPR0 saved. Continues at b + 3.
#define SND_SAVE_MPR0(b)                                                                           \
    SND_AT(b, 4) h6280_tma(c, 0x01); SND_NEXT(b + 2);                           /* TMA #$01 */     \
    SND_AT(b + 2, 3) h6280_push(c, c->a); SND_NEXT(b + 3);                      /* PHA */

// `snd_elapsed_time` += 0xDA at b (a 16-bit add with carry). Continues at b + 13.
#define SND_ADD_ELAPSED(b)                                                                         \
    SND_AT(b, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(b + 1);             /* CLC */          \
    SND_AT(b + 1, 4) lda(c, zp(c, snd_elapsed_time)); SND_NEXT(b + 3);          /* LDA $01 */      \
    SND_AT(b + 3, 2) adc(c, 0xDA); SND_NEXT(b + 5);                             /* ADC #$DA */     \
    SND_AT(b + 5, 4) zp_set(c, snd_elapsed_time, c->a); SND_NEXT(b + 7);        /* STA $01 */      \
    SND_AT(b + 7, 4) lda(c, zp(c, snd_elapsed_time + 1)); SND_NEXT(b + 9);      /* LDA $02 */      \
    SND_AT(b + 9, 2) adc(c, 0x00); SND_NEXT(b + 11);                            /* ADC #$00 */     \
    SND_AT(b + 11, 4) zp_set(c, snd_elapsed_time + 1, c->a); SND_NEXT(b + 13);  /* STA $02 */

// LDA #v; STA abs at b: a byte to the I/O page (MPR0 = 0xFF). Continues at b + 5.
#define SND_STORE_IO(b, v, logical)                                                                \
    SND_AT(b, 2) lda(c, v); SND_NEXT(b + 2);                                    /* LDA #v */       \
    SND_AT(b + 2, 5) wr(c, logical, c->a); SND_NEXT(b + 5);                     /* STA abs */

// LDA #$FF; TAM #$01 at b: the CPU's I/O page. Continues at b + 4.
#define SND_MAP_IO(b)                                                                              \
    SND_AT(b, 2) lda(c, 0xFF); SND_NEXT(b + 2);                                 /* LDA #$FF */     \
    SND_AT(b + 2, 5) h6280_tam(c, 0x01); SND_NEXT(b + 4);                       /* TAM #$01 */

// FM register 0x14 := 0x20 (timer B flag cleared, timers stopped), then 0x0A (timer B loaded,
// its IRQ enabled) at b. Continues at b + 15.
#define SND_RELOAD_TIMER_B(b)                                                                      \
    SND_AT(b, 2) lda(c, 0x14); SND_NEXT(b + 2);                                 /* LDA #$14 */     \
    SND_JSR(b + 2, 0xF539)                                                      /* JSR $F539 */    \
    SND_AT(b + 5, 2) lda(c, 0x20); SND_NEXT(b + 7);                             /* LDA #$20 */     \
    SND_JSR(b + 7, 0xF548)                                                      /* JSR $F548 */    \
    SND_AT(b + 10, 2) lda(c, 0x0A); SND_NEXT(b + 12);                           /* LDA #$0A */     \
    SND_JSR(b + 12, 0xF548)                                                     /* JSR $F548 */

// 0xE0E8: the internal timer (4,096 cycles while a heartbeat runs): time and tempo, the play
// time until the first sound, the timer acknowledged. Interrupts stay disabled.
// 0xE138, in the same stretch: the event tail of the FM-timer interrupt, which runs only when
// `snd_event_mode` is non-zero (never: nothing writes it).
void snd_irq_internal_timer(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_IRQ_PROLOGUE(0xE0E8)
        SND_SAVE_MPR0(0xE0FD)
        SND_ADD_ELAPSED(0xE100)
        SND_ADD_ELAPSED(0xE10D)
        SND_JSR(0xE11A, 0xE667)                                                // snd_tempo_divider
        SND_AT(0xE11D, 4) lda(c, zp(c, snd_sound_started)); SND_NEXT(0xE11F);  // LDA $85
        SND_BRANCH(0xE11F, !flag(c, h6280_flag_z), 0xE124, 0xE121)             // BNE
        // snd_count_play_time
        SND_JSR(0xE121, 0xFD93)
        SND_MAP_IO(0xE124)
        SND_AT(0xE128, 5) wr(c, 0x1403, c->a); SND_NEXT(0xE12B);               // STA $1403
        SND_IRQ_EPILOGUE(0xE12B)
        // The event tail.
        SND_AT(0xE138, 4) lda(c, h6280_pull(c)); SND_NEXT(0xE139);             // PLA
        SND_AT(0xE139, 5) h6280_tam(c, 0x40); SND_NEXT(0xE13B);                // TAM #$40
        SND_AT(0xE13B, 4) lda(c, h6280_pull(c)); SND_NEXT(0xE13C);             // PLA
        SND_AT(0xE13C, 5) h6280_tam(c, 0x20); SND_NEXT(0xE13E);                // TAM #$20
        SND_SAVE_MPR0(0xE13E)
        SND_MAP_IO(0xE141)
        SND_STORE_IO(0xE145, 0xFF, 0x1402)
        SND_AT(0xE14A, 2) h6280_cli(c); SND_NEXT(0xE14B);                      // CLI
        SND_RELOAD_TIMER_B(0xE14B)
        SND_JSR(0xE15A, 0xF84C)                                                // event input
        SND_JSR(0xE15D, 0xFC68)                                                // event voices
        SND_AT(0xE160, 2) c->p |= h6280_flag_i; SND_NEXT(0xE161);              // SEI
        SND_MAP_IO(0xE161)
        SND_STORE_IO(0xE165, 0xFD, 0x1402)
        SND_AT(0xE16A, 4) lda(c, h6280_pull(c)); SND_NEXT(0xE16B);             // PLA
        SND_AT(0xE16B, 5) h6280_tam(c, 0x01); SND_NEXT(0xE16D);                // TAM #$01
        SND_AT(0xE16D, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xE16E);             // PLY
        SND_AT(0xE16E, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xE16F);             // PLX
        SND_AT(0xE16F, 4) lda(c, h6280_pull(c)); SND_NEXT(0xE170);             // PLA
        SND_RETURN_FROM_INTERRUPT(0xE170)                                      // RTI
        default:
            return;
        }
    }
}

// 0xE171: the heartbeat, about 499 times a second.
void snd_irq_fm_timer(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_IRQ_PROLOGUE(0xE171)
        SND_AT(0xE186, 4) lda(c, zp(c, snd_event_mode)); SND_NEXT(0xE188);     // LDA $63
        SND_BRANCH(0xE188, !flag(c, h6280_flag_z), 0xE138, 0xE18A)             // BNE event tail
        SND_SAVE_MPR0(0xE18A)
        // The next heartbeat one timer-B load period from now.
        SND_RELOAD_TIMER_B(0xE18D)
        // The internal timer: acknowledged, 4,096 cycles, started; IRQ2 masked.
        SND_MAP_IO(0xE19C)
        SND_AT(0xE1A0, 5) wr(c, 0x1403, c->a); SND_NEXT(0xE1A3);               // STA $1403
        SND_STORE_IO(0xE1A3, 0x03, 0x0C00)
        SND_STORE_IO(0xE1A8, 0x01, 0x0C01)
        SND_STORE_IO(0xE1AD, 0xF9, 0x1402)
        SND_ADD_ELAPSED(0xE1B2)
        SND_ADD_ELAPSED(0xE1BF)
        SND_JSR(0xE1CC, 0xE667)                                                // snd_tempo_divider
        SND_AT(0xE1CF, 4) lda(c, zp(c, snd_sound_started)); SND_NEXT(0xE1D1);  // LDA $85
        SND_BRANCH(0xE1D1, !flag(c, h6280_flag_z), 0xE1D6, 0xE1D3)             // BNE
        // snd_count_play_time
        SND_JSR(0xE1D3, 0xFD93)
        // From here the latch and internal-timer interrupts can come in.
        SND_AT(0xE1D6, 2) h6280_cli(c); SND_NEXT(0xE1D7);                      // CLI
        SND_AT(0xE1D7, 4) zp_set(c, snd_adpcm_chip, 0); SND_NEXT(0xE1D9);      // STZ $53
        SND_JSR(0xE1D9, 0xF71D)                                                // ADPCM voices
        SND_AT(0xE1DC, 6) inc_zp(c, snd_adpcm_chip); SND_NEXT(0xE1DE);         // INC $53
        SND_JSR(0xE1DE, 0xF71D)                                                // ADPCM voices
        SND_JSR(0xE1E1, 0xE5C9)                                                // snd_tick_tracks
        SND_AT(0xE1E4, 4) zp_set(c, snd_elapsed_time, 0); SND_NEXT(0xE1E6);    // STZ $01
        SND_AT(0xE1E6, 4) zp_set(c, snd_elapsed_time + 1, 0); SND_NEXT(0xE1E8); // STZ $02
        // Interrupts off; the internal timer stopped; IRQ1 and IRQ2 unmasked.
        SND_AT(0xE1E8, 2) c->p |= h6280_flag_i; SND_NEXT(0xE1E9);              // SEI
        SND_MAP_IO(0xE1E9)
        SND_AT(0xE1ED, 5) wr(c, 0x0C01, 0); SND_NEXT(0xE1F0);                  // STZ $0C01
        SND_STORE_IO(0xE1F0, 0xFC, 0x1402)
        SND_AT(0xE1F5, 6) inc_zp(c, snd_tick_count); SND_NEXT(0xE1F7);         // INC $00
        SND_IRQ_EPILOGUE(0xE1F7)
        default:
            return;
        }
    }
}

// 0xE204: a command byte in the latch. Interrupts stay disabled throughout.
void snd_irq_latch(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_IRQ_PROLOGUE(0xE204)
        SND_SAVE_MPR0(0xE219)
        SND_BSR(0xE21C, 0xE24C)                                                // the intake
        SND_IRQ_EPILOGUE(0xE21E)
        default:
            return;
        }
    }
}

// The interpreter of three-byte channel events ($F84C-$FD3E) that the event tail calls is not
// part of the driver: the tail runs only while `snd_event_mode` is non-zero, and the reset clears
// it and nothing writes it, nor the interpreter's input rings. Its two entries return at once.

// 0xF84C: the interpreter's event entry: returns at once.
void snd_process_midi_events(SoundCpu* c) { sound_steps::absent_return(c, 0xF84C); }
// 0xFC68: the interpreter's voice tick entry: returns at once.
void snd_tick_midi_voices(SoundCpu* c) { sound_steps::absent_return(c, 0xFC68); }
