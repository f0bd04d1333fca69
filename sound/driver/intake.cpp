// The command intake: the body of the latch interrupt. A byte 0x00-0x7F is a request, queued
// in the 16-entry FIFO (a full FIFO loses its oldest entry); a byte 0x80-0xFF is a control
// applied at once: the FM and second-chip master levels, the two ADPCM attenuations and the
// tempo trim. The same stretch holds the tempo-step update.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace sound_steps;

// 0xE24C: reads the latch and queues or applies the byte; registers other than A are kept.
// 0xE2A8 (snd_update_tempo_step): tempo step := base tempo + the sign-extended trim. The sum is
// formed and stored with interrupts disabled, so that a trim command taken in between cannot
// be overwritten by a step from the old trim.
void snd_receive_command(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_JSR(0xE24C, 0xF50B)                                                // JSR $F50B
        SND_AT(0xE24F, 2) compare(c, c->a, 0x80); SND_NEXT(0xE251);            // CMP #$80
        SND_BRANCH(0xE251, flag(c, h6280_flag_c), 0xE26D, 0xE253)              // BCS control
        // A request: count it (at most 16), store it, step the write index.
        SND_AT(0xE253, 4) zp_set(c, snd_intake_scratch, c->a); SND_NEXT(0xE255); // STA $03
        SND_AT(0xE255, 4) lda(c, zp(c, snd_request_count)); SND_NEXT(0xE257);  // LDA $2C
        SND_AT(0xE257, 2) compare(c, c->a, 0x10); SND_NEXT(0xE259);            // CMP #$10
        SND_BRANCH(0xE259, flag(c, h6280_flag_z), 0xE25D, 0xE25B)              // BEQ
        SND_AT(0xE25B, 6) inc_zp(c, snd_request_count); SND_NEXT(0xE25D);      // INC $2C
        SND_AT(0xE25D, 3) h6280_push(c, c->x); SND_NEXT(0xE25E);               // PHX
        SND_AT(0xE25E, 4) ldx(c, zp(c, snd_request_write)); SND_NEXT(0xE260);  // LDX $2D
        SND_AT(0xE260, 4) lda(c, zp(c, snd_intake_scratch)); SND_NEXT(0xE262); // LDA $03
        SND_AT(0xE262, 5) wr(c, snd_request_fifo + c->x, c->a); SND_NEXT(0xE265); // STA $2410,X
        SND_AT(0xE265, 2) c->x = inc8(c, c->x); SND_NEXT(0xE266);              // INX
        SND_AT(0xE266, 2) lda(c, c->x); SND_NEXT(0xE267);                      // TXA
        SND_AT(0xE267, 2) and_a(c, 0x0F); SND_NEXT(0xE269);                    // AND #$0F
        SND_AT(0xE269, 4) zp_set(c, snd_request_write, c->a); SND_NEXT(0xE26B); // STA $2D
        SND_AT(0xE26B, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xE26C);             // PLX
        SND_RETURN(0xE26C)                                                     // RTS
        // 0x80-0x9F: FM level := ((b - 0x80) x 4) XOR 0xFF.
        SND_AT(0xE26D, 2) compare(c, c->a, 0xA0); SND_NEXT(0xE26F);            // CMP #$A0
        SND_BRANCH(0xE26F, flag(c, h6280_flag_c), 0xE27B, 0xE271)              // BCS
        SND_AT(0xE271, 2) c->p |= h6280_flag_c; SND_NEXT(0xE272);                  // SEC
        SND_AT(0xE272, 2) sbc(c, 0x80); SND_NEXT(0xE274);                         // SBC #$80
        SND_AT(0xE274, 2) c->a = asl(c, c->a); SND_NEXT(0xE275);               // ASL A
        SND_AT(0xE275, 2) c->a = asl(c, c->a); SND_NEXT(0xE276);               // ASL A
        SND_AT(0xE276, 2) eor(c, 0xFF); SND_NEXT(0xE278);                      // EOR #$FF
        SND_AT(0xE278, 4) zp_set(c, snd_fm_level, c->a); SND_NEXT(0xE27A);     // STA $28
        SND_RETURN(0xE27A)                                                     // RTS
        // 0xA0-0xBF: second-chip level, the same scale.
        SND_AT(0xE27B, 2) compare(c, c->a, 0xC0); SND_NEXT(0xE27D);            // CMP #$C0
        SND_BRANCH(0xE27D, flag(c, h6280_flag_c), 0xE289, 0xE27F)              // BCS
        SND_AT(0xE27F, 2) c->p |= h6280_flag_c; SND_NEXT(0xE280);                  // SEC
        SND_AT(0xE280, 2) sbc(c, 0xA0); SND_NEXT(0xE282);                         // SBC #$A0
        SND_AT(0xE282, 2) c->a = asl(c, c->a); SND_NEXT(0xE283);               // ASL A
        SND_AT(0xE283, 2) c->a = asl(c, c->a); SND_NEXT(0xE284);               // ASL A
        SND_AT(0xE284, 2) eor(c, 0xFF); SND_NEXT(0xE286);                      // EOR #$FF
        SND_AT(0xE286, 4) zp_set(c, snd_chip2_level, c->a); SND_NEXT(0xE288);  // STA $29
        SND_RETURN(0xE288)                                                     // RTS
        // 0xC0-0xC7: first ADPCM chip := (b - 0xC0) XOR 0x87.
        SND_AT(0xE289, 2) compare(c, c->a, 0xC8); SND_NEXT(0xE28B);            // CMP #$C8
        SND_BRANCH(0xE28B, flag(c, h6280_flag_c), 0xE295, 0xE28D)              // BCS
        SND_AT(0xE28D, 2) c->p |= h6280_flag_c; SND_NEXT(0xE28E);                  // SEC
        SND_AT(0xE28E, 2) sbc(c, 0xC0); SND_NEXT(0xE290);                         // SBC #$C0
        SND_AT(0xE290, 2) eor(c, 0x87); SND_NEXT(0xE292);                      // EOR #$87
        SND_AT(0xE292, 4) zp_set(c, snd_adpcm1_atten, c->a); SND_NEXT(0xE294); // STA $2A
        SND_RETURN(0xE294)                                                     // RTS
        // 0xC8-0xCF: second ADPCM chip, the same scale.
        SND_AT(0xE295, 2) compare(c, c->a, 0xD0); SND_NEXT(0xE297);            // CMP #$D0
        SND_BRANCH(0xE297, flag(c, h6280_flag_c), 0xE2A1, 0xE299)              // BCS
        SND_AT(0xE299, 2) c->p |= h6280_flag_c; SND_NEXT(0xE29A);                  // SEC
        SND_AT(0xE29A, 2) sbc(c, 0xC8); SND_NEXT(0xE29C);                         // SBC #$C8
        SND_AT(0xE29C, 2) eor(c, 0x87); SND_NEXT(0xE29E);                      // EOR #$87
        SND_AT(0xE29E, 4) zp_set(c, snd_adpcm2_atten, c->a); SND_NEXT(0xE2A0); // STA $2B
        SND_RETURN(0xE2A0)                                                     // RTS
        // 0xD0-0xFF: trim := 4 x (b - 0xE0), then the tempo step.
        SND_AT(0xE2A1, 2) c->p |= h6280_flag_c; SND_NEXT(0xE2A2);                  // SEC
        SND_AT(0xE2A2, 2) sbc(c, 0xE0); SND_NEXT(0xE2A4);                         // SBC #$E0
        SND_AT(0xE2A4, 2) c->a = asl(c, c->a); SND_NEXT(0xE2A5);               // ASL A
        SND_AT(0xE2A5, 2) c->a = asl(c, c->a); SND_NEXT(0xE2A6);               // ASL A
        SND_AT(0xE2A6, 4) zp_set(c, snd_tempo_trim, c->a); SND_NEXT(0xE2A8);   // STA $27
        // snd_update_tempo_step.
        SND_AT(0xE2A8, 3) h6280_push(c, c->p | h6280_flag_b); SND_NEXT(0xE2A9); // PHP
        SND_AT(0xE2A9, 2) c->p |= h6280_flag_i; SND_NEXT(0xE2AA);              // SEI
        SND_AT(0xE2AA, 2) c->p &= static_cast<uint8_t>(~h6280_flag_c); SND_NEXT(0xE2AB); // CLC
        SND_AT(0xE2AB, 4) lda(c, zp(c, snd_base_tempo)); SND_NEXT(0xE2AD);     // LDA $08
        SND_AT(0xE2AD, 4) adc(c, zp(c, snd_tempo_trim)); SND_NEXT(0xE2AF);     // ADC $27
        SND_AT(0xE2AF, 4) zp_set(c, snd_tempo_step, c->a); SND_NEXT(0xE2B1);   // STA $06
        SND_AT(0xE2B1, 4) lda(c, zp(c, snd_tempo_trim)); SND_NEXT(0xE2B3);     // LDA $27
        SND_BRANCH(0xE2B3, !flag(c, h6280_flag_n), 0xE2B9, 0xE2B5)             // BPL
        SND_AT(0xE2B5, 2) lda(c, 0xFF); SND_NEXT(0xE2B7);                      // LDA #$FF
        SND_BRA(0xE2B7, 0xE2BB)                                                // BRA
        SND_AT(0xE2B9, 2) lda(c, 0x00); SND_NEXT(0xE2BB);                      // LDA #$00
        SND_AT(0xE2BB, 4) adc(c, zp(c, snd_base_tempo + 1)); SND_NEXT(0xE2BD); // ADC $09
        SND_AT(0xE2BD, 4) zp_set(c, snd_tempo_step + 1, c->a); SND_NEXT(0xE2BF); // STA $07
        SND_AT(0xE2BF, 4) plp(c); SND_NEXT(0xE2C0);                            // PLP
        SND_RETURN(0xE2C0)                                                     // RTS
        default:
            return;
        }
    }
}
