// The direct pitch commands (the track's own 16-bit direct pitch, octave byte high, or one
// of the second chip's four frequency register pairs), the operator-level commands, and
// the end of a track. The second chip is not fitted: its writes go to routines that return
// at once, while its values are computed and kept all the same.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/pitch_commands.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $EC96 (snd_cmd_set_pitch_word) and the other track direct pitch commands ($ECAC add,
// $ECC7 subtract, $ECE3 and $ECF7 the high byte alone): the value changed and written at once.
// $ED0B-$ED60: the same on a register pair k (first operand); the track stays selected.
void snd_cmd_set_pitch_word(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEC96, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEC98); // LDA (snd_seq_ptr),Y
        SND_AT(0xEC98, 2) c->y = inc8(c, c->y); SND_NEXT(0xEC99); // INY
        SND_AT(0xEC99, 5) wr(c, TrackRecord::direct_fine + c->x, c->a); SND_NEXT(0xEC9C); // STA TrackRecord::direct_fine,X
        SND_AT(0xEC9C, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEC9E); // LDA (snd_seq_ptr),Y
        SND_AT(0xEC9E, 2) c->y = inc8(c, c->y); SND_NEXT(0xEC9F); // INY
        SND_AT(0xEC9F, 5) wr(c, TrackRecord::octave + c->x, c->a); SND_NEXT(0xECA2); // STA TrackRecord::octave,X
        SND_AT(0xECA2, 2) compare(c, c->x, 0x0B); SND_NEXT(0xECA4); // CPX #$0B
        SND_BRANCH(0xECA4, flag(c, h6280_flag_c), 0xECA9, 0xECA6) // BCS period
        SND_JMP(0xECA6, 0xEE76) // JMP $EE76
        SND_JMP(0xECA9, 0xEE59) // JMP $EE59
        SND_AT(0xECAC, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xECAE); // LDA (snd_seq_ptr),Y
        SND_AT(0xECAE, 2) c->y = inc8(c, c->y); SND_NEXT(0xECAF); // INY
        SND_AT(0xECAF, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xECB0); // CLC
        SND_AT(0xECB0, 5) adc(c, rd(c, TrackRecord::direct_fine + c->x)); SND_NEXT(0xECB3); // ADC TrackRecord::direct_fine,X
        SND_AT(0xECB3, 5) wr(c, TrackRecord::direct_fine + c->x, c->a); SND_NEXT(0xECB6); // STA TrackRecord::direct_fine,X
        SND_AT(0xECB6, 5) lda(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xECB9); // LDA TrackRecord::octave,X
        SND_AT(0xECB9, 2) adc(c, 0x00); SND_NEXT(0xECBB); // ADC #$00
        SND_AT(0xECBB, 5) wr(c, TrackRecord::octave + c->x, c->a); SND_NEXT(0xECBE); // STA TrackRecord::octave,X
        SND_BRA(0xECBE, 0xECA2) // BRA by_track
        SND_AT(0xECC7, 5) lda(c, rd(c, TrackRecord::direct_fine + c->x)); SND_NEXT(0xECCA); // LDA TrackRecord::direct_fine,X
        SND_AT(0xECCA, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xECCB); // SEC
        SND_AT(0xECCB, 7) sbc(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xECCD); // SBC (snd_seq_ptr),Y
        SND_AT(0xECCD, 2) c->y = inc8(c, c->y); SND_NEXT(0xECCE); // INY
        SND_AT(0xECCE, 5) wr(c, TrackRecord::direct_fine + c->x, c->a); SND_NEXT(0xECD1); // STA TrackRecord::direct_fine,X
        SND_AT(0xECD1, 5) lda(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xECD4); // LDA TrackRecord::octave,X
        SND_AT(0xECD4, 2) sbc(c, 0x00); SND_NEXT(0xECD6); // SBC #$00
        SND_AT(0xECD6, 5) wr(c, TrackRecord::octave + c->x, c->a); SND_NEXT(0xECD9); // STA TrackRecord::octave,X
        SND_BRA(0xECD9, 0xECA2) // BRA by_track
        SND_AT(0xECE3, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xECE5); // LDA (snd_seq_ptr),Y
        SND_AT(0xECE5, 2) c->y = inc8(c, c->y); SND_NEXT(0xECE6); // INY
        SND_AT(0xECE6, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xECE7); // CLC
        SND_AT(0xECE7, 5) adc(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xECEA); // ADC TrackRecord::octave,X
        SND_AT(0xECEA, 5) wr(c, TrackRecord::octave + c->x, c->a); SND_NEXT(0xECED); // STA TrackRecord::octave,X
        SND_BRA(0xECED, 0xECA2) // BRA by_track
        SND_AT(0xECF7, 5) lda(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xECFA); // LDA TrackRecord::octave,X
        SND_AT(0xECFA, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xECFB); // SEC
        SND_AT(0xECFB, 7) sbc(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xECFD); // SBC (snd_seq_ptr),Y
        SND_AT(0xECFD, 2) c->y = inc8(c, c->y); SND_NEXT(0xECFE); // INY
        SND_AT(0xECFE, 5) wr(c, TrackRecord::octave + c->x, c->a); SND_NEXT(0xED01); // STA TrackRecord::octave,X
        SND_BRA(0xED01, 0xECA2) // BRA by_track
        SND_JSR(0xED03, 0xEF36) // JSR $EF36
        SND_AT(0xED06, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xED08); // LDX snd_current_track
        SND_RETURN(0xED08) // RTS
        SND_AT(0xED0B, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED0D); // LDA (snd_seq_ptr),Y
        SND_AT(0xED0D, 2) c->y = inc8(c, c->y); SND_NEXT(0xED0E); // INY
        SND_AT(0xED0E, 2) ldx(c, c->a); SND_NEXT(0xED0F); // TAX
        SND_AT(0xED0F, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED11); // LDA (snd_seq_ptr),Y
        SND_AT(0xED11, 2) c->y = inc8(c, c->y); SND_NEXT(0xED12); // INY
        SND_AT(0xED12, 5) wr(c, opn_pair_fine + c->x, c->a); SND_NEXT(0xED15); // STA opn_pair_fine,X
        SND_AT(0xED15, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED17); // LDA (snd_seq_ptr),Y
        SND_AT(0xED17, 2) c->y = inc8(c, c->y); SND_NEXT(0xED18); // INY
        SND_AT(0xED18, 5) wr(c, opn_pair_semitone + c->x, c->a); SND_NEXT(0xED1B); // STA opn_pair_semitone,X
        SND_BRA(0xED1B, 0xED03) // BRA pair_written
        SND_AT(0xED1E, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED20); // LDA (snd_seq_ptr),Y
        SND_AT(0xED20, 2) c->y = inc8(c, c->y); SND_NEXT(0xED21); // INY
        SND_AT(0xED21, 2) ldx(c, c->a); SND_NEXT(0xED22); // TAX
        SND_AT(0xED22, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED24); // LDA (snd_seq_ptr),Y
        SND_AT(0xED24, 2) c->y = inc8(c, c->y); SND_NEXT(0xED25); // INY
        SND_AT(0xED25, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xED26); // CLC
        SND_AT(0xED26, 5) adc(c, rd(c, opn_pair_fine + c->x)); SND_NEXT(0xED29); // ADC opn_pair_fine,X
        SND_AT(0xED29, 5) wr(c, opn_pair_fine + c->x, c->a); SND_NEXT(0xED2C); // STA opn_pair_fine,X
        SND_AT(0xED2C, 5) lda(c, rd(c, opn_pair_semitone + c->x)); SND_NEXT(0xED2F); // LDA opn_pair_semitone,X
        SND_AT(0xED2F, 2) adc(c, 0x00); SND_NEXT(0xED31); // ADC #$00
        SND_AT(0xED31, 5) wr(c, opn_pair_semitone + c->x, c->a); SND_NEXT(0xED34); // STA opn_pair_semitone,X
        SND_BRA(0xED34, 0xED03) // BRA pair_written
        SND_AT(0xED36, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED38); // LDA (snd_seq_ptr),Y
        SND_AT(0xED38, 2) c->y = inc8(c, c->y); SND_NEXT(0xED39); // INY
        SND_AT(0xED39, 2) ldx(c, c->a); SND_NEXT(0xED3A); // TAX
        SND_AT(0xED3A, 5) lda(c, rd(c, opn_pair_fine + c->x)); SND_NEXT(0xED3D); // LDA opn_pair_fine,X
        SND_AT(0xED3D, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xED3E); // SEC
        SND_AT(0xED3E, 7) sbc(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED40); // SBC (snd_seq_ptr),Y
        SND_AT(0xED40, 2) c->y = inc8(c, c->y); SND_NEXT(0xED41); // INY
        SND_AT(0xED41, 5) wr(c, opn_pair_fine + c->x, c->a); SND_NEXT(0xED44); // STA opn_pair_fine,X
        SND_AT(0xED44, 5) lda(c, rd(c, opn_pair_semitone + c->x)); SND_NEXT(0xED47); // LDA opn_pair_semitone,X
        SND_AT(0xED47, 2) sbc(c, 0x00); SND_NEXT(0xED49); // SBC #$00
        SND_AT(0xED49, 5) wr(c, opn_pair_semitone + c->x, c->a); SND_NEXT(0xED4C); // STA opn_pair_semitone,X
        SND_BRA(0xED4C, 0xED03) // BRA pair_written
        SND_AT(0xED4F, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED51); // LDA (snd_seq_ptr),Y
        SND_AT(0xED51, 2) c->y = inc8(c, c->y); SND_NEXT(0xED52); // INY
        SND_AT(0xED52, 2) ldx(c, c->a); SND_NEXT(0xED53); // TAX
        SND_AT(0xED53, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED55); // LDA (snd_seq_ptr),Y
        SND_AT(0xED55, 2) c->y = inc8(c, c->y); SND_NEXT(0xED56); // INY
        SND_AT(0xED56, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xED57); // CLC
        SND_AT(0xED57, 5) adc(c, rd(c, opn_pair_semitone + c->x)); SND_NEXT(0xED5A); // ADC opn_pair_semitone,X
        SND_AT(0xED5A, 5) wr(c, opn_pair_semitone + c->x, c->a); SND_NEXT(0xED5D); // STA opn_pair_semitone,X
        SND_BRA(0xED5D, 0xED03) // BRA pair_written
        SND_AT(0xED60, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED62); // LDA (snd_seq_ptr),Y
        SND_AT(0xED62, 2) c->y = inc8(c, c->y); SND_NEXT(0xED63); // INY
        SND_AT(0xED63, 2) ldx(c, c->a); SND_NEXT(0xED64); // TAX
        SND_AT(0xED64, 5) lda(c, rd(c, opn_pair_semitone + c->x)); SND_NEXT(0xED67); // LDA opn_pair_semitone,X
        SND_AT(0xED67, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xED68); // SEC
        SND_AT(0xED68, 7) sbc(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED6A); // SBC (snd_seq_ptr),Y
        SND_AT(0xED6A, 2) c->y = inc8(c, c->y); SND_NEXT(0xED6B); // INY
        SND_AT(0xED6B, 5) wr(c, opn_pair_semitone + c->x, c->a); SND_NEXT(0xED6E); // STA opn_pair_semitone,X
        SND_BRA(0xED6E, 0xED03) // BRA pair_written
        default:
            return;
        }
    }
}

// $ED71 (snd_cmd_add_operator_level), $EDB5 (subtract) and $EDF9 (set): on the second chip's
// FM tracks operator n's level offset changes by (or becomes) the amount and its register is
// written; on tone and ADPCM tracks the track volume changes instead; FM tracks read nothing.
void snd_cmd_add_operator_level(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xED71, 2) compare(c, c->x, 0x08); SND_NEXT(0xED73); // CPX #$08
        SND_BRANCH(0xED73, !flag(c, h6280_flag_c), 0xEDE6, 0xED75) // BCC none
        SND_AT(0xED75, 2) compare(c, c->x, 0x0B); SND_NEXT(0xED77); // CPX #$0B
        SND_BRANCH(0xED77, flag(c, h6280_flag_c), 0xED85, 0xED79) // BCS tone_add
        SND_JSR(0xED79, 0xEE12) // JSR select
        SND_AT(0xED7C, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED7E); // LDA (snd_seq_ptr),Y
        SND_AT(0xED7E, 2) c->y = inc8(c, c->y); SND_NEXT(0xED7F); // INY
        SND_AT(0xED7F, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xED80); // CLC
        SND_AT(0xED80, 5) adc(c, rd(c, opn_level_offset + c->x)); SND_NEXT(0xED83); // ADC opn_level_offset,X
        SND_BRA(0xED83, 0xEDC7) // BRA level
        SND_AT(0xED85, 2) lda(c, c->x); SND_NEXT(0xED86); // TXA
        SND_AT(0xED86, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xED87); // SEC
        SND_AT(0xED87, 2) sbc(c, 0x03); SND_NEXT(0xED89); // SBC #$03
        SND_JSR(0xED89, 0xF537) // JSR $F537
        SND_AT(0xED8C, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xED8E); // LDA (snd_seq_ptr),Y
        SND_AT(0xED8E, 2) c->y = inc8(c, c->y); SND_NEXT(0xED8F); // INY
        SND_AT(0xED8F, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xED90); // CLC
        SND_AT(0xED90, 5) adc(c, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xED93); // ADC TrackRecord::volume,X
        SND_AT(0xED93, 5) wr(c, TrackRecord::volume + c->x, c->a); SND_NEXT(0xED96); // STA TrackRecord::volume,X
        SND_JMP(0xED96, 0xF538) // JMP $F538
        SND_AT(0xED99, 2) lda(c, c->x); SND_NEXT(0xED9A); // TXA
        SND_AT(0xED9A, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xED9B); // SEC
        SND_AT(0xED9B, 2) sbc(c, 0x03); SND_NEXT(0xED9D); // SBC #$03
        SND_JSR(0xED9D, 0xF537) // JSR $F537
        SND_AT(0xEDA0, 5) lda(c, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xEDA3); // LDA TrackRecord::volume,X
        SND_AT(0xEDA3, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xEDA4); // SEC
        SND_AT(0xEDA4, 7) sbc(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEDA6); // SBC (snd_seq_ptr),Y
        SND_AT(0xEDA6, 2) c->y = inc8(c, c->y); SND_NEXT(0xEDA7); // INY
        SND_AT(0xEDA7, 5) wr(c, TrackRecord::volume + c->x, c->a); SND_NEXT(0xEDAA); // STA TrackRecord::volume,X
        SND_JMP(0xEDAA, 0xF538) // JMP $F538
        SND_AT(0xEDB5, 2) compare(c, c->x, 0x08); SND_NEXT(0xEDB7); // CPX #$08
        SND_BRANCH(0xEDB7, !flag(c, h6280_flag_c), 0xEDE6, 0xEDB9) // BCC none
        SND_AT(0xEDB9, 2) compare(c, c->x, 0x0B); SND_NEXT(0xEDBB); // CPX #$0B
        SND_BRANCH(0xEDBB, flag(c, h6280_flag_c), 0xED99, 0xEDBD) // BCS tone_sub
        SND_JSR(0xEDBD, 0xEE12) // JSR select
        SND_AT(0xEDC0, 5) lda(c, rd(c, opn_level_offset + c->x)); SND_NEXT(0xEDC3); // LDA opn_level_offset,X
        SND_AT(0xEDC3, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xEDC4); // SEC
        SND_AT(0xEDC4, 7) sbc(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEDC6); // SBC (snd_seq_ptr),Y
        SND_AT(0xEDC6, 2) c->y = inc8(c, c->y); SND_NEXT(0xEDC7); // INY
        SND_AT(0xEDC7, 5) wr(c, opn_level_offset + c->x, c->a); SND_NEXT(0xEDCA); // STA opn_level_offset,X: the new offset; out = offset + level, 7 bits
        SND_AT(0xEDCA, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEDCB); // CLC
        SND_AT(0xEDCB, 5) adc(c, rd(c, opn_tl + c->x)); SND_NEXT(0xEDCE); // ADC opn_tl,X
        SND_AT(0xEDCE, 2) and_a(c, 0x7F); SND_NEXT(0xEDD0); // AND #$7F
        SND_AT(0xEDD0, 4) ldx(c, zp(c, snd_temp_c)); SND_NEXT(0xEDD2); // LDX snd_temp_c
        SND_BRANCH(0xEDD2, flag(c, h6280_flag_z), 0xEDE1, 0xEDD4) // BEQ write
        SND_AT(0xEDD4, 4) zp_set(c, snd_work_level, c->a); SND_NEXT(0xEDD6); // STA snd_work_level
        SND_AT(0xEDD6, 4) lda(c, zp(c, snd_chip2_level)); SND_NEXT(0xEDD8); // LDA snd_chip2_level
        SND_AT(0xEDD8, 2) and_a(c, 0x7F); SND_NEXT(0xEDDA); // AND #$7F
        SND_AT(0xEDDA, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEDDB); // CLC
        SND_AT(0xEDDB, 4) adc(c, zp(c, snd_work_level)); SND_NEXT(0xEDDD); // ADC snd_work_level
        SND_BRANCH(0xEDDD, !flag(c, h6280_flag_n), 0xEDE1, 0xEDDF) // BPL write
        SND_AT(0xEDDF, 2) lda(c, 0x7F); SND_NEXT(0xEDE1); // LDA #$7F
        SND_JSR(0xEDE1, 0xF538) // JSR $F538
        SND_AT(0xEDE4, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xEDE6); // LDX snd_current_track
        SND_RETURN(0xEDE6) // RTS
        SND_AT(0xEDF9, 2) compare(c, c->x, 0x08); SND_NEXT(0xEDFB); // CPX #$08
        SND_BRANCH(0xEDFB, !flag(c, h6280_flag_c), 0xEDE6, 0xEDFD) // BCC none
        SND_AT(0xEDFD, 2) compare(c, c->x, 0x0B); SND_NEXT(0xEDFF); // CPX #$0B
        SND_BRANCH(0xEDFF, flag(c, h6280_flag_c), 0xEE09, 0xEE01) // BCS tone_set
        SND_JSR(0xEE01, 0xEE12) // JSR select
        SND_AT(0xEE04, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEE06); // LDA (snd_seq_ptr),Y
        SND_AT(0xEE06, 2) c->y = inc8(c, c->y); SND_NEXT(0xEE07); // INY
        SND_BRA(0xEE07, 0xEDC7) // BRA level
        SND_AT(0xEE09, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEE0B); // LDA (snd_seq_ptr),Y
        SND_AT(0xEE0B, 2) c->y = inc8(c, c->y); SND_NEXT(0xEE0C); // INY
        SND_AT(0xEE0C, 5) wr(c, TrackRecord::volume + c->x, c->a); SND_NEXT(0xEE0F); // STA TrackRecord::volume,X
        SND_JMP(0xEE0F, 0xEAFD) // JMP $EAFD
        SND_JSR(0xEE12, 0xEE4B) // JSR $EE4B: operator n: carrier flag in zp $23, X = its index
        SND_AT(0xEE15, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEE17); // LDA (snd_seq_ptr),Y
        SND_AT(0xEE17, 2) c->y = inc8(c, c->y); SND_NEXT(0xEE18); // INY
        SND_AT(0xEE18, 4) zp_set(c, snd_saved_y, c->y); SND_NEXT(0xEE1A); // STY snd_saved_y
        SND_AT(0xEE1A, 4) zp_set(c, snd_work_level, c->a); SND_NEXT(0xEE1C); // STA snd_work_level
        SND_AT(0xEE1C, 2) ldy(c, c->a); SND_NEXT(0xEE1D); // TAY
        SND_AT(0xEE1D, 5) lda(c, rd(c, snd_operator_bit_table + c->y)); SND_NEXT(0xEE20); // LDA snd_operator_bit_table,Y
        SND_AT(0xEE20, 4) and_a(c, zp(c, snd_temp_c)); SND_NEXT(0xEE22); // AND snd_temp_c
        SND_AT(0xEE22, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xEE24); // STA snd_temp_c
        SND_AT(0xEE24, 2) lda(c, c->x); SND_NEXT(0xEE25); // TXA
        SND_AT(0xEE25, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEE26); // CLC
        SND_AT(0xEE26, 5) adc(c, rd(c, snd_opn_operator_offset_table + c->y)); SND_NEXT(0xEE29); // ADC snd_opn_operator_offset_table,Y
        SND_AT(0xEE29, 2) ldx(c, c->a); SND_NEXT(0xEE2A); // TAX
        SND_AT(0xEE2A, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEE2B); // CLC
        SND_AT(0xEE2B, 2) adc(c, 0x38); SND_NEXT(0xEE2D); // ADC #$38
        SND_JSR(0xEE2D, 0xF537) // JSR $F537
        SND_AT(0xEE30, 4) ldy(c, zp(c, snd_saved_y)); SND_NEXT(0xEE32); // LDY snd_saved_y
        SND_RETURN(0xEE32) // RTS
        default:
            return;
        }
    }
}

// $EE4B: X = track 8-10; zp $23 = the carrier mask of its channel's algorithm. X, Y kept.
void snd_opn_carrier_mask(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEE4B, 3) h6280_push(c, c->y); SND_NEXT(0xEE4C); // PHY
        SND_AT(0xEE4C, 5) lda(c, rd(c, opn_algorithm + c->x)); SND_NEXT(0xEE4F); // LDA opn_algorithm,X
        SND_AT(0xEE4F, 2) and_a(c, 0x07); SND_NEXT(0xEE51); // AND #$07
        SND_AT(0xEE51, 2) ldy(c, c->a); SND_NEXT(0xEE52); // TAY
        SND_AT(0xEE52, 5) lda(c, rd(c, snd_carrier_table + c->y)); SND_NEXT(0xEE55); // LDA snd_carrier_table,Y
        SND_AT(0xEE55, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xEE57); // STA snd_temp_c
        SND_AT(0xEE57, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xEE58); // PLY
        SND_RETURN(0xEE58) // RTS
        default:
            return;
        }
    }
}

// $EE59 (snd_write_direct_period): X = track 11-15; registers 2 x (X - 11) and the next one
// from the direct pitch, low byte first.
void snd_write_direct_period(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEE59, 2) lda(c, c->x); SND_NEXT(0xEE5A); // TXA
        SND_AT(0xEE5A, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xEE5B); // SEC
        SND_AT(0xEE5B, 2) sbc(c, 0x0B); SND_NEXT(0xEE5D); // SBC #$0B
        SND_AT(0xEE5D, 2) c->a = asl(c, c->a); SND_NEXT(0xEE5E); // ASL A
        SND_AT(0xEE5E, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xEE60); // STA snd_temp_a
        SND_JSR(0xEE60, 0xF537) // JSR $F537
        SND_AT(0xEE63, 5) lda(c, rd(c, TrackRecord::direct_fine + c->x)); SND_NEXT(0xEE66); // LDA TrackRecord::direct_fine,X
        SND_JSR(0xEE66, 0xF538) // JSR $F538
        SND_AT(0xEE69, 6) zp_set(c, snd_temp_a, inc8(c, zp(c, snd_temp_a))); SND_NEXT(0xEE6B); // INC snd_temp_a
        SND_AT(0xEE6B, 4) lda(c, zp(c, snd_temp_a)); SND_NEXT(0xEE6D); // LDA snd_temp_a
        SND_JSR(0xEE6D, 0xF537) // JSR $F537
        SND_AT(0xEE70, 5) lda(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xEE73); // LDA TrackRecord::octave,X
        SND_JMP(0xEE73, 0xF538) // JMP $F538
        default:
            return;
        }
    }
}

// $EE76 (snd_write_direct_pitch): X = track 0-10, the direct pitch to the voice's pitch
// registers; X and Y kept. Its subroutine forms a second-chip block and F-number from the
// signed semitone count in zp $24 and the fraction in zp $15.
void snd_write_direct_pitch(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEE76, 2) compare(c, c->x, 0x0B); SND_NEXT(0xEE78); // CPX #$0B
        SND_BRANCH(0xEE78, flag(c, h6280_flag_c), 0xEEE1, 0xEE7A) // BCS none
        SND_AT(0xEE7A, 3) h6280_push(c, c->y); SND_NEXT(0xEE7B); // PHY
        SND_AT(0xEE7B, 3) h6280_push(c, c->x); SND_NEXT(0xEE7C); // PHX
        SND_AT(0xEE7C, 2) compare(c, c->x, 0x08); SND_NEXT(0xEE7E); // CPX #$08
        SND_BRANCH(0xEE7E, flag(c, h6280_flag_c), 0xEEBA, 0xEE80) // BCS second_chip
        SND_AT(0xEE80, 5) lda(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xEE83); // LDA TrackRecord::octave,X
        SND_AT(0xEE83, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xEE85); // STA snd_temp_a
        SND_AT(0xEE85, 2) lda(c, 0x0C); SND_NEXT(0xEE87); // LDA #$0C
        SND_AT(0xEE87, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xEE89); // STA snd_temp_b
        SND_JSR(0xEE89, 0xE849) // JSR $E849
        SND_AT(0xEE8C, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xEE8D); // PLX
        SND_AT(0xEE8D, 3) h6280_push(c, c->x); SND_NEXT(0xEE8E); // PHX
        SND_AT(0xEE8E, 4) ldy(c, zp(c, snd_temp_c)); SND_NEXT(0xEE90); // LDY snd_temp_c
        SND_AT(0xEE90, 4) lda(c, zp(c, snd_temp_a)); SND_NEXT(0xEE92); // LDA snd_temp_a
        SND_AT(0xEE92, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEE93); // CLC
        SND_AT(0xEE93, 5) adc(c, rd(c, snd_fm_octave_adjust_table + c->y)); SND_NEXT(0xEE96); // ADC snd_fm_octave_adjust_table,Y
        SND_AT(0xEE96, 2) c->a = asl(c, c->a); SND_NEXT(0xEE97); // ASL A
        SND_AT(0xEE97, 2) c->a = asl(c, c->a); SND_NEXT(0xEE98); // ASL A
        SND_AT(0xEE98, 2) c->a = asl(c, c->a); SND_NEXT(0xEE99); // ASL A
        SND_AT(0xEE99, 2) c->a = asl(c, c->a); SND_NEXT(0xEE9A); // ASL A
        SND_AT(0xEE9A, 5) ora(c, rd(c, snd_fm_note_code_table + c->y)); SND_NEXT(0xEE9D); // ORA snd_fm_note_code_table,Y
        SND_AT(0xEE9D, 4) zp_set(c, snd_work_lo, c->a); SND_NEXT(0xEE9F); // STA snd_work_lo
        SND_AT(0xEE9F, 2) lda(c, c->x); SND_NEXT(0xEEA0); // TXA
        SND_AT(0xEEA0, 2) ora(c, 0x28); SND_NEXT(0xEEA2); // ORA #$28
        SND_JSR(0xEEA2, 0xF539) // JSR $F539
        SND_AT(0xEEA5, 4) lda(c, zp(c, snd_work_lo)); SND_NEXT(0xEEA7); // LDA snd_work_lo
        SND_JSR(0xEEA7, 0xF548) // JSR $F548
        SND_AT(0xEEAA, 2) lda(c, c->x); SND_NEXT(0xEEAB); // TXA
        SND_AT(0xEEAB, 2) ora(c, 0x30); SND_NEXT(0xEEAD); // ORA #$30
        SND_JSR(0xEEAD, 0xF539) // JSR $F539
        SND_AT(0xEEB0, 5) lda(c, rd(c, TrackRecord::direct_fine + c->x)); SND_NEXT(0xEEB3); // LDA TrackRecord::direct_fine,X
        SND_AT(0xEEB3, 2) and_a(c, 0xFC); SND_NEXT(0xEEB5); // AND #$FC
        SND_JSR(0xEEB5, 0xF548) // JSR $F548
        SND_BRA(0xEEB8, 0xEEDF) // BRA done
        SND_AT(0xEEBA, 5) lda(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xEEBD); // LDA TrackRecord::octave,X
        SND_AT(0xEEBD, 4) zp_set(c, snd_work_octave, c->a); SND_NEXT(0xEEBF); // STA snd_work_octave
        SND_AT(0xEEBF, 5) lda(c, rd(c, TrackRecord::direct_fine + c->x)); SND_NEXT(0xEEC2); // LDA TrackRecord::direct_fine,X
        SND_AT(0xEEC2, 4) zp_set(c, snd_work_ext, c->a); SND_NEXT(0xEEC4); // STA snd_work_ext
        SND_JSR(0xEEC4, 0xEEE2) // JSR frequency
        SND_AT(0xEEC7, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xEEC8); // PLX
        SND_AT(0xEEC8, 3) h6280_push(c, c->x); SND_NEXT(0xEEC9); // PHX
        SND_AT(0xEEC9, 2) lda(c, c->x); SND_NEXT(0xEECA); // TXA
        SND_AT(0xEECA, 2) eor(c, 0xAC); SND_NEXT(0xEECC); // EOR #$AC: 0xA4 + X - 8 for X = 8-10
        SND_JSR(0xEECC, 0xF537) // JSR $F537
        SND_AT(0xEECF, 4) lda(c, zp(c, snd_work_hi)); SND_NEXT(0xEED1); // LDA snd_work_hi
        SND_JSR(0xEED1, 0xF538) // JSR $F538
        SND_AT(0xEED4, 2) lda(c, c->x); SND_NEXT(0xEED5); // TXA
        SND_AT(0xEED5, 2) eor(c, 0xA8); SND_NEXT(0xEED7); // EOR #$A8: 0xA0 + X - 8
        SND_JSR(0xEED7, 0xF537) // JSR $F537
        SND_AT(0xEEDA, 4) lda(c, zp(c, snd_work_lo)); SND_NEXT(0xEEDC); // LDA snd_work_lo
        SND_JSR(0xEEDC, 0xF538) // JSR $F538
        SND_AT(0xEEDF, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xEEE0); // PLX
        SND_AT(0xEEE0, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xEEE1); // PLY
        SND_RETURN(0xEEE1) // RTS
        // X and Y changed
        SND_AT(0xEEE2, 4) lda(c, zp(c, snd_work_octave)); SND_NEXT(0xEEE4); // LDA snd_work_octave
        SND_BRANCH(0xEEE4, !flag(c, h6280_flag_n), 0xEEE9, 0xEEE6) // BPL magnitude
        SND_AT(0xEEE6, 2) eor(c, 0xFF); SND_NEXT(0xEEE8); // EOR #$FF
        SND_AT(0xEEE8, 2) c->a = inc8(c, c->a); SND_NEXT(0xEEE9); // INC A
        SND_AT(0xEEE9, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xEEEB); // STA snd_temp_a
        SND_AT(0xEEEB, 2) lda(c, 0x0C); SND_NEXT(0xEEED); // LDA #$0C
        SND_AT(0xEEED, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xEEEF); // STA snd_temp_b
        SND_JSR(0xEEEF, 0xE849) // JSR $E849
        SND_AT(0xEEF2, 2) ldy(c, c->a); SND_NEXT(0xEEF3); // TAY
        SND_AT(0xEEF3, 4) lda(c, zp(c, snd_temp_a)); SND_NEXT(0xEEF5); // LDA snd_temp_a
        SND_AT(0xEEF5, 4) bit(c, zp(c, snd_work_octave)); SND_NEXT(0xEEF7); // BIT snd_work_octave
        SND_BRANCH(0xEEF7, !flag(c, h6280_flag_n), 0xEEFC, 0xEEF9) // BPL octave
        SND_AT(0xEEF9, 2) eor(c, 0xFF); SND_NEXT(0xEEFB); // EOR #$FF
        SND_AT(0xEEFB, 2) c->a = inc8(c, c->a); SND_NEXT(0xEEFC); // INC A
        SND_AT(0xEEFC, 2) c->a = dec8(c, c->a); SND_NEXT(0xEEFD); // DEC A
        SND_AT(0xEEFD, 2) c->a = dec8(c, c->a); SND_NEXT(0xEEFE); // DEC A
        SND_AT(0xEEFE, 4) zp_set(c, snd_work_octave, c->a); SND_NEXT(0xEF00); // STA snd_work_octave: the block before the shift: octave - 2
        SND_AT(0xEF00, 5) lda(c, rd(c, snd_opn_fnum_slope_table + c->y)); SND_NEXT(0xEF03); // LDA snd_opn_fnum_slope_table,Y
        SND_AT(0xEF03, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xEF05); // STA snd_temp_a
        SND_AT(0xEF05, 4) lda(c, zp(c, snd_work_ext)); SND_NEXT(0xEF07); // LDA snd_work_ext
        SND_AT(0xEF07, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xEF09); // STA snd_temp_b
        SND_JSR(0xEF09, 0xE834) // JSR $E834
        SND_AT(0xEF0C, 4) zp_set(c, snd_work_lo, c->a); SND_NEXT(0xEF0E); // STA snd_work_lo
        SND_AT(0xEF0E, 2) lda(c, c->y); SND_NEXT(0xEF0F); // TYA
        SND_AT(0xEF0F, 2) c->a = asl(c, c->a); SND_NEXT(0xEF10); // ASL A
        SND_AT(0xEF10, 2) ldy(c, c->a); SND_NEXT(0xEF11); // TAY
        SND_AT(0xEF11, 5) lda(c, rd(c, snd_opn_fnum_table + c->y)); SND_NEXT(0xEF14); // LDA snd_opn_fnum_table,Y
        SND_AT(0xEF14, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEF15); // CLC
        SND_AT(0xEF15, 4) adc(c, zp(c, snd_work_lo)); SND_NEXT(0xEF17); // ADC snd_work_lo
        SND_AT(0xEF17, 4) zp_set(c, snd_work_lo, c->a); SND_NEXT(0xEF19); // STA snd_work_lo
        SND_AT(0xEF19, 5) lda(c, rd(c, snd_opn_fnum_table + 1 + c->y)); SND_NEXT(0xEF1C); // LDA snd_opn_fnum_table+1,Y
        SND_AT(0xEF1C, 2) adc(c, 0x00); SND_NEXT(0xEF1E); // ADC #$00
        SND_AT(0xEF1E, 4) zp_set(c, snd_work_hi, c->a); SND_NEXT(0xEF20); // STA snd_work_hi
        SND_AT(0xEF20, 4) lda(c, zp(c, snd_work_octave)); SND_NEXT(0xEF22); // LDA snd_work_octave
        SND_BRANCH(0xEF22, !flag(c, h6280_flag_n), 0xEF2B, 0xEF24) // BPL block
        SND_AT(0xEF24, 6) zp_set(c, snd_work_hi, lsr(c, zp(c, snd_work_hi))); SND_NEXT(0xEF26); // LSR snd_work_hi
        SND_AT(0xEF26, 6) zp_set(c, snd_work_lo, ror(c, zp(c, snd_work_lo))); SND_NEXT(0xEF28); // ROR snd_work_lo
        SND_AT(0xEF28, 2) c->a = inc8(c, c->a); SND_NEXT(0xEF29); // INC A
        SND_BRANCH(0xEF29, !flag(c, h6280_flag_z), 0xEF24, 0xEF2B) // BNE shift
        SND_AT(0xEF2B, 2) c->a = asl(c, c->a); SND_NEXT(0xEF2C); // ASL A
        SND_AT(0xEF2C, 2) c->a = asl(c, c->a); SND_NEXT(0xEF2D); // ASL A
        SND_AT(0xEF2D, 2) c->a = asl(c, c->a); SND_NEXT(0xEF2E); // ASL A
        SND_AT(0xEF2E, 4) ora(c, zp(c, snd_work_hi)); SND_NEXT(0xEF30); // ORA snd_work_hi
        SND_AT(0xEF30, 4) zp_set(c, snd_work_hi, c->a); SND_NEXT(0xEF32); // STA snd_work_hi
        SND_RETURN(0xEF32) // RTS
        default:
            return;
        }
    }
}

// $EF36 (snd_write_opn_pair): X = pair k; its high register (ROM table) and the one four
// below from the pair's value. X and Y kept.
void snd_write_opn_pair(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEF36, 3) h6280_push(c, c->y); SND_NEXT(0xEF37); // PHY
        SND_AT(0xEF37, 3) h6280_push(c, c->x); SND_NEXT(0xEF38); // PHX
        SND_AT(0xEF38, 4) zp_set(c, snd_work_index, c->x); SND_NEXT(0xEF3A); // STX snd_work_index
        SND_AT(0xEF3A, 5) lda(c, rd(c, opn_pair_semitone + c->x)); SND_NEXT(0xEF3D); // LDA opn_pair_semitone,X
        SND_AT(0xEF3D, 4) zp_set(c, snd_work_octave, c->a); SND_NEXT(0xEF3F); // STA snd_work_octave
        SND_AT(0xEF3F, 5) lda(c, rd(c, opn_pair_fine + c->x)); SND_NEXT(0xEF42); // LDA opn_pair_fine,X
        SND_AT(0xEF42, 4) zp_set(c, snd_work_ext, c->a); SND_NEXT(0xEF44); // STA snd_work_ext
        SND_JSR(0xEF44, 0xEEE2) // JSR frequency
        SND_AT(0xEF47, 4) ldx(c, zp(c, snd_work_index)); SND_NEXT(0xEF49); // LDX snd_work_index
        SND_AT(0xEF49, 5) lda(c, rd(c, snd_opn_pair_register_table + c->x)); SND_NEXT(0xEF4C); // LDA snd_opn_pair_register_table,X
        SND_JSR(0xEF4C, 0xF537) // JSR $F537
        SND_AT(0xEF4F, 4) lda(c, zp(c, snd_work_hi)); SND_NEXT(0xEF51); // LDA snd_work_hi
        SND_JSR(0xEF51, 0xF538) // JSR $F538
        SND_AT(0xEF54, 5) lda(c, rd(c, snd_opn_pair_register_table + c->x)); SND_NEXT(0xEF57); // LDA snd_opn_pair_register_table,X
        SND_AT(0xEF57, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xEF58); // SEC
        SND_AT(0xEF58, 2) sbc(c, 0x04); SND_NEXT(0xEF5A); // SBC #$04
        SND_JSR(0xEF5A, 0xF537) // JSR $F537
        SND_AT(0xEF5D, 4) lda(c, zp(c, snd_work_lo)); SND_NEXT(0xEF5F); // LDA snd_work_lo
        SND_JSR(0xEF5F, 0xF538) // JSR $F538
        SND_AT(0xEF62, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xEF63); // PLX
        SND_AT(0xEF63, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xEF64); // PLY
        SND_RETURN(0xEF64) // RTS
        default:
            return;
        }
    }
}

// $EFAF (snd_cmd_end_track): key off, the track made inactive and reported (0x40 + track),
// released from its slot (freed with its last track), and the step dropped: the return goes
// straight to the track tick.
void snd_cmd_end_track(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_JSR(0xEFAF, 0xEC29) // JSR $EC29
        SND_AT(0xEFB2, 5) wr(c, TrackRecord::flags + c->x, 0); SND_NEXT(0xEFB5); // STZ TrackRecord::flags,X
        SND_AT(0xEFB5, 2) lda(c, c->x); SND_NEXT(0xEFB6); // TXA
        SND_AT(0xEFB6, 2) ora(c, 0x40); SND_NEXT(0xEFB8); // ORA #$40
        SND_JSR(0xEFB8, 0xFE3F) // JSR $FE3F
        SND_AT(0xEFBB, 5) ldy(c, rd(c, TrackRecord::slot + c->x)); SND_NEXT(0xEFBE); // LDY TrackRecord::slot,X
        SND_AT(0xEFBE, 5) lda(c, rd(c, SoundSlot::live_tracks + c->y)); SND_NEXT(0xEFC1); // LDA SoundSlot::live_tracks,Y
        SND_AT(0xEFC1, 2) c->a = dec8(c, c->a); SND_NEXT(0xEFC2); // DEC A
        SND_AT(0xEFC2, 5) wr(c, SoundSlot::live_tracks + c->y, c->a); SND_NEXT(0xEFC5); // STA SoundSlot::live_tracks,Y
        SND_BRANCH(0xEFC5, !flag(c, h6280_flag_z), 0xEFCC, 0xEFC7) // BNE release
        SND_AT(0xEFC7, 2) lda(c, 0x00); SND_NEXT(0xEFC9); // LDA #$00
        SND_AT(0xEFC9, 5) wr(c, SoundSlot::sound + c->y, c->a); SND_NEXT(0xEFCC); // STA SoundSlot::sound,Y
        SND_AT(0xEFCC, 2) lda(c, c->x); SND_NEXT(0xEFCD); // TXA
        SND_AT(0xEFCD, 2) and_a(c, 0x07); SND_NEXT(0xEFCF); // AND #$07
        SND_AT(0xEFCF, 2) ldx(c, c->a); SND_NEXT(0xEFD0); // TAX
        SND_AT(0xEFD0, 5) lda(c, rd(c, snd_bit_table + c->x)); SND_NEXT(0xEFD3); // LDA snd_bit_table,X
        SND_AT(0xEFD3, 2) eor(c, 0xFF); SND_NEXT(0xEFD5); // EOR #$FF
        SND_AT(0xEFD5, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xEFD7); // LDX snd_current_track
        SND_AT(0xEFD7, 2) compare(c, c->x, 0x08); SND_NEXT(0xEFD9); // CPX #$08
        SND_BRANCH(0xEFD9, flag(c, h6280_flag_c), 0xEFE3, 0xEFDB) // BCS high
        SND_AT(0xEFDB, 5) and_a(c, rd(c, SoundSlot::track_mask_lo + c->y)); SND_NEXT(0xEFDE); // AND SoundSlot::track_mask_lo,Y
        SND_AT(0xEFDE, 5) wr(c, SoundSlot::track_mask_lo + c->y, c->a); SND_NEXT(0xEFE1); // STA SoundSlot::track_mask_lo,Y
        SND_BRA(0xEFE1, 0xEFE9) // BRA dropped
        SND_AT(0xEFE3, 5) and_a(c, rd(c, SoundSlot::track_mask_hi + c->y)); SND_NEXT(0xEFE6); // AND SoundSlot::track_mask_hi,Y
        SND_AT(0xEFE6, 5) wr(c, SoundSlot::track_mask_hi + c->y, c->a); SND_NEXT(0xEFE9); // STA SoundSlot::track_mask_hi,Y
        SND_AT(0xEFE9, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEFEA); // PLA
        SND_AT(0xEFEA, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEFEB); // PLA
        SND_AT(0xEFEB, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEFEC); // PLA
        SND_AT(0xEFEC, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEFED); // PLA
        SND_RETURN(0xEFED) // RTS
        default:
            return;
        }
    }
}
