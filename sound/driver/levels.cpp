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

// $F41F (snd_compute_fm_level_offsets): X = track 0-7; each operator's level offset from the
// track's velocity and the operator's sensitivity (level-scaling high nibble): below 0x80 an
// attenuation scaled by the room left above its total level, from 0x80 up an amplification
// of at most 29. X = the current track, Y kept.
void snd_compute_fm_level_offsets(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF41F, 5) lda(c, rd(c, TrackRecord::velocity + c->x)); SND_NEXT(0xF422); // LDA TrackRecord::velocity,X
        SND_AT(0xF422, 4) zp_set(c, snd_work_octave, c->a); SND_NEXT(0xF424); // STA snd_work_octave
        SND_AT(0xF424, 3) h6280_push(c, c->y); SND_NEXT(0xF425); // PHY
        SND_AT(0xF425, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF427); // LDX snd_current_track
        SND_AT(0xF427, 2) ldy(c, 0x04); SND_NEXT(0xF429); // LDY #$04
        SND_AT(0xF429, 5) lda(c, rd(c, fm_level_scaling + c->x)); SND_NEXT(0xF42C); // LDA fm_level_scaling,X
        SND_AT(0xF42C, 2) c->a = lsr(c, c->a); SND_NEXT(0xF42D); // LSR A
        SND_AT(0xF42D, 2) c->a = lsr(c, c->a); SND_NEXT(0xF42E); // LSR A
        SND_AT(0xF42E, 2) c->a = lsr(c, c->a); SND_NEXT(0xF42F); // LSR A
        SND_AT(0xF42F, 2) c->a = lsr(c, c->a); SND_NEXT(0xF430); // LSR A
        SND_AT(0xF430, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF432); // STA snd_temp_a
        SND_AT(0xF432, 4) lda(c, zp(c, snd_work_octave)); SND_NEXT(0xF434); // LDA snd_work_octave
        SND_BRANCH(0xF434, flag(c, h6280_flag_n), 0xF44D, 0xF436) // BMI amplify
        SND_AT(0xF436, 5) lda(c, rd(c, fm_tl + c->x)); SND_NEXT(0xF439); // LDA fm_tl,X
        SND_AT(0xF439, 2) eor(c, 0x7F); SND_NEXT(0xF43B); // EOR #$7F
        SND_AT(0xF43B, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF43D); // STA snd_temp_b
        SND_JSR(0xF43D, 0xE82C) // JSR $E82C
        SND_AT(0xF440, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF442); // STA snd_temp_a
        SND_AT(0xF442, 4) lda(c, zp(c, snd_work_octave)); SND_NEXT(0xF444); // LDA snd_work_octave
        SND_AT(0xF444, 2) eor(c, 0x7F); SND_NEXT(0xF446); // EOR #$7F
        SND_AT(0xF446, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF448); // STA snd_temp_b
        SND_JSR(0xF448, 0xE834) // JSR $E834
        SND_BRA(0xF44B, 0xF459) // BRA store
        SND_AT(0xF44D, 2) c->a = asl(c, c->a); SND_NEXT(0xF44E); // ASL A
        SND_AT(0xF44E, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF450); // STA snd_temp_b
        SND_JSR(0xF450, 0xE82C) // JSR $E82C
        SND_AT(0xF453, 2) c->a = lsr(c, c->a); SND_NEXT(0xF454); // LSR A
        SND_AT(0xF454, 2) c->a = lsr(c, c->a); SND_NEXT(0xF455); // LSR A
        SND_AT(0xF455, 2) c->a = lsr(c, c->a); SND_NEXT(0xF456); // LSR A
        SND_AT(0xF456, 2) eor(c, 0xFF); SND_NEXT(0xF458); // EOR #$FF
        SND_AT(0xF458, 2) c->a = inc8(c, c->a); SND_NEXT(0xF459); // INC A
        SND_AT(0xF459, 5) wr(c, fm_level_offset + c->x, c->a); SND_NEXT(0xF45C); // STA fm_level_offset,X
        SND_AT(0xF45C, 2) lda(c, c->x); SND_NEXT(0xF45D); // TXA
        SND_AT(0xF45D, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF45E); // CLC
        SND_AT(0xF45E, 2) adc(c, 0x08); SND_NEXT(0xF460); // ADC #$08
        SND_AT(0xF460, 2) ldx(c, c->a); SND_NEXT(0xF461); // TAX
        SND_AT(0xF461, 2) c->y = dec8(c, c->y); SND_NEXT(0xF462); // DEY
        SND_BRANCH(0xF462, !flag(c, h6280_flag_z), 0xF429, 0xF464) // BNE operator
        SND_AT(0xF464, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xF465); // PLY
        SND_AT(0xF465, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF467); // LDX snd_current_track
        SND_RETURN(0xF467) // RTS
        default:
            return;
        }
    }
}

// $F472 (snd_compute_opn_level_offsets): the same for the second chip's channel of track X
// (8-10); below 0x80 the total level is taken as it is.
void snd_compute_opn_level_offsets(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF472, 5) lda(c, rd(c, TrackRecord::velocity + c->x)); SND_NEXT(0xF475); // LDA TrackRecord::velocity,X
        SND_AT(0xF475, 4) zp_set(c, snd_work_octave, c->a); SND_NEXT(0xF477); // STA snd_work_octave
        SND_AT(0xF477, 3) h6280_push(c, c->y); SND_NEXT(0xF478); // PHY
        SND_AT(0xF478, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF47A); // LDX snd_current_track
        SND_AT(0xF47A, 2) ldy(c, 0x04); SND_NEXT(0xF47C); // LDY #$04
        SND_AT(0xF47C, 5) lda(c, rd(c, opn_level_scaling - 8 + c->x)); SND_NEXT(0xF47F); // LDA opn_level_scaling-8,X
        SND_AT(0xF47F, 2) c->a = lsr(c, c->a); SND_NEXT(0xF480); // LSR A
        SND_AT(0xF480, 2) c->a = lsr(c, c->a); SND_NEXT(0xF481); // LSR A
        SND_AT(0xF481, 2) c->a = lsr(c, c->a); SND_NEXT(0xF482); // LSR A
        SND_AT(0xF482, 2) c->a = lsr(c, c->a); SND_NEXT(0xF483); // LSR A
        SND_AT(0xF483, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF485); // STA snd_temp_a
        SND_AT(0xF485, 4) lda(c, zp(c, snd_work_octave)); SND_NEXT(0xF487); // LDA snd_work_octave
        SND_BRANCH(0xF487, flag(c, h6280_flag_n), 0xF49E, 0xF489) // BMI amplify
        SND_AT(0xF489, 5) lda(c, rd(c, opn_tl + c->x)); SND_NEXT(0xF48C); // LDA opn_tl,X
        SND_AT(0xF48C, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF48E); // STA snd_temp_b
        SND_JSR(0xF48E, 0xE82C) // JSR $E82C
        SND_AT(0xF491, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF493); // STA snd_temp_a
        SND_AT(0xF493, 4) lda(c, zp(c, snd_work_octave)); SND_NEXT(0xF495); // LDA snd_work_octave
        SND_AT(0xF495, 2) eor(c, 0x7F); SND_NEXT(0xF497); // EOR #$7F
        SND_AT(0xF497, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF499); // STA snd_temp_b
        SND_JSR(0xF499, 0xE834) // JSR $E834
        SND_BRA(0xF49C, 0xF4AA) // BRA store
        SND_AT(0xF49E, 2) c->a = asl(c, c->a); SND_NEXT(0xF49F); // ASL A
        SND_AT(0xF49F, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF4A1); // STA snd_temp_b
        SND_JSR(0xF4A1, 0xE82C) // JSR $E82C
        SND_AT(0xF4A4, 2) c->a = lsr(c, c->a); SND_NEXT(0xF4A5); // LSR A
        SND_AT(0xF4A5, 2) c->a = lsr(c, c->a); SND_NEXT(0xF4A6); // LSR A
        SND_AT(0xF4A6, 2) c->a = lsr(c, c->a); SND_NEXT(0xF4A7); // LSR A
        SND_AT(0xF4A7, 2) eor(c, 0xFF); SND_NEXT(0xF4A9); // EOR #$FF
        SND_AT(0xF4A9, 2) c->a = inc8(c, c->a); SND_NEXT(0xF4AA); // INC A
        SND_AT(0xF4AA, 5) wr(c, opn_level_offset + c->x, c->a); SND_NEXT(0xF4AD); // STA opn_level_offset,X
        SND_AT(0xF4AD, 2) c->x = inc8(c, c->x); SND_NEXT(0xF4AE); // INX
        SND_AT(0xF4AE, 2) c->x = inc8(c, c->x); SND_NEXT(0xF4AF); // INX
        SND_AT(0xF4AF, 2) c->x = inc8(c, c->x); SND_NEXT(0xF4B0); // INX
        SND_AT(0xF4B0, 2) c->x = inc8(c, c->x); SND_NEXT(0xF4B1); // INX
        SND_AT(0xF4B1, 2) c->y = dec8(c, c->y); SND_NEXT(0xF4B2); // DEY
        SND_BRANCH(0xF4B2, !flag(c, h6280_flag_z), 0xF47C, 0xF4B4) // BNE operator
        SND_AT(0xF4B4, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xF4B5); // PLY
        SND_AT(0xF4B5, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xF4B7); // LDX snd_current_track
        SND_RETURN(0xF4B7) // RTS
        default:
            return;
        }
    }
}

// $F4CA (snd_cmd_set_detune): fine, then coarse; the pitch updated at once.
void snd_cmd_set_detune(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF4CA, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF4CC); // LDA (snd_seq_ptr),Y
        SND_AT(0xF4CC, 2) c->y = inc8(c, c->y); SND_NEXT(0xF4CD); // INY
        SND_AT(0xF4CD, 5) wr(c, TrackRecord::detune_fine + c->x, c->a); SND_NEXT(0xF4D0); // STA TrackRecord::detune_fine,X
        SND_AT(0xF4D0, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xF4D2); // LDA (snd_seq_ptr),Y
        SND_AT(0xF4D2, 2) c->y = inc8(c, c->y); SND_NEXT(0xF4D3); // INY
        SND_AT(0xF4D3, 5) wr(c, TrackRecord::detune_coarse + c->x, c->a); SND_NEXT(0xF4D6); // STA TrackRecord::detune_coarse,X
        SND_JSR(0xF4D6, 0xE71F) // JSR $E71F
        SND_RETURN(0xF4D9) // RTS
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

// $F4FE (snd_cmd_adpcm_samples_high) and $F502 (snd_cmd_adpcm_samples_low): the ADPCM tracks'
// note offset, 0x40 or 0; nothing on tracks 0-13.
void snd_cmd_adpcm_samples_high(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF4FE, 2) lda(c, 0x40); SND_NEXT(0xF500); // LDA #$40
        SND_BRA(0xF500, 0xF503) // BRA set
        SND_AT(0xF502, 2) c->a = 0; SND_NEXT(0xF503); // CLA
        SND_AT(0xF503, 2) compare(c, c->x, 0x0E); SND_NEXT(0xF505); // CPX #$0E
        SND_BRANCH(0xF505, !flag(c, h6280_flag_c), 0xF50A, 0xF507) // BCC done
        SND_AT(0xF507, 5) wr(c, TrackRecord::sample_offset + c->x, c->a); SND_NEXT(0xF50A); // STA TrackRecord::sample_offset,X
        SND_RETURN(0xF50A) // RTS
        default:
            return;
        }
    }
}
