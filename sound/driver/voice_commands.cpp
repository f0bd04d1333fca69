// The voice-level sequence commands: the second chip's mixer and noise, volume slide and
// glide speeds, the ADPCM stop, play, volume, chord and bank commands, the FM chip's LFO
// and channel controls, velocities, note reports, the time signature, the instrument, the
// pan, and the attack and release offsets with their rate writers. Commands run with X = the
// track and Y at their first operand, and return into the interpreter.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/voice_commands.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $EFF7-$F028: the mixer commands (the first pair's bits at $F83C + track, the second's at
// $F839 + track; enable clears the bits, disable sets them); $F029-$F054 the noise period
// set, add and subtract; $F055 and $F05A select register 6 or 7.
void snd_cmd_ssg_mixer_enable_1(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_JSR(0xEFF7, 0xF05A) // JSR $F05A
        SND_AT(0xEFFA, 5) lda(c, rd(c, snd_carrier_table + c->x)); SND_NEXT(0xEFFD); // LDA snd_carrier_table,X
        SND_AT(0xEFFD, 4) SND_NEXT(0xF00F); // JMP clear
        SND_JSR(0xF000, 0xF05A) // JSR $F05A
        SND_AT(0xF003, 5) lda(c, rd(c, snd_carrier_table + c->x)); SND_NEXT(0xF006); // LDA snd_carrier_table,X
        SND_AT(0xF006, 4) SND_NEXT(0xF020); // JMP set
        SND_JSR(0xF009, 0xF05A) // JSR $F05A
        SND_AT(0xF00C, 5) lda(c, rd(c, snd_mixer_bits_2 + c->x)); SND_NEXT(0xF00F); // LDA snd_mixer_bits_2,X
        SND_AT(0xF00F, 2) eor(c, 0xFF); SND_NEXT(0xF011); // EOR #$FF
        SND_AT(0xF011, 5) and_a(c, rd(c, opn_mixer_copy)); SND_NEXT(0xF014); // AND opn_mixer_copy
        SND_AT(0xF014, 5) wr(c, opn_mixer_copy, c->a); SND_NEXT(0xF017); // STA opn_mixer_copy
        SND_JMP(0xF017, 0xF538) // JMP $F538
        SND_JSR(0xF01A, 0xF05A) // JSR $F05A
        SND_AT(0xF01D, 5) lda(c, rd(c, snd_mixer_bits_2 + c->x)); SND_NEXT(0xF020); // LDA snd_mixer_bits_2,X
        SND_AT(0xF020, 5) ora(c, rd(c, opn_mixer_copy)); SND_NEXT(0xF023); // ORA opn_mixer_copy
        SND_AT(0xF023, 5) wr(c, opn_mixer_copy, c->a); SND_NEXT(0xF026); // STA opn_mixer_copy
        SND_JMP(0xF026, 0xF538) // JMP $F538
        SND_JSR(0xF029, 0xF055) // JSR $F055
        SND_AT(0xF02C, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF02E); // LDA (snd_seq_ptr),Y
        SND_AT(0xF02E, 2) c->y = inc8(c, c->y); SND_NEXT(0xF02F); // INY
        SND_AT(0xF02F, 5) wr(c, opn_noise_copy, c->a); SND_NEXT(0xF032); // STA opn_noise_copy
        SND_JMP(0xF032, 0xF538) // JMP $F538
        SND_JSR(0xF035, 0xF055) // JSR $F055
        SND_AT(0xF038, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF03A); // LDA (snd_seq_ptr),Y
        SND_AT(0xF03A, 2) c->y = inc8(c, c->y); SND_NEXT(0xF03B); // INY
        SND_AT(0xF03B, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF03C); // CLC
        SND_AT(0xF03C, 5) adc(c, rd(c, opn_noise_copy)); SND_NEXT(0xF03F); // ADC opn_noise_copy
        SND_AT(0xF03F, 5) wr(c, opn_noise_copy, c->a); SND_NEXT(0xF042); // STA opn_noise_copy
        SND_JMP(0xF042, 0xF538) // JMP $F538
        SND_JSR(0xF045, 0xF055) // JSR $F055
        SND_AT(0xF048, 5) lda(c, rd(c, opn_noise_copy)); SND_NEXT(0xF04B); // LDA opn_noise_copy
        SND_AT(0xF04B, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xF04C); // SEC
        SND_AT(0xF04C, 7) sbc(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF04E); // SBC (snd_seq_ptr),Y
        SND_AT(0xF04E, 2) c->y = inc8(c, c->y); SND_NEXT(0xF04F); // INY
        SND_AT(0xF04F, 5) wr(c, opn_noise_copy, c->a); SND_NEXT(0xF052); // STA opn_noise_copy
        SND_JMP(0xF052, 0xF538) // JMP $F538
        SND_AT(0xF055, 2) lda(c, 0x06); SND_NEXT(0xF057); // LDA #$06
        SND_JMP(0xF057, 0xF537) // JMP $F537
        SND_AT(0xF05A, 2) lda(c, 0x07); SND_NEXT(0xF05C); // LDA #$07
        SND_JMP(0xF05C, 0xF537) // JMP $F537
        default:
            return;
        }
    }
}

// $F05F (snd_cmd_set_volume_slide) and $F06C (snd_cmd_set_glide): 0 turns it off, any other
// operand b is stored as b XOR 0xFF (bit 7 on for 1-0x7F, step 0x7F - b).
void snd_cmd_set_volume_slide(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF05F, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF061); // LDA (snd_seq_ptr),Y
        SND_AT(0xF061, 2) c->y = inc8(c, c->y); SND_NEXT(0xF062); // INY
        SND_AT(0xF062, 2) compare(c, c->a, 0x00); SND_NEXT(0xF064); // CMP #$00
        SND_BRANCH(0xF064, flag(c, h6280_flag_z), 0xF068, 0xF066) // BEQ slide
        SND_AT(0xF066, 2) eor(c, 0xFF); SND_NEXT(0xF068); // EOR #$FF
        SND_AT(0xF068, 5) wr(c, TrackRecord::slide + c->x, c->a); SND_NEXT(0xF06B); // STA TrackRecord::slide,X
        SND_RETURN(0xF06B) // RTS
        SND_AT(0xF06C, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF06E); // LDA (snd_seq_ptr),Y
        SND_AT(0xF06E, 2) c->y = inc8(c, c->y); SND_NEXT(0xF06F); // INY
        SND_AT(0xF06F, 2) compare(c, c->a, 0x00); SND_NEXT(0xF071); // CMP #$00
        SND_BRANCH(0xF071, flag(c, h6280_flag_z), 0xF075, 0xF073) // BEQ glide
        SND_AT(0xF073, 2) eor(c, 0xFF); SND_NEXT(0xF075); // EOR #$FF
        SND_AT(0xF075, 5) wr(c, TrackRecord::glide + c->x, c->a); SND_NEXT(0xF078); // STA TrackRecord::glide,X
        SND_RETURN(0xF078) // RTS
        default:
            return;
        }
    }
}

// $F079/$F083: every voice of the second or first ADPCM chip stopped. $F08B/$F09E: the operand
// sample played on that chip. $F0AF: the volume index of the next played sample.
void snd_cmd_stop_adpcm_2(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF079, 2) lda(c, 0x01); SND_NEXT(0xF07B); // LDA #$01
        SND_AT(0xF07B, 4) zp_set(c, snd_adpcm_chip, c->a); SND_NEXT(0xF07D); // STA snd_adpcm_chip
        SND_AT(0xF07D, 2) lda(c, 0x78); SND_NEXT(0xF07F); // LDA #$78
        SND_JSR(0xF07F, 0xF7A4) // JSR $F7A4
        SND_RETURN(0xF082) // RTS
        SND_AT(0xF083, 4) zp_set(c, snd_adpcm_chip, 0); SND_NEXT(0xF085); // STZ snd_adpcm_chip
        SND_AT(0xF085, 2) lda(c, 0x78); SND_NEXT(0xF087); // LDA #$78
        SND_JSR(0xF087, 0xF7A4) // JSR $F7A4
        SND_RETURN(0xF08A) // RTS
        SND_AT(0xF08B, 2) lda(c, 0x01); SND_NEXT(0xF08D); // LDA #$01
        SND_AT(0xF08D, 4) zp_set(c, snd_adpcm_chip, c->a); SND_NEXT(0xF08F); // STA snd_adpcm_chip
        SND_AT(0xF08F, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF091); // LDA (snd_seq_ptr),Y
        SND_AT(0xF091, 2) c->y = inc8(c, c->y); SND_NEXT(0xF092); // INY
        SND_AT(0xF092, 3) h6280_push(c, c->x); SND_NEXT(0xF093); // PHX
        SND_AT(0xF093, 3) h6280_push(c, c->y); SND_NEXT(0xF094); // PHY
        SND_JSR(0xF094, 0xF62F) // JSR $F62F
        SND_AT(0xF097, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xF098); // PLY
        SND_AT(0xF098, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xF099); // PLX
        SND_AT(0xF099, 2) lda(c, 0xFF); SND_NEXT(0xF09B); // LDA #$FF
        SND_AT(0xF09B, 4) zp_set(c, snd_adpcm_volume_override, c->a); SND_NEXT(0xF09D); // STA snd_adpcm_volume_override
        SND_RETURN(0xF09D) // RTS
        SND_AT(0xF09E, 4) zp_set(c, snd_adpcm_chip, 0); SND_NEXT(0xF0A0); // STZ snd_adpcm_chip
        SND_AT(0xF0A0, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF0A2); // LDA (snd_seq_ptr),Y
        SND_AT(0xF0A2, 2) c->y = inc8(c, c->y); SND_NEXT(0xF0A3); // INY
        SND_AT(0xF0A3, 3) h6280_push(c, c->x); SND_NEXT(0xF0A4); // PHX
        SND_AT(0xF0A4, 3) h6280_push(c, c->y); SND_NEXT(0xF0A5); // PHY
        SND_JSR(0xF0A5, 0xF62F) // JSR $F62F
        SND_AT(0xF0A8, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xF0A9); // PLY
        SND_AT(0xF0A9, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xF0AA); // PLX
        SND_AT(0xF0AA, 2) lda(c, 0xFF); SND_NEXT(0xF0AC); // LDA #$FF
        SND_AT(0xF0AC, 4) zp_set(c, snd_adpcm_volume_override, c->a); SND_NEXT(0xF0AE); // STA snd_adpcm_volume_override
        SND_RETURN(0xF0AE) // RTS
        SND_AT(0xF0AF, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF0B1); // LDA (snd_seq_ptr),Y
        SND_AT(0xF0B1, 2) c->y = inc8(c, c->y); SND_NEXT(0xF0B2); // INY
        SND_AT(0xF0B2, 4) zp_set(c, snd_adpcm_volume_override, c->a); SND_NEXT(0xF0B4); // STA snd_adpcm_volume_override
        SND_RETURN(0xF0B4) // RTS
        default:
            return;
        }
    }
}

// $F0B5/$F0D8: PMS or AMS merged into the channel's register 0x38 copy and written without
// the sync flag. $F0F7-$F13A: LFO depths, rate and waveform. $F13B/$F144: the LFO-sync flag.
void snd_cmd_set_fm_pms(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF0B5, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF0B7); // LDA (snd_seq_ptr),Y
        SND_AT(0xF0B7, 2) c->y = inc8(c, c->y); SND_NEXT(0xF0B8); // INY
        SND_AT(0xF0B8, 2) and_a(c, 0x07); SND_NEXT(0xF0BA); // AND #$07
        SND_AT(0xF0BA, 2) c->a = asl(c, c->a); SND_NEXT(0xF0BB); // ASL A
        SND_AT(0xF0BB, 2) c->a = asl(c, c->a); SND_NEXT(0xF0BC); // ASL A
        SND_AT(0xF0BC, 2) c->a = asl(c, c->a); SND_NEXT(0xF0BD); // ASL A
        SND_AT(0xF0BD, 2) c->a = asl(c, c->a); SND_NEXT(0xF0BE); // ASL A
        SND_AT(0xF0BE, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF0C0); // STA snd_temp_a
        SND_AT(0xF0C0, 5) lda(c, rd(c, fm_lfo_sens + c->x)); SND_NEXT(0xF0C3); // LDA fm_lfo_sens,X
        SND_AT(0xF0C3, 2) and_a(c, 0x87); SND_NEXT(0xF0C5); // AND #$87
        SND_AT(0xF0C5, 4) ora(c, zp(c, snd_temp_a)); SND_NEXT(0xF0C7); // ORA snd_temp_a
        SND_AT(0xF0C7, 5) wr(c, fm_lfo_sens + c->x, c->a); SND_NEXT(0xF0CA); // STA fm_lfo_sens,X
        SND_AT(0xF0CA, 3) h6280_push(c, c->a); SND_NEXT(0xF0CB); // PHA
        SND_AT(0xF0CB, 2) lda(c, c->x); SND_NEXT(0xF0CC); // TXA
        SND_AT(0xF0CC, 2) ora(c, 0x38); SND_NEXT(0xF0CE); // ORA #$38
        SND_JSR(0xF0CE, 0xF539) // JSR $F539
        SND_AT(0xF0D1, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF0D2); // PLA
        SND_AT(0xF0D2, 2) and_a(c, 0x7F); SND_NEXT(0xF0D4); // AND #$7F
        SND_JSR(0xF0D4, 0xF548) // JSR $F548
        SND_RETURN(0xF0D7) // RTS
        SND_AT(0xF0D8, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF0DA); // LDA (snd_seq_ptr),Y
        SND_AT(0xF0DA, 2) c->y = inc8(c, c->y); SND_NEXT(0xF0DB); // INY
        SND_AT(0xF0DB, 2) and_a(c, 0x07); SND_NEXT(0xF0DD); // AND #$07
        SND_AT(0xF0DD, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF0DF); // STA snd_temp_a
        SND_AT(0xF0DF, 5) lda(c, rd(c, fm_lfo_sens + c->x)); SND_NEXT(0xF0E2); // LDA fm_lfo_sens,X
        SND_AT(0xF0E2, 2) and_a(c, 0xF0); SND_NEXT(0xF0E4); // AND #$F0
        SND_AT(0xF0E4, 4) ora(c, zp(c, snd_temp_a)); SND_NEXT(0xF0E6); // ORA snd_temp_a
        SND_AT(0xF0E6, 5) wr(c, fm_lfo_sens + c->x, c->a); SND_NEXT(0xF0E9); // STA fm_lfo_sens,X
        SND_AT(0xF0E9, 3) h6280_push(c, c->a); SND_NEXT(0xF0EA); // PHA
        SND_AT(0xF0EA, 2) lda(c, c->x); SND_NEXT(0xF0EB); // TXA
        SND_AT(0xF0EB, 2) ora(c, 0x38); SND_NEXT(0xF0ED); // ORA #$38
        SND_JSR(0xF0ED, 0xF539) // JSR $F539
        SND_AT(0xF0F0, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF0F1); // PLA
        SND_AT(0xF0F1, 2) and_a(c, 0x7F); SND_NEXT(0xF0F3); // AND #$7F
        SND_JSR(0xF0F3, 0xF548) // JSR $F548
        SND_RETURN(0xF0F6) // RTS
        SND_AT(0xF0F7, 2) lda(c, 0x19); SND_NEXT(0xF0F9); // LDA #$19
        SND_JSR(0xF0F9, 0xF539) // JSR $F539
        SND_AT(0xF0FC, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF0FE); // LDA (snd_seq_ptr),Y
        SND_AT(0xF0FE, 2) c->y = inc8(c, c->y); SND_NEXT(0xF0FF); // INY
        SND_AT(0xF0FF, 2) ora(c, 0x80); SND_NEXT(0xF101); // ORA #$80
        SND_JSR(0xF101, 0xF548) // JSR $F548
        SND_RETURN(0xF104) // RTS
        SND_AT(0xF105, 2) lda(c, 0x19); SND_NEXT(0xF107); // LDA #$19
        SND_JSR(0xF107, 0xF539) // JSR $F539
        SND_AT(0xF10A, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF10C); // LDA (snd_seq_ptr),Y
        SND_AT(0xF10C, 2) c->y = inc8(c, c->y); SND_NEXT(0xF10D); // INY
        SND_AT(0xF10D, 2) and_a(c, 0x7F); SND_NEXT(0xF10F); // AND #$7F
        SND_JSR(0xF10F, 0xF548) // JSR $F548
        SND_RETURN(0xF112) // RTS
        SND_AT(0xF113, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF115); // LDA (snd_seq_ptr),Y
        SND_AT(0xF115, 2) c->y = inc8(c, c->y); SND_NEXT(0xF116); // INY
        SND_AT(0xF116, 3) h6280_push(c, c->a); SND_NEXT(0xF117); // PHA
        SND_AT(0xF117, 2) lda(c, 0x18); SND_NEXT(0xF119); // LDA #$18
        SND_JSR(0xF119, 0xF539) // JSR $F539
        SND_AT(0xF11C, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF11D); // PLA
        SND_JSR(0xF11D, 0xF548) // JSR $F548
        SND_RETURN(0xF120) // RTS
        SND_AT(0xF121, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF123); // LDA (snd_seq_ptr),Y
        SND_AT(0xF123, 2) c->y = inc8(c, c->y); SND_NEXT(0xF124); // INY
        SND_AT(0xF124, 3) h6280_push(c, c->a); SND_NEXT(0xF125); // PHA
        SND_AT(0xF125, 2) lda(c, 0x1B); SND_NEXT(0xF127); // LDA #$1B
        SND_JSR(0xF127, 0xF539) // JSR $F539
        SND_AT(0xF12A, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF12B); // PLA
        SND_AT(0xF12B, 2) and_a(c, 0x03); SND_NEXT(0xF12D); // AND #$03
        SND_AT(0xF12D, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF12F); // STA snd_temp_a
        SND_AT(0xF12F, 4) lda(c, zp(c, snd_fm_reg1b)); SND_NEXT(0xF131); // LDA snd_fm_reg1b
        SND_AT(0xF131, 2) and_a(c, 0xC0); SND_NEXT(0xF133); // AND #$C0
        SND_AT(0xF133, 4) ora(c, zp(c, snd_temp_a)); SND_NEXT(0xF135); // ORA snd_temp_a
        SND_JSR(0xF135, 0xF548) // JSR $F548
        SND_RETURN(0xF138) // RTS
        SND_AT(0xF13B, 5) lda(c, rd(c, fm_lfo_sens + c->x)); SND_NEXT(0xF13E); // LDA fm_lfo_sens,X
        SND_AT(0xF13E, 2) ora(c, 0x80); SND_NEXT(0xF140); // ORA #$80
        SND_AT(0xF140, 5) wr(c, fm_lfo_sens + c->x, c->a); SND_NEXT(0xF143); // STA fm_lfo_sens,X
        SND_RETURN(0xF143) // RTS
        SND_AT(0xF144, 5) lda(c, rd(c, fm_lfo_sens + c->x)); SND_NEXT(0xF147); // LDA fm_lfo_sens,X
        SND_AT(0xF147, 2) and_a(c, 0x7F); SND_NEXT(0xF149); // AND #$7F
        SND_AT(0xF149, 5) wr(c, fm_lfo_sens + c->x, c->a); SND_NEXT(0xF14C); // STA fm_lfo_sens,X
        SND_RETURN(0xF14C) // RTS
        default:
            return;
        }
    }
}

// $F14D (snd_cmd_adpcm_chord): on the ADPCM tracks the next note continues the step.
void snd_cmd_adpcm_chord(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF14D, 2) compare(c, c->x, 0x0E); SND_NEXT(0xF14F); // CPX #$0E
        SND_BRANCH(0xF14F, !flag(c, h6280_flag_c), 0xF155, 0xF151) // BCC done
        SND_AT(0xF151, 2) lda(c, 0x01); SND_NEXT(0xF153); // LDA #$01
        SND_AT(0xF153, 4) zp_set(c, snd_chord_flag, c->a); SND_NEXT(0xF155); // STA snd_chord_flag
        SND_RETURN(0xF155) // RTS
        default:
            return;
        }
    }
}

// $F156-$F176: nine fixed velocities, on into $F17D. $F17A (snd_cmd_set_velocity): the
// velocity, the operator level offsets computed again and the levels rewritten.
void snd_cmd_set_velocity_10(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF156, 2) lda(c, 0x10); SND_NEXT(0xF158); // LDA #$10
        SND_BRA(0xF158, 0xF17D) // BRA velocity
        SND_AT(0xF15A, 2) lda(c, 0x30); SND_NEXT(0xF15C); // LDA #$30
        SND_BRA(0xF15C, 0xF17D) // BRA velocity
        SND_AT(0xF15E, 2) lda(c, 0x50); SND_NEXT(0xF160); // LDA #$50
        SND_BRA(0xF160, 0xF17D) // BRA velocity
        SND_AT(0xF162, 2) lda(c, 0x70); SND_NEXT(0xF164); // LDA #$70
        SND_BRA(0xF164, 0xF17D) // BRA velocity
        SND_AT(0xF166, 2) lda(c, 0x80); SND_NEXT(0xF168); // LDA #$80
        SND_BRA(0xF168, 0xF17D) // BRA velocity
        SND_AT(0xF16A, 2) lda(c, 0x90); SND_NEXT(0xF16C); // LDA #$90
        SND_BRA(0xF16C, 0xF17D) // BRA velocity
        SND_AT(0xF16E, 2) lda(c, 0xB0); SND_NEXT(0xF170); // LDA #$B0
        SND_BRA(0xF170, 0xF17D) // BRA velocity
        SND_AT(0xF172, 2) lda(c, 0xD0); SND_NEXT(0xF174); // LDA #$D0
        SND_BRA(0xF174, 0xF17D) // BRA velocity
        SND_AT(0xF176, 2) lda(c, 0xF0); SND_NEXT(0xF178); // LDA #$F0
        SND_BRA(0xF178, 0xF17D) // BRA velocity
        SND_AT(0xF17A, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF17C); // LDA (snd_seq_ptr),Y
        SND_AT(0xF17C, 2) c->y = inc8(c, c->y); SND_NEXT(0xF17D); // INY
        SND_AT(0xF17D, 5) wr(c, TrackRecord::velocity + c->x, c->a); SND_NEXT(0xF180); // STA TrackRecord::velocity,X
        SND_AT(0xF180, 2) compare(c, c->x, 0x08); SND_NEXT(0xF182); // CPX #$08
        SND_BRANCH(0xF182, flag(c, h6280_flag_c), 0xF192, 0xF184) // BCS not_fm
        SND_JSR(0xF184, 0xF41F) // JSR $F41F
        SND_AT(0xF187, 5) lda(c, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xF18A); // LDA TrackRecord::current_volume,X
        SND_JSR(0xF18A, 0xF4DA) // JSR $F4DA
        SND_AT(0xF18D, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF18F); // STA snd_temp_a
        SND_JMP(0xF18F, 0xEA6E) // JMP $EA6E
        SND_AT(0xF192, 2) compare(c, c->x, 0x0B); SND_NEXT(0xF194); // CPX #$0B
        SND_BRANCH(0xF194, flag(c, h6280_flag_c), 0xF1A4, 0xF196) // BCS done
        SND_JSR(0xF196, 0xF472) // JSR $F472
        SND_AT(0xF199, 5) lda(c, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xF19C); // LDA TrackRecord::current_volume,X
        SND_JSR(0xF19C, 0xF4DA) // JSR $F4DA
        SND_AT(0xF19F, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF1A1); // STA snd_temp_a
        SND_JMP(0xF1A1, 0xEABB) // JMP $EABB
        SND_RETURN(0xF1A4) // RTS
        default:
            return;
        }
    }
}

// $F1A5 (snd_cmd_set_report_offset): the track's report value, reported (0x20 + track) on
// queue 2. $F1B2 (snd_cmd_set_time_signature).
void snd_cmd_set_report_offset(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF1A5, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF1A7); // LDA (snd_seq_ptr),Y
        SND_AT(0xF1A7, 2) c->y = inc8(c, c->y); SND_NEXT(0xF1A8); // INY
        SND_AT(0xF1A8, 5) wr(c, TrackRecord::report_value + c->x, c->a); SND_NEXT(0xF1AB); // STA TrackRecord::report_value,X
        SND_AT(0xF1AB, 2) lda(c, c->x); SND_NEXT(0xF1AC); // TXA
        SND_AT(0xF1AC, 2) ora(c, 0x20); SND_NEXT(0xF1AE); // ORA #$20
        SND_JSR(0xF1AE, 0xFE3F) // JSR $FE3F
        SND_RETURN(0xF1B1) // RTS
        SND_AT(0xF1B2, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF1B4); // LDA (snd_seq_ptr),Y
        SND_AT(0xF1B4, 2) c->y = inc8(c, c->y); SND_NEXT(0xF1B5); // INY
        SND_AT(0xF1B5, 4) zp_set(c, snd_time_signature, c->a); SND_NEXT(0xF1B7); // STA snd_time_signature
        SND_RETURN(0xF1B7) // RTS
        default:
            return;
        }
    }
}

// $F1B8: the instrument number stored and reported (the bare track), its voice loaded by the
// bank-6 library into the track's channel with interrupts masked and bank 6 at $4000, then
// the level offsets, the volume and the attack and release rates written again.
void snd_cmd_set_instrument(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF1B8, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF1BA); // LDA (snd_seq_ptr),Y
        SND_AT(0xF1BA, 2) c->y = inc8(c, c->y); SND_NEXT(0xF1BB); // INY
        SND_AT(0xF1BB, 5) wr(c, TrackRecord::instrument + c->x, c->a); SND_NEXT(0xF1BE); // STA TrackRecord::instrument,X
        SND_AT(0xF1BE, 4) zp_set(c, snd_saved_y, c->y); SND_NEXT(0xF1C0); // STY snd_saved_y
        SND_AT(0xF1C0, 2) compare(c, c->x, 0x08); SND_NEXT(0xF1C2); // CPX #$08
        SND_BRANCH(0xF1C2, flag(c, h6280_flag_c), 0xF21E, 0xF1C4) // BCS second_chip
        SND_AT(0xF1C4, 2) lda(c, c->x); SND_NEXT(0xF1C5); // TXA
        SND_JSR(0xF1C5, 0xFE3F) // JSR $FE3F
        SND_AT(0xF1C8, 4) zp_set(c, snd_lib_channel, c->x); SND_NEXT(0xF1CA); // STX snd_lib_channel
        SND_AT(0xF1CA, 2) lda(c, 0x48); SND_NEXT(0xF1CC); // LDA #$48
        SND_AT(0xF1CC, 4) zp_set(c, snd_lib_copy_ptrs, c->a); SND_NEXT(0xF1CE); // STA snd_lib_copy_ptrs
        SND_AT(0xF1CE, 2) lda(c, 0x40); SND_NEXT(0xF1D0); // LDA #$40
        SND_AT(0xF1D0, 4) zp_set(c, snd_lib_copy_ptrs + 2, c->a); SND_NEXT(0xF1D2); // STA snd_lib_copy_ptrs+2
        SND_AT(0xF1D2, 2) lda(c, 0x50); SND_NEXT(0xF1D4); // LDA #$50
        SND_AT(0xF1D4, 4) zp_set(c, snd_lib_copy_ptrs + 4, c->a); SND_NEXT(0xF1D6); // STA snd_lib_copy_ptrs+4
        SND_AT(0xF1D6, 2) lda(c, 0x88); SND_NEXT(0xF1D8); // LDA #$88
        SND_AT(0xF1D8, 4) zp_set(c, snd_lib_copy_ptrs + 6, c->a); SND_NEXT(0xF1DA); // STA snd_lib_copy_ptrs+6
        SND_AT(0xF1DA, 2) lda(c, 0xE8); SND_NEXT(0xF1DC); // LDA #$E8
        SND_AT(0xF1DC, 4) zp_set(c, snd_lib_copy_ptrs + 8, c->a); SND_NEXT(0xF1DE); // STA snd_lib_copy_ptrs+8
        SND_AT(0xF1DE, 2) lda(c, 0x18); SND_NEXT(0xF1E0); // LDA #$18
        SND_AT(0xF1E0, 4) zp_set(c, snd_lib_copy_ptrs + 10, c->a); SND_NEXT(0xF1E2); // STA snd_lib_copy_ptrs+10
        SND_AT(0xF1E2, 2) lda(c, 0x24); SND_NEXT(0xF1E4); // LDA #$24
        SND_AT(0xF1E4, 4) zp_set(c, snd_lib_copy_ptrs + 1, c->a); SND_NEXT(0xF1E6); // STA snd_lib_copy_ptrs+1
        SND_AT(0xF1E6, 4) zp_set(c, snd_lib_copy_ptrs + 3, c->a); SND_NEXT(0xF1E8); // STA snd_lib_copy_ptrs+3
        SND_AT(0xF1E8, 4) zp_set(c, snd_lib_copy_ptrs + 5, c->a); SND_NEXT(0xF1EA); // STA snd_lib_copy_ptrs+5
        SND_AT(0xF1EA, 4) zp_set(c, snd_lib_copy_ptrs + 7, c->a); SND_NEXT(0xF1EC); // STA snd_lib_copy_ptrs+7
        SND_AT(0xF1EC, 4) zp_set(c, snd_lib_copy_ptrs + 9, c->a); SND_NEXT(0xF1EE); // STA snd_lib_copy_ptrs+9
        SND_AT(0xF1EE, 2) lda(c, 0x25); SND_NEXT(0xF1F0); // LDA #$25
        SND_AT(0xF1F0, 4) zp_set(c, snd_lib_copy_ptrs + 11, c->a); SND_NEXT(0xF1F2); // STA snd_lib_copy_ptrs+11
        SND_AT(0xF1F2, 3) h6280_push(c, c->x); SND_NEXT(0xF1F3); // PHX
        SND_AT(0xF1F3, 3) h6280_push(c, c->p | h6280_flag_b); SND_NEXT(0xF1F4); // PHP
        SND_AT(0xF1F4, 2) c->p |= h6280_flag_i; SND_NEXT(0xF1F5); // SEI
        SND_AT(0xF1F5, 4) h6280_tma(c, 0x04); SND_NEXT(0xF1F7); // TMA #$04
        SND_AT(0xF1F7, 3) h6280_push(c, c->a); SND_NEXT(0xF1F8); // PHA
        SND_AT(0xF1F8, 5) lda(c, rd(c, snd_loader_bank)); SND_NEXT(0xF1FB); // LDA snd_loader_bank
        SND_AT(0xF1FB, 5) h6280_tam(c, 0x04); SND_NEXT(0xF1FD); // TAM #$04
        SND_AT(0xF1FD, 5) lda(c, rd(c, TrackRecord::instrument + c->x)); SND_NEXT(0xF200); // LDA TrackRecord::instrument,X
        SND_JSR(0xF200, 0x4203) // JSR $4203
        SND_AT(0xF203, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF204); // PLA
        SND_AT(0xF204, 5) h6280_tam(c, 0x04); SND_NEXT(0xF206); // TAM #$04
        SND_AT(0xF206, 4) plp(c); SND_NEXT(0xF207); // PLP
        SND_AT(0xF207, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xF208); // PLX
        SND_AT(0xF208, 4) ldy(c, zp(c, snd_saved_y)); SND_NEXT(0xF20A); // LDY snd_saved_y
        SND_JSR(0xF20A, 0xF41F) // JSR $F41F
        SND_AT(0xF20D, 5) lda(c, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xF210); // LDA TrackRecord::current_volume,X
        SND_JSR(0xF210, 0xF4DA) // JSR $F4DA
        SND_AT(0xF213, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF215); // STA snd_temp_a
        SND_JSR(0xF215, 0xEA6E) // JSR $EA6E
        SND_JSR(0xF218, 0xF32E) // JSR $F32E
        SND_JMP(0xF21B, 0xF363) // JMP $F363
        SND_AT(0xF21E, 2) lda(c, c->x); SND_NEXT(0xF21F); // TXA
        SND_AT(0xF21F, 2) and_a(c, 0x07); SND_NEXT(0xF221); // AND #$07
        SND_AT(0xF221, 4) zp_set(c, snd_lib_channel, c->a); SND_NEXT(0xF223); // STA snd_lib_channel
        SND_AT(0xF223, 2) lda(c, c->x); SND_NEXT(0xF224); // TXA
        SND_JSR(0xF224, 0xFE3F) // JSR $FE3F
        SND_AT(0xF227, 2) lda(c, 0x2D); SND_NEXT(0xF229); // LDA #$2D
        SND_AT(0xF229, 4) zp_set(c, snd_lib_copy_ptrs, c->a); SND_NEXT(0xF22B); // STA snd_lib_copy_ptrs
        SND_AT(0xF22B, 2) lda(c, 0x2A); SND_NEXT(0xF22D); // LDA #$2A
        SND_AT(0xF22D, 4) zp_set(c, snd_lib_copy_ptrs + 2, c->a); SND_NEXT(0xF22F); // STA snd_lib_copy_ptrs+2
        SND_AT(0xF22F, 2) lda(c, 0x30); SND_NEXT(0xF231); // LDA #$30
        SND_AT(0xF231, 4) zp_set(c, snd_lib_copy_ptrs + 4, c->a); SND_NEXT(0xF233); // STA snd_lib_copy_ptrs+4
        SND_AT(0xF233, 2) lda(c, 0x78); SND_NEXT(0xF235); // LDA #$78
        SND_AT(0xF235, 4) zp_set(c, snd_lib_copy_ptrs + 6, c->a); SND_NEXT(0xF237); // STA snd_lib_copy_ptrs+6
        SND_AT(0xF237, 2) lda(c, 0xD8); SND_NEXT(0xF239); // LDA #$D8
        SND_AT(0xF239, 4) zp_set(c, snd_lib_copy_ptrs + 8, c->a); SND_NEXT(0xF23B); // STA snd_lib_copy_ptrs+8
        SND_AT(0xF23B, 2) lda(c, 0x08); SND_NEXT(0xF23D); // LDA #$08
        SND_AT(0xF23D, 4) zp_set(c, snd_lib_copy_ptrs + 10, c->a); SND_NEXT(0xF23F); // STA snd_lib_copy_ptrs+10
        SND_AT(0xF23F, 2) lda(c, 0x24); SND_NEXT(0xF241); // LDA #$24
        SND_AT(0xF241, 4) zp_set(c, snd_lib_copy_ptrs + 1, c->a); SND_NEXT(0xF243); // STA snd_lib_copy_ptrs+1
        SND_AT(0xF243, 4) zp_set(c, snd_lib_copy_ptrs + 3, c->a); SND_NEXT(0xF245); // STA snd_lib_copy_ptrs+3
        SND_AT(0xF245, 4) zp_set(c, snd_lib_copy_ptrs + 5, c->a); SND_NEXT(0xF247); // STA snd_lib_copy_ptrs+5
        SND_AT(0xF247, 4) zp_set(c, snd_lib_copy_ptrs + 7, c->a); SND_NEXT(0xF249); // STA snd_lib_copy_ptrs+7
        SND_AT(0xF249, 4) zp_set(c, snd_lib_copy_ptrs + 9, c->a); SND_NEXT(0xF24B); // STA snd_lib_copy_ptrs+9
        SND_AT(0xF24B, 2) lda(c, 0x25); SND_NEXT(0xF24D); // LDA #$25
        SND_AT(0xF24D, 4) zp_set(c, snd_lib_copy_ptrs + 11, c->a); SND_NEXT(0xF24F); // STA snd_lib_copy_ptrs+11
        SND_AT(0xF24F, 3) h6280_push(c, c->x); SND_NEXT(0xF250); // PHX
        SND_AT(0xF250, 3) h6280_push(c, c->p | h6280_flag_b); SND_NEXT(0xF251); // PHP
        SND_AT(0xF251, 2) c->p |= h6280_flag_i; SND_NEXT(0xF252); // SEI
        SND_AT(0xF252, 4) h6280_tma(c, 0x04); SND_NEXT(0xF254); // TMA #$04
        SND_AT(0xF254, 3) h6280_push(c, c->a); SND_NEXT(0xF255); // PHA
        SND_AT(0xF255, 5) lda(c, rd(c, snd_loader_bank)); SND_NEXT(0xF258); // LDA snd_loader_bank
        SND_AT(0xF258, 5) h6280_tam(c, 0x04); SND_NEXT(0xF25A); // TAM #$04
        SND_AT(0xF25A, 5) lda(c, rd(c, TrackRecord::instrument + c->x)); SND_NEXT(0xF25D); // LDA TrackRecord::instrument,X
        SND_JSR(0xF25D, 0x4200) // JSR $4200
        SND_AT(0xF260, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF261); // PLA
        SND_AT(0xF261, 5) h6280_tam(c, 0x04); SND_NEXT(0xF263); // TAM #$04
        SND_AT(0xF263, 4) plp(c); SND_NEXT(0xF264); // PLP
        SND_AT(0xF264, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xF265); // PLX
        SND_AT(0xF265, 4) ldy(c, zp(c, snd_saved_y)); SND_NEXT(0xF267); // LDY snd_saved_y
        SND_JSR(0xF267, 0xF472) // JSR $F472
        SND_AT(0xF26A, 5) lda(c, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xF26D); // LDA TrackRecord::current_volume,X
        SND_JSR(0xF26D, 0xF4DA) // JSR $F4DA
        SND_AT(0xF270, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF272); // STA snd_temp_a
        SND_JSR(0xF272, 0xEABB) // JSR $EABB
        SND_JSR(0xF275, 0xF398) // JSR $F398
        SND_JMP(0xF278, 0xF3CC) // JMP $F3CC
        default:
            return;
        }
    }
}

// $F2A5 (snd_cmd_set_fm_pan), on into $F2A8 (snd_set_fm_pan): A's bits 0-1 become the output
// enables of the FM channel's register 0x20, kept in its copy; nothing on tracks 8-15.
void snd_cmd_set_fm_pan(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF2A5, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF2A7); // LDA (snd_seq_ptr),Y
        SND_AT(0xF2A7, 2) c->y = inc8(c, c->y); SND_NEXT(0xF2A8); // INY
        SND_AT(0xF2A8, 2) compare(c, c->x, 0x08); SND_NEXT(0xF2AA); // CPX #$08
        SND_BRANCH(0xF2AA, flag(c, h6280_flag_c), 0xF2C9, 0xF2AC) // BCS done
        SND_AT(0xF2AC, 2) c->a = asl(c, c->a); SND_NEXT(0xF2AD); // ASL A
        SND_AT(0xF2AD, 2) c->a = asl(c, c->a); SND_NEXT(0xF2AE); // ASL A
        SND_AT(0xF2AE, 2) c->a = asl(c, c->a); SND_NEXT(0xF2AF); // ASL A
        SND_AT(0xF2AF, 2) c->a = asl(c, c->a); SND_NEXT(0xF2B0); // ASL A
        SND_AT(0xF2B0, 2) c->a = asl(c, c->a); SND_NEXT(0xF2B1); // ASL A
        SND_AT(0xF2B1, 2) c->a = asl(c, c->a); SND_NEXT(0xF2B2); // ASL A
        SND_AT(0xF2B2, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF2B4); // STA snd_temp_a
        SND_AT(0xF2B4, 5) lda(c, rd(c, fm_connect + c->x)); SND_NEXT(0xF2B7); // LDA fm_connect,X
        SND_AT(0xF2B7, 2) and_a(c, 0x3F); SND_NEXT(0xF2B9); // AND #$3F
        SND_AT(0xF2B9, 4) ora(c, zp(c, snd_temp_a)); SND_NEXT(0xF2BB); // ORA snd_temp_a
        SND_AT(0xF2BB, 5) wr(c, fm_connect + c->x, c->a); SND_NEXT(0xF2BE); // STA fm_connect,X
        SND_AT(0xF2BE, 3) h6280_push(c, c->a); SND_NEXT(0xF2BF); // PHA
        SND_AT(0xF2BF, 2) lda(c, c->x); SND_NEXT(0xF2C0); // TXA
        SND_AT(0xF2C0, 2) ora(c, 0x20); SND_NEXT(0xF2C2); // ORA #$20
        SND_JSR(0xF2C2, 0xF539) // JSR $F539
        SND_AT(0xF2C5, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF2C6); // PLA
        SND_JSR(0xF2C6, 0xF548) // JSR $F548
        SND_RETURN(0xF2C9) // RTS
        default:
            return;
        }
    }
}

// $F2CC-$F2F6: the sample-ROM bank bits of FM register 0x1B (bit 6 the first ADPCM chip,
// bit 7 the second) set or cleared in the copy and written.
void snd_cmd_adpcm_2_bank_0(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF2CC, 2) lda(c, 0x1B); SND_NEXT(0xF2CE); // LDA #$1B
        SND_JSR(0xF2CE, 0xF539) // JSR $F539
        SND_AT(0xF2D1, 4) lda(c, zp(c, snd_fm_reg1b)); SND_NEXT(0xF2D3); // LDA snd_fm_reg1b
        SND_AT(0xF2D3, 2) and_a(c, 0x43); SND_NEXT(0xF2D5); // AND #$43
        SND_AT(0xF2D5, 4) zp_set(c, snd_fm_reg1b, c->a); SND_NEXT(0xF2D7); // STA snd_fm_reg1b
        SND_JMP(0xF2D7, 0xF548) // JMP $F548
        SND_AT(0xF2DA, 2) lda(c, 0x1B); SND_NEXT(0xF2DC); // LDA #$1B
        SND_JSR(0xF2DC, 0xF539) // JSR $F539
        SND_AT(0xF2DF, 4) lda(c, zp(c, snd_fm_reg1b)); SND_NEXT(0xF2E1); // LDA snd_fm_reg1b
        SND_AT(0xF2E1, 2) ora(c, 0x80); SND_NEXT(0xF2E3); // ORA #$80
        SND_AT(0xF2E3, 4) zp_set(c, snd_fm_reg1b, c->a); SND_NEXT(0xF2E5); // STA snd_fm_reg1b
        SND_JMP(0xF2E5, 0xF548) // JMP $F548
        SND_AT(0xF2E8, 2) lda(c, 0x1B); SND_NEXT(0xF2EA); // LDA #$1B
        SND_JSR(0xF2EA, 0xF539) // JSR $F539
        SND_AT(0xF2ED, 4) lda(c, zp(c, snd_fm_reg1b)); SND_NEXT(0xF2EF); // LDA snd_fm_reg1b
        SND_AT(0xF2EF, 2) and_a(c, 0x83); SND_NEXT(0xF2F1); // AND #$83
        SND_AT(0xF2F1, 4) zp_set(c, snd_fm_reg1b, c->a); SND_NEXT(0xF2F3); // STA snd_fm_reg1b
        SND_JMP(0xF2F3, 0xF548) // JMP $F548
        SND_AT(0xF2F6, 2) lda(c, 0x1B); SND_NEXT(0xF2F8); // LDA #$1B
        SND_JSR(0xF2F8, 0xF539) // JSR $F539
        SND_AT(0xF2FB, 4) lda(c, zp(c, snd_fm_reg1b)); SND_NEXT(0xF2FD); // LDA snd_fm_reg1b
        SND_AT(0xF2FD, 2) ora(c, 0x40); SND_NEXT(0xF2FF); // ORA #$40
        SND_AT(0xF2FF, 4) zp_set(c, snd_fm_reg1b, c->a); SND_NEXT(0xF301); // STA snd_fm_reg1b
        SND_JMP(0xF301, 0xF548) // JMP $F548
        default:
            return;
        }
    }
}

// $F304/$F319: the track's attack or release offset, then the rates of its voice written
// again (nothing more on tracks 11-15).
void snd_cmd_set_attack_offset(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF304, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF306); // LDA (snd_seq_ptr),Y
        SND_AT(0xF306, 2) c->y = inc8(c, c->y); SND_NEXT(0xF307); // INY
        SND_AT(0xF307, 5) wr(c, TrackRecord::attack_offset + c->x, c->a); SND_NEXT(0xF30A); // STA TrackRecord::attack_offset,X
        SND_AT(0xF30A, 2) compare(c, c->x, 0x08); SND_NEXT(0xF30C); // CPX #$08
        SND_BRANCH(0xF30C, !flag(c, h6280_flag_c), 0xF315, 0xF30E) // BCC attack_fm
        SND_AT(0xF30E, 2) compare(c, c->x, 0x0B); SND_NEXT(0xF310); // CPX #$0B
        SND_BRANCH(0xF310, flag(c, h6280_flag_c), 0xF318, 0xF312) // BCS attack_done
        SND_JMP(0xF312, 0xF398) // JMP $F398
        SND_AT(0xF315, 4) SND_NEXT(0xF32E); // JMP $F32E
        SND_RETURN(0xF318) // RTS
        SND_AT(0xF319, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF31B); // LDA (snd_seq_ptr),Y
        SND_AT(0xF31B, 2) c->y = inc8(c, c->y); SND_NEXT(0xF31C); // INY
        SND_AT(0xF31C, 5) wr(c, TrackRecord::release_offset + c->x, c->a); SND_NEXT(0xF31F); // STA TrackRecord::release_offset,X
        SND_AT(0xF31F, 2) compare(c, c->x, 0x08); SND_NEXT(0xF321); // CPX #$08
        SND_BRANCH(0xF321, !flag(c, h6280_flag_c), 0xF32A, 0xF323) // BCC release_fm
        SND_AT(0xF323, 2) compare(c, c->x, 0x0B); SND_NEXT(0xF325); // CPX #$0B
        SND_BRANCH(0xF325, flag(c, h6280_flag_c), 0xF32D, 0xF327) // BCS release_done
        SND_JMP(0xF327, 0xF3CC) // JMP $F3CC
        SND_JMP(0xF32A, 0xF363) // JMP $F363
        SND_RETURN(0xF32D) // RTS
        default:
            return;
        }
    }
}

// $F32E/$F363: each FM operator's attack (release) rate from the voice's copy plus the track's
// offset, clamped, the other bits of the register kept. Y kept, X = the current track.
void snd_write_fm_attack_rates(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF32E, 5) lda(c, rd(c, TrackRecord::attack_offset + c->x)); SND_NEXT(0xF331); // LDA TrackRecord::attack_offset,X
        SND_AT(0xF331, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF333); // STA snd_temp_a
        SND_AT(0xF333, 3) h6280_push(c, c->y); SND_NEXT(0xF334); // PHY
        SND_AT(0xF334, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF336); // LDX snd_current_track
        SND_AT(0xF336, 2) ldy(c, 0x00); SND_NEXT(0xF338); // LDY #$00
        SND_AT(0xF338, 2) lda(c, c->x); SND_NEXT(0xF339); // TXA
        SND_AT(0xF339, 2) ora(c, 0x80); SND_NEXT(0xF33B); // ORA #$80
        SND_JSR(0xF33B, 0xF539) // JSR $F539
        SND_AT(0xF33E, 5) lda(c, rd(c, fm_ks_ar + c->x)); SND_NEXT(0xF341); // LDA fm_ks_ar,X
        SND_AT(0xF341, 2) and_a(c, 0xE0); SND_NEXT(0xF343); // AND #$E0
        SND_AT(0xF343, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF345); // STA snd_temp_b
        SND_AT(0xF345, 5) lda(c, rd(c, fm_ks_ar + c->x)); SND_NEXT(0xF348); // LDA fm_ks_ar,X
        SND_AT(0xF348, 2) and_a(c, 0x1F); SND_NEXT(0xF34A); // AND #$1F
        SND_AT(0xF34A, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF34B); // CLC
        SND_AT(0xF34B, 4) adc(c, zp(c, snd_temp_a)); SND_NEXT(0xF34D); // ADC snd_temp_a
        SND_JSR(0xF34D, 0xF400) // JSR $F400
        SND_AT(0xF350, 4) ora(c, zp(c, snd_temp_b)); SND_NEXT(0xF352); // ORA snd_temp_b
        SND_JSR(0xF352, 0xF548) // JSR $F548
        SND_AT(0xF355, 2) lda(c, c->x); SND_NEXT(0xF356); // TXA
        SND_AT(0xF356, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF357); // CLC
        SND_AT(0xF357, 2) adc(c, 0x08); SND_NEXT(0xF359); // ADC #$08
        SND_AT(0xF359, 2) ldx(c, c->a); SND_NEXT(0xF35A); // TAX
        SND_AT(0xF35A, 2) c->y = inc8(c, c->y); SND_NEXT(0xF35B); // INY
        SND_AT(0xF35B, 2) compare(c, c->y, 0x04); SND_NEXT(0xF35D); // CPY #$04
        SND_BRANCH(0xF35D, !flag(c, h6280_flag_z), 0xF338, 0xF35F) // BNE attack
        SND_AT(0xF35F, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xF360); // PLY
        SND_AT(0xF360, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF362); // LDX snd_current_track
        SND_RETURN(0xF362) // RTS
        SND_AT(0xF363, 5) lda(c, rd(c, TrackRecord::release_offset + c->x)); SND_NEXT(0xF366); // LDA TrackRecord::release_offset,X
        SND_AT(0xF366, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF368); // STA snd_temp_a
        SND_AT(0xF368, 3) h6280_push(c, c->y); SND_NEXT(0xF369); // PHY
        SND_AT(0xF369, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF36B); // LDX snd_current_track
        SND_AT(0xF36B, 2) ldy(c, 0x00); SND_NEXT(0xF36D); // LDY #$00
        SND_AT(0xF36D, 2) lda(c, c->x); SND_NEXT(0xF36E); // TXA
        SND_AT(0xF36E, 2) ora(c, 0xE0); SND_NEXT(0xF370); // ORA #$E0
        SND_JSR(0xF370, 0xF539) // JSR $F539
        SND_AT(0xF373, 5) lda(c, rd(c, fm_d1l_rr + c->x)); SND_NEXT(0xF376); // LDA fm_d1l_rr,X
        SND_AT(0xF376, 2) and_a(c, 0xF0); SND_NEXT(0xF378); // AND #$F0
        SND_AT(0xF378, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF37A); // STA snd_temp_b
        SND_AT(0xF37A, 5) lda(c, rd(c, fm_d1l_rr + c->x)); SND_NEXT(0xF37D); // LDA fm_d1l_rr,X
        SND_AT(0xF37D, 2) and_a(c, 0x0F); SND_NEXT(0xF37F); // AND #$0F
        SND_AT(0xF37F, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF380); // CLC
        SND_AT(0xF380, 4) adc(c, zp(c, snd_temp_a)); SND_NEXT(0xF382); // ADC snd_temp_a
        SND_JSR(0xF382, 0xF40B) // JSR $F40B
        SND_AT(0xF385, 4) ora(c, zp(c, snd_temp_b)); SND_NEXT(0xF387); // ORA snd_temp_b
        SND_JSR(0xF387, 0xF548) // JSR $F548
        SND_AT(0xF38A, 2) lda(c, c->x); SND_NEXT(0xF38B); // TXA
        SND_AT(0xF38B, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF38C); // CLC
        SND_AT(0xF38C, 2) adc(c, 0x08); SND_NEXT(0xF38E); // ADC #$08
        SND_AT(0xF38E, 2) ldx(c, c->a); SND_NEXT(0xF38F); // TAX
        SND_AT(0xF38F, 2) c->y = inc8(c, c->y); SND_NEXT(0xF390); // INY
        SND_AT(0xF390, 2) compare(c, c->y, 0x04); SND_NEXT(0xF392); // CPY #$04
        SND_BRANCH(0xF392, !flag(c, h6280_flag_z), 0xF36D, 0xF394) // BNE release
        SND_AT(0xF394, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xF395); // PLY
        SND_AT(0xF395, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF397); // LDX snd_current_track
        SND_RETURN(0xF397) // RTS
        default:
            return;
        }
    }
}

// $F398 (attack) and $F3CC (release): the same for the second chip's channel of track X.
void snd_write_opn_rates(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF398, 5) lda(c, rd(c, TrackRecord::attack_offset + c->x)); SND_NEXT(0xF39B); // LDA TrackRecord::attack_offset,X
        SND_AT(0xF39B, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF39D); // STA snd_temp_a
        SND_AT(0xF39D, 3) h6280_push(c, c->y); SND_NEXT(0xF39E); // PHY
        SND_AT(0xF39E, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF3A0); // LDX snd_current_track
        SND_AT(0xF3A0, 2) ldy(c, 0x04); SND_NEXT(0xF3A2); // LDY #$04
        SND_AT(0xF3A2, 2) lda(c, c->x); SND_NEXT(0xF3A3); // TXA
        SND_AT(0xF3A3, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF3A4); // CLC
        SND_AT(0xF3A4, 2) adc(c, 0x48); SND_NEXT(0xF3A6); // ADC #$48
        SND_JSR(0xF3A6, 0xF537) // JSR $F537
        SND_AT(0xF3A9, 5) lda(c, rd(c, opn_ks_ar - 8 + c->x)); SND_NEXT(0xF3AC); // LDA opn_ks_ar-8,X
        SND_AT(0xF3AC, 2) and_a(c, 0xE0); SND_NEXT(0xF3AE); // AND #$E0
        SND_AT(0xF3AE, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF3B0); // STA snd_temp_b
        SND_AT(0xF3B0, 5) lda(c, rd(c, opn_ks_ar - 8 + c->x)); SND_NEXT(0xF3B3); // LDA opn_ks_ar-8,X
        SND_AT(0xF3B3, 2) and_a(c, 0x1F); SND_NEXT(0xF3B5); // AND #$1F
        SND_AT(0xF3B5, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF3B6); // CLC
        SND_AT(0xF3B6, 4) adc(c, zp(c, snd_temp_a)); SND_NEXT(0xF3B8); // ADC snd_temp_a
        SND_JSR(0xF3B8, 0xF400) // JSR $F400
        SND_AT(0xF3BB, 4) ora(c, zp(c, snd_temp_b)); SND_NEXT(0xF3BD); // ORA snd_temp_b
        SND_JSR(0xF3BD, 0xF538) // JSR $F538
        SND_AT(0xF3C0, 2) c->x = inc8(c, c->x); SND_NEXT(0xF3C1); // INX
        SND_AT(0xF3C1, 2) c->x = inc8(c, c->x); SND_NEXT(0xF3C2); // INX
        SND_AT(0xF3C2, 2) c->x = inc8(c, c->x); SND_NEXT(0xF3C3); // INX
        SND_AT(0xF3C3, 2) c->x = inc8(c, c->x); SND_NEXT(0xF3C4); // INX
        SND_AT(0xF3C4, 2) c->y = dec8(c, c->y); SND_NEXT(0xF3C5); // DEY
        SND_BRANCH(0xF3C5, !flag(c, h6280_flag_z), 0xF3A2, 0xF3C7) // BNE attack
        SND_AT(0xF3C7, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xF3C8); // PLY
        SND_AT(0xF3C8, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF3CA); // LDX snd_current_track
        SND_RETURN(0xF3CA) // RTS
        SND_AT(0xF3CC, 5) lda(c, rd(c, TrackRecord::release_offset + c->x)); SND_NEXT(0xF3CF); // LDA TrackRecord::release_offset,X
        SND_AT(0xF3CF, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF3D1); // STA snd_temp_a
        SND_AT(0xF3D1, 3) h6280_push(c, c->y); SND_NEXT(0xF3D2); // PHY
        SND_AT(0xF3D2, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF3D4); // LDX snd_current_track
        SND_AT(0xF3D4, 2) ldy(c, 0x04); SND_NEXT(0xF3D6); // LDY #$04
        SND_AT(0xF3D6, 2) lda(c, c->x); SND_NEXT(0xF3D7); // TXA
        SND_AT(0xF3D7, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF3D8); // CLC
        SND_AT(0xF3D8, 2) adc(c, 0x78); SND_NEXT(0xF3DA); // ADC #$78
        SND_JSR(0xF3DA, 0xF537) // JSR $F537
        SND_AT(0xF3DD, 5) lda(c, rd(c, opn_sl_rr - 8 + c->x)); SND_NEXT(0xF3E0); // LDA opn_sl_rr-8,X
        SND_AT(0xF3E0, 2) and_a(c, 0xF0); SND_NEXT(0xF3E2); // AND #$F0
        SND_AT(0xF3E2, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF3E4); // STA snd_temp_b
        SND_AT(0xF3E4, 5) lda(c, rd(c, opn_sl_rr - 8 + c->x)); SND_NEXT(0xF3E7); // LDA opn_sl_rr-8,X
        SND_AT(0xF3E7, 2) and_a(c, 0x0F); SND_NEXT(0xF3E9); // AND #$0F
        SND_AT(0xF3E9, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF3EA); // CLC
        SND_AT(0xF3EA, 4) adc(c, zp(c, snd_temp_a)); SND_NEXT(0xF3EC); // ADC snd_temp_a
        SND_JSR(0xF3EC, 0xF40B) // JSR $F40B
        SND_AT(0xF3EF, 4) ora(c, zp(c, snd_temp_b)); SND_NEXT(0xF3F1); // ORA snd_temp_b
        SND_JSR(0xF3F1, 0xF538) // JSR $F538
        SND_AT(0xF3F4, 2) c->x = inc8(c, c->x); SND_NEXT(0xF3F5); // INX
        SND_AT(0xF3F5, 2) c->x = inc8(c, c->x); SND_NEXT(0xF3F6); // INX
        SND_AT(0xF3F6, 2) c->x = inc8(c, c->x); SND_NEXT(0xF3F7); // INX
        SND_AT(0xF3F7, 2) c->x = inc8(c, c->x); SND_NEXT(0xF3F8); // INX
        SND_AT(0xF3F8, 2) c->y = dec8(c, c->y); SND_NEXT(0xF3F9); // DEY
        SND_BRANCH(0xF3F9, !flag(c, h6280_flag_z), 0xF3D6, 0xF3FB) // BNE rloop
        SND_AT(0xF3FB, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xF3FC); // PLY
        SND_AT(0xF3FC, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF3FE); // LDX snd_current_track
        SND_RETURN(0xF3FE) // RTS
        default:
            return;
        }
    }
}

// $F400 (snd_clamp_0_31) and $F40B (snd_clamp_0_15), on the N flag of the sum in A.
void snd_clamp_0_31(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_BRANCH(0xF400, flag(c, h6280_flag_n), 0xF409, 0xF402) // BMI negative
        SND_AT(0xF402, 2) compare(c, c->a, 0x20); SND_NEXT(0xF404); // CMP #$20
        SND_BRANCH(0xF404, !flag(c, h6280_flag_c), 0xF408, 0xF406) // BCC in_range
        SND_AT(0xF406, 2) lda(c, 0x1F); SND_NEXT(0xF408); // LDA #$1F
        SND_RETURN(0xF408) // RTS
        SND_AT(0xF409, 2) c->a = 0; SND_NEXT(0xF40A); // CLA
        SND_RETURN(0xF40A) // RTS
        SND_BRANCH(0xF40B, flag(c, h6280_flag_n), 0xF414, 0xF40D) // BMI negative_15
        SND_AT(0xF40D, 2) compare(c, c->a, 0x10); SND_NEXT(0xF40F); // CMP #$10
        SND_BRANCH(0xF40F, !flag(c, h6280_flag_c), 0xF413, 0xF411) // BCC in_range_15
        SND_AT(0xF411, 2) lda(c, 0x0F); SND_NEXT(0xF413); // LDA #$0F
        SND_RETURN(0xF413) // RTS
        SND_AT(0xF414, 2) c->a = 0; SND_NEXT(0xF415); // CLA
        SND_RETURN(0xF415) // RTS
        default:
            return;
        }
    }
}
