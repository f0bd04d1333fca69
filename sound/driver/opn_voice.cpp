// The second chip's voice load by sequence command: a voice whose data the sequence
// addresses directly is written to a channel of the second chip, through its register
// routines (which return at once on this board), keeping the copies of its feedback and
// algorithm, operator total levels and key mask. Flags bit 7 on channel 2 loads a frequency
// per operator.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/opn_voice.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $F557: zp $0D/$0E = the voice data, zp $1C = the channel. Y ends after the last byte read.
void snd_load_opn_voice(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_JSR(0xF557, 0xF618) // JSR $F618
        SND_AT(0xF55A, 2) lda(c, 0x30); SND_NEXT(0xF55C); // LDA #$30: X = operator group k
        SND_AT(0xF55C, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF55E); // STA snd_temp_b
        SND_AT(0xF55E, 4) lda(c, zp(c, snd_voice_channel)); SND_NEXT(0xF560); // LDA snd_voice_channel
        SND_AT(0xF560, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF561); // CLC
        SND_AT(0xF561, 5) adc(c, rd(c, snd_opn_operator_offset_table + c->x)); SND_NEXT(0xF564); // ADC snd_opn_operator_offset_table,X
        SND_AT(0xF564, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF566); // STA snd_temp_a: r
        SND_AT(0xF566, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF567); // CLC
        SND_AT(0xF567, 4) adc(c, zp(c, snd_temp_b)); SND_NEXT(0xF569); // ADC snd_temp_b
        SND_JSR(0xF569, 0xF537) // JSR $F537
        SND_AT(0xF56C, 4) lda(c, zp(c, snd_temp_b)); SND_NEXT(0xF56E); // LDA snd_temp_b
        SND_AT(0xF56E, 2) compare(c, c->a, 0x40); SND_NEXT(0xF570); // CMP #$40
        SND_BRANCH(0xF570, !flag(c, h6280_flag_z), 0xF57B, 0xF572) // BNE not_level
        SND_AT(0xF572, 3) h6280_push(c, c->x); SND_NEXT(0xF573); // PHX
        SND_AT(0xF573, 4) ldx(c, zp(c, snd_temp_a)); SND_NEXT(0xF575); // LDX snd_temp_a
        SND_AT(0xF575, 7) lda(c, rd(c, indirect_y(c, snd_voice_ptr))); SND_NEXT(0xF577); // LDA (snd_voice_ptr),Y
        SND_AT(0xF577, 5) wr(c, opn_tl + 8 + c->x, c->a); SND_NEXT(0xF57A); // STA opn_tl+8,X
        SND_AT(0xF57A, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xF57B); // PLX
        SND_AT(0xF57B, 7) lda(c, rd(c, indirect_y(c, snd_voice_ptr))); SND_NEXT(0xF57D); // LDA (snd_voice_ptr),Y
        SND_AT(0xF57D, 2) c->y = inc8(c, c->y); SND_NEXT(0xF57E); // INY
        SND_AT(0xF57E, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xF580); // STA snd_temp_c
        SND_JSR(0xF580, 0xF62E) // JSR $F62E
        SND_JSR(0xF583, 0xF538) // JSR $F538
        SND_AT(0xF586, 4) lda(c, zp(c, snd_temp_b)); SND_NEXT(0xF588); // LDA snd_temp_b
        SND_AT(0xF588, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF589); // CLC
        SND_AT(0xF589, 2) adc(c, 0x10); SND_NEXT(0xF58B); // ADC #$10
        SND_AT(0xF58B, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF58D); // STA snd_temp_b
        SND_AT(0xF58D, 2) compare(c, c->a, 0xA0); SND_NEXT(0xF58F); // CMP #$A0
        SND_BRANCH(0xF58F, !flag(c, h6280_flag_c), 0xF55E, 0xF591) // BCC register
        SND_AT(0xF591, 2) c->x = inc8(c, c->x); SND_NEXT(0xF592); // INX
        SND_AT(0xF592, 2) compare(c, c->x, 0x04); SND_NEXT(0xF594); // CPX #$04
        SND_BRANCH(0xF594, !flag(c, h6280_flag_z), 0xF55A, 0xF596) // BNE group
        SND_AT(0xF596, 7) lda(c, rd(c, indirect_y(c, snd_voice_ptr))); SND_NEXT(0xF598); // LDA (snd_voice_ptr),Y: byte 29: key mask and frequency mode
        SND_AT(0xF598, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF59A); // STA snd_temp_a
        SND_AT(0xF59A, 2) and_a(c, 0x0F); SND_NEXT(0xF59C); // AND #$0F
        SND_AT(0xF59C, 4) ldx(c, zp(c, snd_voice_channel)); SND_NEXT(0xF59E); // LDX snd_voice_channel
        SND_AT(0xF59E, 5) wr(c, opn_key_mask + 8 + c->x, c->a); SND_NEXT(0xF5A1); // STA opn_key_mask+8,X
        SND_AT(0xF5A1, 2) c->y = inc8(c, c->y); SND_NEXT(0xF5A2); // INY
        SND_AT(0xF5A2, 4) lda(c, zp(c, snd_temp_a)); SND_NEXT(0xF5A4); // LDA snd_temp_a
        SND_BRANCH(0xF5A4, !flag(c, h6280_flag_n), 0xF5E0, 0xF5A6) // BPL one_frequency
        SND_AT(0xF5A6, 2) compare(c, c->x, 0x02); SND_NEXT(0xF5A8); // CPX #$02
        SND_BRANCH(0xF5A8, !flag(c, h6280_flag_z), 0xF5DF, 0xF5AA) // BNE done
        SND_AT(0xF5AA, 2) ldx(c, 0x00); SND_NEXT(0xF5AC); // LDX #$00
        SND_AT(0xF5AC, 5) lda(c, rd(c, snd_opn_pair_register_table + c->x)); SND_NEXT(0xF5AF); // LDA snd_opn_pair_register_table,X
        SND_JSR(0xF5AF, 0xF537) // JSR $F537
        SND_AT(0xF5B2, 7) lda(c, rd(c, indirect_y(c, snd_voice_ptr))); SND_NEXT(0xF5B4); // LDA (snd_voice_ptr),Y
        SND_AT(0xF5B4, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xF5B6); // STA snd_temp_c
        SND_AT(0xF5B6, 2) c->y = inc8(c, c->y); SND_NEXT(0xF5B7); // INY
        SND_AT(0xF5B7, 7) lda(c, rd(c, indirect_y(c, snd_voice_ptr))); SND_NEXT(0xF5B9); // LDA (snd_voice_ptr),Y
        SND_AT(0xF5B9, 2) c->y = inc8(c, c->y); SND_NEXT(0xF5BA); // INY
        SND_AT(0xF5BA, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF5BC); // STA snd_temp_b
        SND_JSR(0xF5BC, 0xF62E) // JSR $F62E: A is still the high byte
        SND_JSR(0xF5BF, 0xF538) // JSR $F538
        SND_AT(0xF5C2, 5) lda(c, rd(c, snd_opn_pair_register_table + c->x)); SND_NEXT(0xF5C5); // LDA snd_opn_pair_register_table,X
        SND_AT(0xF5C5, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xF5C6); // SEC
        SND_AT(0xF5C6, 2) sbc(c, 0x04); SND_NEXT(0xF5C8); // SBC #$04
        SND_JSR(0xF5C8, 0xF537) // JSR $F537
        SND_AT(0xF5CB, 4) lda(c, zp(c, snd_temp_c)); SND_NEXT(0xF5CD); // LDA snd_temp_c
        SND_JSR(0xF5CD, 0xF538) // JSR $F538
        SND_AT(0xF5D0, 2) c->x = inc8(c, c->x); SND_NEXT(0xF5D1); // INX
        SND_AT(0xF5D1, 2) compare(c, c->x, 0x04); SND_NEXT(0xF5D3); // CPX #$04
        SND_BRANCH(0xF5D3, !flag(c, h6280_flag_z), 0xF5AC, 0xF5D5) // BNE operator_frequency
        SND_AT(0xF5D5, 2) lda(c, 0x27); SND_NEXT(0xF5D7); // LDA #$27
        SND_JSR(0xF5D7, 0xF537) // JSR $F537
        SND_AT(0xF5DA, 2) lda(c, 0x40); SND_NEXT(0xF5DC); // LDA #$40
        SND_JSR(0xF5DC, 0xF538) // JSR $F538
        SND_RETURN(0xF5DF) // RTS
        SND_AT(0xF5E0, 4) lda(c, zp(c, snd_voice_channel)); SND_NEXT(0xF5E2); // LDA snd_voice_channel
        SND_AT(0xF5E2, 2) ora(c, 0xA4); SND_NEXT(0xF5E4); // ORA #$A4
        SND_JSR(0xF5E4, 0xF537) // JSR $F537
        SND_AT(0xF5E7, 7) lda(c, rd(c, indirect_y(c, snd_voice_ptr))); SND_NEXT(0xF5E9); // LDA (snd_voice_ptr),Y
        SND_AT(0xF5E9, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xF5EB); // STA snd_temp_c
        SND_AT(0xF5EB, 2) c->y = inc8(c, c->y); SND_NEXT(0xF5EC); // INY
        SND_AT(0xF5EC, 7) lda(c, rd(c, indirect_y(c, snd_voice_ptr))); SND_NEXT(0xF5EE); // LDA (snd_voice_ptr),Y
        SND_AT(0xF5EE, 2) c->y = inc8(c, c->y); SND_NEXT(0xF5EF); // INY
        SND_AT(0xF5EF, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xF5F1); // STA snd_temp_b
        SND_JSR(0xF5F1, 0xF62E) // JSR $F62E: A is still the high byte
        SND_JSR(0xF5F4, 0xF538) // JSR $F538
        SND_AT(0xF5F7, 4) lda(c, zp(c, snd_voice_channel)); SND_NEXT(0xF5F9); // LDA snd_voice_channel
        SND_AT(0xF5F9, 2) ora(c, 0xA0); SND_NEXT(0xF5FB); // ORA #$A0
        SND_JSR(0xF5FB, 0xF537) // JSR $F537
        SND_AT(0xF5FE, 4) lda(c, zp(c, snd_temp_c)); SND_NEXT(0xF600); // LDA snd_temp_c
        SND_JSR(0xF600, 0xF538) // JSR $F538
        SND_AT(0xF603, 4) ldx(c, zp(c, snd_voice_channel)); SND_NEXT(0xF605); // LDX snd_voice_channel
        SND_AT(0xF605, 2) compare(c, c->x, 0x02); SND_NEXT(0xF607); // CPX #$02
        SND_BRANCH(0xF607, !flag(c, h6280_flag_z), 0xF5DF, 0xF609) // BNE done
        SND_AT(0xF609, 2) lda(c, 0x27); SND_NEXT(0xF60B); // LDA #$27
        SND_JSR(0xF60B, 0xF537) // JSR $F537
        SND_AT(0xF60E, 2) lda(c, 0x00); SND_NEXT(0xF610); // LDA #$00
        SND_JMP(0xF610, 0xF538) // JMP $F538
        default:
            return;
        }
    }
}

// $F618 (snd_write_opn_feedback): byte 0 to register 0xB0 + channel and its copy; X = 0, Y = 1.
void snd_write_opn_feedback(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF618, 4) lda(c, zp(c, snd_voice_channel)); SND_NEXT(0xF61A); // LDA snd_voice_channel
        SND_AT(0xF61A, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF61B); // CLC
        SND_AT(0xF61B, 2) adc(c, 0xB0); SND_NEXT(0xF61D); // ADC #$B0
        SND_JSR(0xF61D, 0xF537) // JSR $F537
        SND_AT(0xF620, 4) ldx(c, zp(c, snd_voice_channel)); SND_NEXT(0xF622); // LDX snd_voice_channel
        SND_AT(0xF622, 7) lda(c, rd(c, h6280_read_zp_pointer(c, snd_voice_ptr))); SND_NEXT(0xF624); // LDA (snd_voice_ptr)
        SND_AT(0xF624, 5) wr(c, opn_algorithm + 8 + c->x, c->a); SND_NEXT(0xF627); // STA opn_algorithm+8,X
        SND_AT(0xF627, 2) ldy(c, 0x01); SND_NEXT(0xF629); // LDY #$01
        SND_JSR(0xF629, 0xF538) // JSR $F538
        SND_AT(0xF62C, 2) c->x = 0; SND_NEXT(0xF62D); // CLX
        SND_RETURN(0xF62D) // RTS
        default:
            return;
        }
    }
}
