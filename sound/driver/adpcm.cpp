// The ADPCM voice layer: eight voice slots (slots 0-3 the first chip, 4-7 the second; slot s
// drives chip voice 3 - (s & 3)) with the priority byte of the sample each plays and its age
// in heartbeats; the sample trigger, which chooses a voice by priority and age, stops it and
// starts the sample's phrase; the ageing run from every heartbeat; the chip writes, each
// followed by a settling delay, the status read and the attenuation of a volume index.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/adpcm.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $F523 and $F52D: A written to the first or second ADPCM chip's command port; A, X, Y kept.
void snd_write_adpcm_1(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF523, 3) h6280_push(c, c->a); SND_NEXT(0xF524); // PHA
        SND_AT(0xF524, 2) lda(c, 0x90); SND_NEXT(0xF526); // LDA #$90
        SND_AT(0xF526, 5) h6280_tam(c, 0x01); SND_NEXT(0xF528); // TAM #$01
        SND_AT(0xF528, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF529); // PLA
        SND_AT(0xF529, 5) wr(c, 0x0000, c->a); SND_NEXT(0xF52C); // STA $0000
        SND_RETURN(0xF52C) // RTS
        SND_AT(0xF52D, 3) h6280_push(c, c->a); SND_NEXT(0xF52E); // PHA
        SND_AT(0xF52E, 2) lda(c, 0x98); SND_NEXT(0xF530); // LDA #$98
        SND_AT(0xF530, 5) h6280_tam(c, 0x01); SND_NEXT(0xF532); // TAM #$01
        SND_AT(0xF532, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF533); // PLA
        SND_AT(0xF533, 5) wr(c, 0x0000, c->a); SND_NEXT(0xF536); // STA $0000
        SND_RETURN(0xF536) // RTS
        default:
            return;
        }
    }
}

// $F62F: A = sample number, zp $53 = chip, zp $61 = volume override (bit 7 set: none).
void snd_trigger_adpcm_sample(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF62F, 3) h6280_push(c, c->a); SND_NEXT(0xF630); // PHA
        SND_AT(0xF630, 2) ldx(c, 0x00); SND_NEXT(0xF632); // LDX #$00
        SND_AT(0xF632, 4) lda(c, zp(c, snd_adpcm_chip)); SND_NEXT(0xF634); // LDA snd_adpcm_chip
        SND_BRANCH(0xF634, flag(c, h6280_flag_z), 0xF63E, 0xF636) // BEQ first_chip
        SND_AT(0xF636, 2) ldx(c, 0x04); SND_NEXT(0xF638); // LDX #$04
        SND_AT(0xF638, 4) lda(c, zp(c, snd_fm_reg1b)); SND_NEXT(0xF63A); // LDA snd_fm_reg1b
        SND_BRANCH(0xF63A, !flag(c, h6280_flag_n), 0xF644, 0xF63C) // BPL table
        SND_BRA(0xF63C, 0xF642) // BRA high_bank
        SND_AT(0xF63E, 4) bit(c, zp(c, snd_fm_reg1b)); SND_NEXT(0xF640); // BIT snd_fm_reg1b
        SND_BRANCH(0xF640, !flag(c, h6280_flag_v), 0xF644, 0xF642) // BVC table
        SND_AT(0xF642, 2) c->x = inc8(c, c->x); SND_NEXT(0xF643); // INX
        SND_AT(0xF643, 2) c->x = inc8(c, c->x); SND_NEXT(0xF644); // INX
        SND_AT(0xF644, 5) lda(c, rd(c, snd_sample_tables + c->x)); SND_NEXT(0xF647); // LDA snd_sample_tables,X
        SND_AT(0xF647, 4) zp_set(c, snd_sample_table_ptr, c->a); SND_NEXT(0xF649); // STA snd_sample_table_ptr
        SND_AT(0xF649, 5) lda(c, rd(c, snd_sample_tables + 1 + c->x)); SND_NEXT(0xF64C); // LDA snd_sample_tables+1,X
        SND_AT(0xF64C, 4) zp_set(c, snd_sample_table_ptr + 1, c->a); SND_NEXT(0xF64E); // STA snd_sample_table_ptr+1
        SND_AT(0xF64E, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF64F); // PLA
        SND_AT(0xF64F, 2) compare(c, c->a, 0x40); SND_NEXT(0xF651); // CMP #$40
        SND_BRANCH(0xF651, !flag(c, h6280_flag_c), 0xF655, 0xF653) // BCC low_entries
        SND_AT(0xF653, 6) zp_set(c, snd_sample_table_ptr + 1, inc8(c, zp(c, snd_sample_table_ptr + 1))); SND_NEXT(0xF655); // INC snd_sample_table_ptr+1
        SND_AT(0xF655, 2) c->a = asl(c, c->a); SND_NEXT(0xF656); // ASL A
        SND_AT(0xF656, 2) c->a = asl(c, c->a); SND_NEXT(0xF657); // ASL A
        SND_AT(0xF657, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xF659); // STA snd_temp_a: the entry's offset, 4 x n
        SND_AT(0xF659, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF65A); // CLC
        SND_AT(0xF65A, 2) adc(c, 0x03); SND_NEXT(0xF65C); // ADC #$03
        SND_AT(0xF65C, 2) ldy(c, c->a); SND_NEXT(0xF65D); // TAY
        SND_AT(0xF65D, 7) lda(c, rd(c, indirect_y(c, snd_sample_table_ptr))); SND_NEXT(0xF65F); // LDA (snd_sample_table_ptr),Y: voice mask
        SND_AT(0xF65F, 4) zp_set(c, snd_adpcm_mask, c->a); SND_NEXT(0xF661); // STA snd_adpcm_mask
        SND_AT(0xF661, 4) zp_set(c, snd_adpcm_mask_copy, c->a); SND_NEXT(0xF663); // STA snd_adpcm_mask_copy
        SND_AT(0xF663, 2) c->y = dec8(c, c->y); SND_NEXT(0xF664); // DEY
        SND_AT(0xF664, 7) lda(c, rd(c, indirect_y(c, snd_sample_table_ptr))); SND_NEXT(0xF666); // LDA (snd_sample_table_ptr),Y: priority
        SND_JSR(0xF666, 0xF749) // JSR $F749
        SND_AT(0xF669, 2) compare(c, c->a, 0xFF); SND_NEXT(0xF66B); // CMP #$FF
        SND_BRANCH(0xF66B, !flag(c, h6280_flag_z), 0xF66E, 0xF66D) // BNE chosen
        SND_RETURN(0xF66D) // RTS
        SND_AT(0xF66E, 2) ldx(c, c->a); SND_NEXT(0xF66F); // TAX
        SND_AT(0xF66F, 4) ldy(c, zp(c, snd_temp_a)); SND_NEXT(0xF671); // LDY snd_temp_a
        SND_AT(0xF671, 2) c->y = inc8(c, c->y); SND_NEXT(0xF672); // INY
        SND_AT(0xF672, 2) c->y = inc8(c, c->y); SND_NEXT(0xF673); // INY
        SND_AT(0xF673, 7) lda(c, rd(c, indirect_y(c, snd_sample_table_ptr))); SND_NEXT(0xF675); // LDA (snd_sample_table_ptr),Y
        SND_AT(0xF675, 4) zp_set(c, static_cast<uint8_t>(snd_adpcm_voice + c->x), c->a); SND_NEXT(0xF677); // STA snd_adpcm_voice,X
        SND_AT(0xF677, 2) lda(c, 0x01); SND_NEXT(0xF679); // LDA #$01
        SND_AT(0xF679, 4) zp_set(c, static_cast<uint8_t>(snd_adpcm_age + c->x), c->a); SND_NEXT(0xF67B); // STA snd_adpcm_age,X
        SND_AT(0xF67B, 4) zp_set(c, static_cast<uint8_t>(snd_adpcm_age_high + c->x), 0); SND_NEXT(0xF67D); // STZ snd_adpcm_age_high,X
        SND_AT(0xF67D, 2) lda(c, c->x); SND_NEXT(0xF67E); // TXA: chip voice k = 3 - (slot & 3)
        SND_AT(0xF67E, 2) and_a(c, 0x03); SND_NEXT(0xF680); // AND #$03
        SND_AT(0xF680, 2) eor(c, 0x03); SND_NEXT(0xF682); // EOR #$03
        SND_AT(0xF682, 2) ldx(c, c->a); SND_NEXT(0xF683); // TAX
        SND_AT(0xF683, 2) lda(c, 0x08); SND_NEXT(0xF685); // LDA #$08
        SND_AT(0xF685, 4) zp_set(c, snd_adpcm_command, c->a); SND_NEXT(0xF687); // STA snd_adpcm_command
        SND_AT(0xF687, 2) lda(c, 0x01); SND_NEXT(0xF689); // LDA #$01
        SND_AT(0xF689, 4) zp_set(c, snd_adpcm_status_bit, c->a); SND_NEXT(0xF68B); // STA snd_adpcm_status_bit
        SND_AT(0xF68B, 2) compare(c, c->x, 0x00); SND_NEXT(0xF68D); // CPX #$00
        SND_BRANCH(0xF68D, flag(c, h6280_flag_z), 0xF696, 0xF68F) // BEQ stop
        SND_AT(0xF68F, 6) zp_set(c, snd_adpcm_command, asl(c, zp(c, snd_adpcm_command))); SND_NEXT(0xF691); // ASL snd_adpcm_command
        SND_AT(0xF691, 6) zp_set(c, snd_adpcm_status_bit, asl(c, zp(c, snd_adpcm_status_bit))); SND_NEXT(0xF693); // ASL snd_adpcm_status_bit
        SND_AT(0xF693, 2) c->x = dec8(c, c->x); SND_NEXT(0xF694); // DEX
        SND_BRANCH(0xF694, !flag(c, h6280_flag_z), 0xF68F, 0xF696) // BNE bits
        SND_AT(0xF696, 2) ldx(c, 0x04); SND_NEXT(0xF698); // LDX #$04: stop: at most four tries
        SND_JSR(0xF698, 0xF7BD) // JSR $F7BD
        SND_AT(0xF69B, 2) and_a(c, 0x0F); SND_NEXT(0xF69D); // AND #$0F
        SND_AT(0xF69D, 2) eor(c, 0x0F); SND_NEXT(0xF69F); // EOR #$0F
        SND_AT(0xF69F, 2) c->a = asl(c, c->a); SND_NEXT(0xF6A0); // ASL A
        SND_AT(0xF6A0, 2) c->a = asl(c, c->a); SND_NEXT(0xF6A1); // ASL A
        SND_AT(0xF6A1, 2) c->a = asl(c, c->a); SND_NEXT(0xF6A2); // ASL A
        SND_AT(0xF6A2, 4) ora(c, zp(c, snd_adpcm_command)); SND_NEXT(0xF6A4); // ORA snd_adpcm_command
        SND_JSR(0xF6A4, 0xF7A4) // JSR $F7A4
        SND_JSR(0xF6A7, 0xF7BD) // JSR $F7BD
        SND_AT(0xF6AA, 4) and_a(c, zp(c, snd_adpcm_status_bit)); SND_NEXT(0xF6AC); // AND snd_adpcm_status_bit
        SND_BRANCH(0xF6AC, flag(c, h6280_flag_z), 0xF6B1, 0xF6AE) // BEQ stopped
        SND_AT(0xF6AE, 2) c->x = dec8(c, c->x); SND_NEXT(0xF6AF); // DEX
        SND_BRANCH(0xF6AF, !flag(c, h6280_flag_z), 0xF698, 0xF6B1) // BNE stop_try
        SND_AT(0xF6B1, 6) zp_set(c, snd_adpcm_command, asl(c, zp(c, snd_adpcm_command))); SND_NEXT(0xF6B3); // ASL snd_adpcm_command: the start bit
        SND_AT(0xF6B3, 4) lda(c, zp(c, snd_adpcm_volume_override)); SND_NEXT(0xF6B5); // LDA snd_adpcm_volume_override
        SND_BRANCH(0xF6B5, !flag(c, h6280_flag_n), 0xF6BC, 0xF6B7) // BPL volume
        SND_AT(0xF6B7, 4) ldy(c, zp(c, snd_temp_a)); SND_NEXT(0xF6B9); // LDY snd_temp_a
        SND_AT(0xF6B9, 2) c->y = inc8(c, c->y); SND_NEXT(0xF6BA); // INY
        SND_AT(0xF6BA, 7) lda(c, rd(c, indirect_y(c, snd_sample_table_ptr))); SND_NEXT(0xF6BC); // LDA (snd_sample_table_ptr),Y
        SND_JSR(0xF6BC, 0xF7C7) // JSR $F7C7
        SND_AT(0xF6BF, 2) compare(c, c->a, 0x09); SND_NEXT(0xF6C1); // CMP #$09
        SND_BRANCH(0xF6C1, !flag(c, h6280_flag_c), 0xF6C5, 0xF6C3) // BCC in_range
        SND_AT(0xF6C3, 2) lda(c, 0x08); SND_NEXT(0xF6C5); // LDA #$08
        SND_AT(0xF6C5, 4) ora(c, zp(c, snd_adpcm_command)); SND_NEXT(0xF6C7); // ORA snd_adpcm_command
        SND_AT(0xF6C7, 4) zp_set(c, snd_adpcm_command, c->a); SND_NEXT(0xF6C9); // STA snd_adpcm_command
        SND_AT(0xF6C9, 2) ldx(c, 0x04); SND_NEXT(0xF6CB); // LDX #$04: start: at most four tries
        SND_AT(0xF6CB, 4) ldy(c, zp(c, snd_temp_a)); SND_NEXT(0xF6CD); // LDY snd_temp_a
        SND_AT(0xF6CD, 7) lda(c, rd(c, indirect_y(c, snd_sample_table_ptr))); SND_NEXT(0xF6CF); // LDA (snd_sample_table_ptr),Y
        SND_AT(0xF6CF, 2) c->a = dec8(c, c->a); SND_NEXT(0xF6D0); // DEC A
        SND_AT(0xF6D0, 2) ora(c, 0x80); SND_NEXT(0xF6D2); // ORA #$80
        SND_JSR(0xF6D2, 0xF7A4) // JSR $F7A4
        SND_AT(0xF6D5, 4) lda(c, zp(c, snd_adpcm_command)); SND_NEXT(0xF6D7); // LDA snd_adpcm_command
        SND_JSR(0xF6D7, 0xF7A4) // JSR $F7A4
        SND_JSR(0xF6DA, 0xF7BD) // JSR $F7BD
        SND_AT(0xF6DD, 4) and_a(c, zp(c, snd_adpcm_status_bit)); SND_NEXT(0xF6DF); // AND snd_adpcm_status_bit
        SND_BRANCH(0xF6DF, !flag(c, h6280_flag_z), 0xF6E4, 0xF6E1) // BNE started
        SND_AT(0xF6E1, 2) c->x = dec8(c, c->x); SND_NEXT(0xF6E2); // DEX
        SND_BRANCH(0xF6E2, !flag(c, h6280_flag_z), 0xF6CB, 0xF6E4) // BNE start_try
        SND_RETURN(0xF6E4) // RTS
        default:
            return;
        }
    }
}

// $F71D: zp $53 = chip; idle voices free their slots, busy ones age (up to 0xFF00).
void snd_update_adpcm_voices(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF71D, 2) ldx(c, 0x03); SND_NEXT(0xF71F); // LDX #$03
        SND_AT(0xF71F, 4) lda(c, zp(c, snd_adpcm_chip)); SND_NEXT(0xF721); // LDA snd_adpcm_chip
        SND_BRANCH(0xF721, flag(c, h6280_flag_z), 0xF725, 0xF723) // BEQ first
        SND_AT(0xF723, 2) ldx(c, 0x07); SND_NEXT(0xF725); // LDX #$07
        SND_JSR(0xF725, 0xF7BD) // JSR $F7BD
        SND_JSR(0xF728, 0xF7B3) // JSR $F7B3
        SND_AT(0xF72B, 4) zp_set(c, snd_adpcm_status_bit, c->a); SND_NEXT(0xF72D); // STA snd_adpcm_status_bit: the status, a bit per voice
        SND_AT(0xF72D, 2) ldy(c, 0x04); SND_NEXT(0xF72F); // LDY #$04
        SND_AT(0xF72F, 6) zp_set(c, snd_adpcm_status_bit, lsr(c, zp(c, snd_adpcm_status_bit))); SND_NEXT(0xF731); // LSR snd_adpcm_status_bit
        SND_BRANCH(0xF731, flag(c, h6280_flag_c), 0xF739, 0xF733) // BCS busy
        SND_AT(0xF733, 2) lda(c, 0xFF); SND_NEXT(0xF735); // LDA #$FF
        SND_AT(0xF735, 4) zp_set(c, static_cast<uint8_t>(snd_adpcm_voice + c->x), c->a); SND_NEXT(0xF737); // STA snd_adpcm_voice,X
        SND_BRA(0xF737, 0xF744) // BRA next
        SND_AT(0xF739, 4) lda(c, zp(c, static_cast<uint8_t>(snd_adpcm_age_high + c->x))); SND_NEXT(0xF73B); // LDA snd_adpcm_age_high,X
        SND_AT(0xF73B, 2) c->a = inc8(c, c->a); SND_NEXT(0xF73C); // INC A
        SND_BRANCH(0xF73C, flag(c, h6280_flag_z), 0xF744, 0xF73E) // BEQ next
        SND_AT(0xF73E, 6) zp_set(c, static_cast<uint8_t>(snd_adpcm_age + c->x), inc8(c, zp(c, static_cast<uint8_t>(snd_adpcm_age + c->x)))); SND_NEXT(0xF740); // INC snd_adpcm_age,X
        SND_BRANCH(0xF740, !flag(c, h6280_flag_z), 0xF744, 0xF742) // BNE next
        SND_AT(0xF742, 6) zp_set(c, static_cast<uint8_t>(snd_adpcm_age_high + c->x), inc8(c, zp(c, static_cast<uint8_t>(snd_adpcm_age_high + c->x)))); SND_NEXT(0xF744); // INC snd_adpcm_age_high,X
        SND_AT(0xF744, 2) c->x = dec8(c, c->x); SND_NEXT(0xF745); // DEX
        SND_AT(0xF745, 2) c->y = dec8(c, c->y); SND_NEXT(0xF746); // DEY
        SND_BRANCH(0xF746, !flag(c, h6280_flag_z), 0xF72F, 0xF748) // BNE slot
        SND_RETURN(0xF748) // RTS
        default:
            return;
        }
    }
}

// $F749: A = the new sample's priority, zp $50/$51 = its voice mask, zp $53 = chip; A = the
// slot among the allowed ones holding the largest priority byte (not below the new one),
// the oldest of them, or 0xFF.
void snd_choose_adpcm_voice(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF749, 4) zp_set(c, snd_adpcm_best_age, c->a); SND_NEXT(0xF74B); // STA snd_adpcm_best_age
        SND_AT(0xF74B, 2) ldx(c, 0x03); SND_NEXT(0xF74D); // LDX #$03
        SND_AT(0xF74D, 4) lda(c, zp(c, snd_adpcm_chip)); SND_NEXT(0xF74F); // LDA snd_adpcm_chip
        SND_BRANCH(0xF74F, flag(c, h6280_flag_z), 0xF753, 0xF751) // BEQ first
        SND_AT(0xF751, 2) ldx(c, 0x07); SND_NEXT(0xF753); // LDX #$07
        SND_AT(0xF753, 3) h6280_push(c, c->x); SND_NEXT(0xF754); // PHX
        SND_AT(0xF754, 2) ldy(c, 0x00); SND_NEXT(0xF756); // LDY #$00: the largest allowed priority byte
        SND_AT(0xF756, 6) zp_set(c, snd_adpcm_mask, lsr(c, zp(c, snd_adpcm_mask))); SND_NEXT(0xF758); // LSR snd_adpcm_mask
        SND_BRANCH(0xF758, !flag(c, h6280_flag_c), 0xF761, 0xF75A) // BCC not_allowed
        SND_AT(0xF75A, 2) lda(c, c->y); SND_NEXT(0xF75B); // TYA
        SND_AT(0xF75B, 4) compare(c, c->a, zp(c, static_cast<uint8_t>(snd_adpcm_voice + c->x))); SND_NEXT(0xF75D); // CMP snd_adpcm_voice,X
        SND_BRANCH(0xF75D, flag(c, h6280_flag_c), 0xF761, 0xF75F) // BCS not_allowed
        SND_AT(0xF75F, 4) ldy(c, zp(c, static_cast<uint8_t>(snd_adpcm_voice + c->x))); SND_NEXT(0xF761); // LDY snd_adpcm_voice,X
        SND_AT(0xF761, 2) c->x = dec8(c, c->x); SND_NEXT(0xF762); // DEX
        SND_AT(0xF762, 2) lda(c, c->x); SND_NEXT(0xF763); // TXA
        SND_AT(0xF763, 2) and_a(c, 0x03); SND_NEXT(0xF765); // AND #$03
        SND_AT(0xF765, 2) compare(c, c->a, 0x03); SND_NEXT(0xF767); // CMP #$03
        SND_BRANCH(0xF767, !flag(c, h6280_flag_z), 0xF756, 0xF769) // BNE largest
        SND_AT(0xF769, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xF76A); // PLX
        SND_AT(0xF76A, 2) lda(c, c->y); SND_NEXT(0xF76B); // TYA
        SND_AT(0xF76B, 4) compare(c, c->a, zp(c, snd_adpcm_best_age)); SND_NEXT(0xF76D); // CMP snd_adpcm_best_age
        SND_BRANCH(0xF76D, flag(c, h6280_flag_c), 0xF772, 0xF76F) // BCS can_take
        SND_AT(0xF76F, 2) lda(c, 0xFF); SND_NEXT(0xF771); // LDA #$FF
        SND_RETURN(0xF771) // RTS
        SND_AT(0xF772, 4) zp_set(c, snd_adpcm_status_bit, c->a); SND_NEXT(0xF774); // STA snd_adpcm_status_bit
        SND_AT(0xF774, 4) zp_set(c, snd_adpcm_best_age, 0); SND_NEXT(0xF776); // STZ snd_adpcm_best_age
        SND_AT(0xF776, 4) zp_set(c, snd_adpcm_best_age + 1, 0); SND_NEXT(0xF778); // STZ snd_adpcm_best_age+1
        SND_AT(0xF778, 2) ldy(c, 0xFF); SND_NEXT(0xF77A); // LDY #$FF
        SND_AT(0xF77A, 6) zp_set(c, snd_adpcm_mask_copy, lsr(c, zp(c, snd_adpcm_mask_copy))); SND_NEXT(0xF77C); // LSR snd_adpcm_mask_copy
        SND_BRANCH(0xF77C, !flag(c, h6280_flag_c), 0xF798, 0xF77E) // BCC skip
        SND_AT(0xF77E, 4) lda(c, zp(c, static_cast<uint8_t>(snd_adpcm_voice + c->x))); SND_NEXT(0xF780); // LDA snd_adpcm_voice,X
        SND_AT(0xF780, 4) compare(c, c->a, zp(c, snd_adpcm_status_bit)); SND_NEXT(0xF782); // CMP snd_adpcm_status_bit
        SND_BRANCH(0xF782, !flag(c, h6280_flag_z), 0xF798, 0xF784) // BNE skip
        SND_AT(0xF784, 4) lda(c, zp(c, snd_adpcm_best_age)); SND_NEXT(0xF786); // LDA snd_adpcm_best_age
        SND_AT(0xF786, 4) compare(c, c->a, zp(c, static_cast<uint8_t>(snd_adpcm_age + c->x))); SND_NEXT(0xF788); // CMP snd_adpcm_age,X
        SND_AT(0xF788, 4) lda(c, zp(c, snd_adpcm_best_age + 1)); SND_NEXT(0xF78A); // LDA snd_adpcm_best_age+1
        SND_AT(0xF78A, 4) sbc(c, zp(c, static_cast<uint8_t>(snd_adpcm_age_high + c->x))); SND_NEXT(0xF78C); // SBC snd_adpcm_age_high,X
        SND_BRANCH(0xF78C, flag(c, h6280_flag_c), 0xF798, 0xF78E) // BCS skip
        SND_AT(0xF78E, 4) lda(c, zp(c, static_cast<uint8_t>(snd_adpcm_age + c->x))); SND_NEXT(0xF790); // LDA snd_adpcm_age,X
        SND_AT(0xF790, 4) zp_set(c, snd_adpcm_best_age, c->a); SND_NEXT(0xF792); // STA snd_adpcm_best_age
        SND_AT(0xF792, 4) lda(c, zp(c, static_cast<uint8_t>(snd_adpcm_age_high + c->x))); SND_NEXT(0xF794); // LDA snd_adpcm_age_high,X
        SND_AT(0xF794, 4) zp_set(c, snd_adpcm_best_age + 1, c->a); SND_NEXT(0xF796); // STA snd_adpcm_best_age+1
        SND_AT(0xF796, 2) lda(c, c->x); SND_NEXT(0xF797); // TXA
        SND_AT(0xF797, 2) ldy(c, c->a); SND_NEXT(0xF798); // TAY
        SND_AT(0xF798, 2) c->x = dec8(c, c->x); SND_NEXT(0xF799); // DEX
        SND_AT(0xF799, 2) lda(c, c->x); SND_NEXT(0xF79A); // TXA
        SND_AT(0xF79A, 2) and_a(c, 0x03); SND_NEXT(0xF79C); // AND #$03
        SND_AT(0xF79C, 2) compare(c, c->a, 0x03); SND_NEXT(0xF79E); // CMP #$03
        SND_BRANCH(0xF79E, !flag(c, h6280_flag_z), 0xF77A, 0xF7A0) // BNE oldest
        SND_AT(0xF7A0, 2) lda(c, c->y); SND_NEXT(0xF7A1); // TYA
        SND_RETURN(0xF7A1) // RTS
        default:
            return;
        }
    }
}

// $F7A4: A = command byte to chip zp $53, then the settling delay at $F7B3 (526 cycles).
// $F7BD: A = the status of chip zp $53. $F7C7: A = volume index + the chip's attenuation.
void snd_write_adpcm(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xF7A4, 3) h6280_push(c, c->a); SND_NEXT(0xF7A5); // PHA
        SND_AT(0xF7A5, 4) lda(c, zp(c, snd_adpcm_chip)); SND_NEXT(0xF7A7); // LDA snd_adpcm_chip
        SND_BRANCH(0xF7A7, !flag(c, h6280_flag_z), 0xF7AF, 0xF7A9) // BNE second
        SND_AT(0xF7A9, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF7AA); // PLA
        SND_JSR(0xF7AA, 0xF523) // JSR $F523
        SND_BRA(0xF7AD, 0xF7B3) // BRA delay
        SND_AT(0xF7AF, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF7B0); // PLA
        SND_JSR(0xF7B0, 0xF52D) // JSR $F52D
        SND_AT(0xF7B3, 3) h6280_push(c, c->a); SND_NEXT(0xF7B4); // PHA
        SND_AT(0xF7B4, 2) lda(c, 0x40); SND_NEXT(0xF7B6); // LDA #$40
        SND_AT(0xF7B6, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xF7B7); // SEC
        SND_AT(0xF7B7, 2) sbc(c, 0x01); SND_NEXT(0xF7B9); // SBC #$01
        SND_BRANCH(0xF7B9, !flag(c, h6280_flag_z), 0xF7B6, 0xF7BB) // BNE wait
        SND_AT(0xF7BB, 4) lda(c, h6280_pull(c)); SND_NEXT(0xF7BC); // PLA
        SND_RETURN(0xF7BC) // RTS
        SND_AT(0xF7BD, 4) lda(c, zp(c, snd_adpcm_chip)); SND_NEXT(0xF7BF); // LDA snd_adpcm_chip
        SND_BRANCH(0xF7BF, !flag(c, h6280_flag_z), 0xF7C4, 0xF7C1) // BNE status_2
        SND_JMP(0xF7C1, 0xF513) // JMP $F513
        SND_JMP(0xF7C4, 0xF51B) // JMP $F51B
        SND_AT(0xF7C7, 4) zp_set(c, snd_work_level, c->a); SND_NEXT(0xF7C9); // STA snd_work_level
        SND_AT(0xF7C9, 4) lda(c, zp(c, snd_adpcm_chip)); SND_NEXT(0xF7CB); // LDA snd_adpcm_chip
        SND_BRANCH(0xF7CB, !flag(c, h6280_flag_z), 0xF7D1, 0xF7CD) // BNE atten_2
        SND_AT(0xF7CD, 4) lda(c, zp(c, snd_adpcm2_atten)); SND_NEXT(0xF7CF); // LDA snd_adpcm2_atten
        SND_BRA(0xF7CF, 0xF7D3) // BRA add
        SND_AT(0xF7D1, 4) lda(c, zp(c, snd_adpcm1_atten)); SND_NEXT(0xF7D3); // LDA snd_adpcm1_atten
        SND_AT(0xF7D3, 2) and_a(c, 0x07); SND_NEXT(0xF7D5); // AND #$07
        SND_AT(0xF7D5, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xF7D6); // CLC
        SND_AT(0xF7D6, 4) adc(c, zp(c, snd_work_level)); SND_NEXT(0xF7D8); // ADC snd_work_level
        SND_RETURN(0xF7D8) // RTS
        default:
            return;
        }
    }
}
