// The instrument library in ROM bank 6, which runs at $4000-$5FFF with bank 6 in MPR2 and
// interrupts masked: the bank frame (the five banks after bank 6 mapped into MPR3-MPR7 and
// put back), the two instrument services of the jump table ($4200 the second chip, $4203
// the FM chip), the instrument record lookup, the register routines of both FM chips and
// the two voice loaders, which keep the register copies of the loaded voice in sound RAM.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/bank6.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $4221 (snd_map_following_banks): MPR3-MPR7 = MPR2 + 1 ... + 5. $4233: the second chip's
// instrument service. $4245 (snd_restore_banks): MPR7-MPR3 pulled, then the service returns.
void snd_map_following_banks(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x4221, 4) h6280_tma(c, 0x04); SND_NEXT(0x4223); // TMA #$04
        SND_AT(0x4223, 2) c->a = inc8(c, c->a); SND_NEXT(0x4224); // INC A
        SND_AT(0x4224, 5) h6280_tam(c, 0x08); SND_NEXT(0x4226); // TAM #$08
        SND_AT(0x4226, 2) c->a = inc8(c, c->a); SND_NEXT(0x4227); // INC A
        SND_AT(0x4227, 5) h6280_tam(c, 0x10); SND_NEXT(0x4229); // TAM #$10
        SND_AT(0x4229, 2) c->a = inc8(c, c->a); SND_NEXT(0x422A); // INC A
        SND_AT(0x422A, 5) h6280_tam(c, 0x20); SND_NEXT(0x422C); // TAM #$20
        SND_AT(0x422C, 2) c->a = inc8(c, c->a); SND_NEXT(0x422D); // INC A
        SND_AT(0x422D, 5) h6280_tam(c, 0x40); SND_NEXT(0x422F); // TAM #$40
        SND_AT(0x422F, 2) c->a = inc8(c, c->a); SND_NEXT(0x4230); // INC A
        SND_AT(0x4230, 5) h6280_tam(c, 0x80); SND_NEXT(0x4232); // TAM #$80
        SND_RETURN(0x4232) // RTS
        SND_AT(0x4233, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x4235); // STA snd_lib_work
        SND_JSR(0x4235, 0x4255) // JSR $4255
        SND_JSR(0x4238, 0x4221) // JSR $4221
        SND_AT(0x423B, 4) lda(c, zp(c, snd_lib_work)); SND_NEXT(0x423D); // LDA snd_lib_work
        SND_JSR(0x423D, 0x4547) // JSR $4547
        SND_AT(0x4240, 3) h6280_push(c, c->p | h6280_flag_b); SND_NEXT(0x4241); // PHP
        SND_JSR(0x4241, 0x43E9) // JSR $43E9
        SND_AT(0x4244, 4) plp(c); SND_NEXT(0x4245); // PLP
        SND_AT(0x4245, 4) lda(c, h6280_pull(c)); SND_NEXT(0x4246); // PLA
        SND_AT(0x4246, 5) h6280_tam(c, 0x80); SND_NEXT(0x4248); // TAM #$80
        SND_AT(0x4248, 4) lda(c, h6280_pull(c)); SND_NEXT(0x4249); // PLA
        SND_AT(0x4249, 5) h6280_tam(c, 0x40); SND_NEXT(0x424B); // TAM #$40
        SND_AT(0x424B, 4) lda(c, h6280_pull(c)); SND_NEXT(0x424C); // PLA
        SND_AT(0x424C, 5) h6280_tam(c, 0x20); SND_NEXT(0x424E); // TAM #$20
        SND_AT(0x424E, 4) lda(c, h6280_pull(c)); SND_NEXT(0x424F); // PLA
        SND_AT(0x424F, 5) h6280_tam(c, 0x10); SND_NEXT(0x4251); // TAM #$10
        SND_AT(0x4251, 4) lda(c, h6280_pull(c)); SND_NEXT(0x4252); // PLA
        SND_AT(0x4252, 5) h6280_tam(c, 0x08); SND_NEXT(0x4254); // TAM #$08
        SND_RETURN(0x4254) // RTS
        default:
            return;
        }
    }
}

// $4255 (snd_save_banks): MPR3-MPR7 pushed under its caller's return point, which it jumps
// to. $4273: the FM chip's instrument service.
void snd_save_banks(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x4255, 4) lda(c, h6280_pull(c)); SND_NEXT(0x4256); // PLA
        SND_AT(0x4256, 4) zp_set(c, snd_lib_return, c->a); SND_NEXT(0x4258); // STA snd_lib_return
        SND_AT(0x4258, 4) lda(c, h6280_pull(c)); SND_NEXT(0x4259); // PLA
        SND_AT(0x4259, 4) zp_set(c, snd_lib_return + 1, c->a); SND_NEXT(0x425B); // STA snd_lib_return+1
        SND_AT(0x425B, 6) zp_set(c, snd_lib_return, inc8(c, zp(c, snd_lib_return))); SND_NEXT(0x425D); // INC snd_lib_return
        SND_BRANCH(0x425D, !flag(c, h6280_flag_z), 0x4261, 0x425F) // BNE saved
        SND_AT(0x425F, 6) zp_set(c, snd_lib_return + 1, inc8(c, zp(c, snd_lib_return + 1))); SND_NEXT(0x4261); // INC snd_lib_return+1
        SND_AT(0x4261, 4) h6280_tma(c, 0x08); SND_NEXT(0x4263); // TMA #$08
        SND_AT(0x4263, 3) h6280_push(c, c->a); SND_NEXT(0x4264); // PHA
        SND_AT(0x4264, 4) h6280_tma(c, 0x10); SND_NEXT(0x4266); // TMA #$10
        SND_AT(0x4266, 3) h6280_push(c, c->a); SND_NEXT(0x4267); // PHA
        SND_AT(0x4267, 4) h6280_tma(c, 0x20); SND_NEXT(0x4269); // TMA #$20
        SND_AT(0x4269, 3) h6280_push(c, c->a); SND_NEXT(0x426A); // PHA
        SND_AT(0x426A, 4) h6280_tma(c, 0x40); SND_NEXT(0x426C); // TMA #$40
        SND_AT(0x426C, 3) h6280_push(c, c->a); SND_NEXT(0x426D); // PHA
        SND_AT(0x426D, 4) h6280_tma(c, 0x80); SND_NEXT(0x426F); // TMA #$80
        SND_AT(0x426F, 3) h6280_push(c, c->a); SND_NEXT(0x4270); // PHA
        case 0x4270: op(c, 0x4270, 7); h6280_end_instruction(c, h6280_read_word_logical(c, 0x20F1)); return; // JMP ($20F1)
        SND_AT(0x4273, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x4275); // STA snd_lib_work
        SND_JSR(0x4275, 0x4255) // JSR $4255
        SND_JSR(0x4278, 0x4221) // JSR $4221
        SND_AT(0x427B, 4) lda(c, zp(c, snd_lib_work)); SND_NEXT(0x427D); // LDA snd_lib_work
        SND_JSR(0x427D, 0x4547) // JSR $4547
        SND_AT(0x4280, 3) h6280_push(c, c->p | h6280_flag_b); SND_NEXT(0x4281); // PHP
        SND_JSR(0x4281, 0x448D) // JSR $448D
        SND_AT(0x4284, 4) plp(c); SND_NEXT(0x4285); // PLP
        SND_JMP(0x4285, 0x4245) // JMP $4245
        default:
            return;
        }
    }
}

// $43AD/$43BC: A to the second chip's address or data port (page 0x80, status at 0);
// $43CB/$43DA: the same for the FM chip (page 0x88, status at 1). Each waits while busy.
void snd_write_opn_address_b6(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x43AD, 3) h6280_push(c, c->a); SND_NEXT(0x43AE); // PHA
        SND_AT(0x43AE, 2) lda(c, 0x80); SND_NEXT(0x43B0); // LDA #$80
        SND_AT(0x43B0, 5) h6280_tam(c, 0x01); SND_NEXT(0x43B2); // TAM #$01
        SND_AT(0x43B2, 5) lda(c, rd(c, 0x0000)); SND_NEXT(0x43B5); // LDA $0000
        SND_BRANCH(0x43B5, flag(c, h6280_flag_n), 0x43B2, 0x43B7) // BMI busy
        SND_AT(0x43B7, 4) lda(c, h6280_pull(c)); SND_NEXT(0x43B8); // PLA
        SND_AT(0x43B8, 5) wr(c, 0x0000, c->a); SND_NEXT(0x43BB); // STA $0000
        SND_RETURN(0x43BB) // RTS
        default:
            return;
        }
    }
}

void snd_write_opn_data_b6(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x43BC, 3) h6280_push(c, c->a); SND_NEXT(0x43BD); // PHA
        SND_AT(0x43BD, 2) lda(c, 0x80); SND_NEXT(0x43BF); // LDA #$80
        SND_AT(0x43BF, 5) h6280_tam(c, 0x01); SND_NEXT(0x43C1); // TAM #$01
        SND_AT(0x43C1, 5) lda(c, rd(c, 0x0000)); SND_NEXT(0x43C4); // LDA $0000
        SND_BRANCH(0x43C4, flag(c, h6280_flag_n), 0x43C1, 0x43C6) // BMI busy
        SND_AT(0x43C6, 4) lda(c, h6280_pull(c)); SND_NEXT(0x43C7); // PLA
        SND_AT(0x43C7, 5) wr(c, 0x0001, c->a); SND_NEXT(0x43CA); // STA $0001
        SND_RETURN(0x43CA) // RTS
        default:
            return;
        }
    }
}

void snd_write_fm_address_b6(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x43CB, 3) h6280_push(c, c->a); SND_NEXT(0x43CC); // PHA
        SND_AT(0x43CC, 2) lda(c, 0x88); SND_NEXT(0x43CE); // LDA #$88
        SND_AT(0x43CE, 5) h6280_tam(c, 0x01); SND_NEXT(0x43D0); // TAM #$01
        SND_AT(0x43D0, 5) lda(c, rd(c, 0x0001)); SND_NEXT(0x43D3); // LDA $0001
        SND_BRANCH(0x43D3, flag(c, h6280_flag_n), 0x43D0, 0x43D5) // BMI busy
        SND_AT(0x43D5, 4) lda(c, h6280_pull(c)); SND_NEXT(0x43D6); // PLA
        SND_AT(0x43D6, 5) wr(c, 0x0000, c->a); SND_NEXT(0x43D9); // STA $0000
        SND_RETURN(0x43D9) // RTS
        default:
            return;
        }
    }
}

void snd_write_fm_data_b6(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x43DA, 3) h6280_push(c, c->a); SND_NEXT(0x43DB); // PHA
        SND_AT(0x43DB, 2) lda(c, 0x88); SND_NEXT(0x43DD); // LDA #$88
        SND_AT(0x43DD, 5) h6280_tam(c, 0x01); SND_NEXT(0x43DF); // TAM #$01
        SND_AT(0x43DF, 5) lda(c, rd(c, 0x0001)); SND_NEXT(0x43E2); // LDA $0001
        SND_BRANCH(0x43E2, flag(c, h6280_flag_n), 0x43DF, 0x43E4) // BMI busy
        SND_AT(0x43E4, 4) lda(c, h6280_pull(c)); SND_NEXT(0x43E5); // PLA
        SND_AT(0x43E5, 5) wr(c, 0x0001, c->a); SND_NEXT(0x43E8); // STA $0001
        SND_RETURN(0x43E8) // RTS
        default:
            return;
        }
    }
}

// $43E9 (snd_load_opn_instrument): the VoiceRecord at zp $EF/$F0 to the second chip's channel
// zp $EE; the copies through the six pointers at zp $E2-$ED. Returns with X = 4, Y = 41.
void snd_load_opn_instrument(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x43E9, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x43EB); // LDA snd_lib_channel
        SND_AT(0x43EB, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x43EC); // CLC
        SND_AT(0x43EC, 2) adc(c, 0xB0); SND_NEXT(0x43EE); // ADC #$B0
        SND_JSR(0x43EE, 0x43AD) // JSR $43AD
        SND_AT(0x43F1, 2) ldy(c, 0x00); SND_NEXT(0x43F3); // LDY #$00
        SND_AT(0x43F3, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x43F5); // LDA (snd_lib_voice),Y
        SND_AT(0x43F5, 3) h6280_push(c, c->a); SND_NEXT(0x43F6); // PHA
        SND_AT(0x43F6, 4) ldy(c, zp(c, snd_lib_channel)); SND_NEXT(0x43F8); // LDY snd_lib_channel
        SND_AT(0x43F8, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs), c->a); SND_NEXT(0x43FA); // STA (snd_lib_copy_ptrs),Y
        SND_AT(0x43FA, 4) lda(c, h6280_pull(c)); SND_NEXT(0x43FB); // PLA
        SND_JSR(0x43FB, 0x43BC) // JSR $43BC
        SND_AT(0x43FE, 2) ldy(c, 0x02); SND_NEXT(0x4400); // LDY #$02
        SND_AT(0x4400, 2) ldx(c, 0x00); SND_NEXT(0x4402); // LDX #$00
        SND_AT(0x4402, 2) lda(c, 0x30); SND_NEXT(0x4404); // LDA #$30
        SND_AT(0x4404, 4) zp_set(c, snd_lib_work + 1, c->a); SND_NEXT(0x4406); // STA snd_lib_work+1
        SND_AT(0x4406, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x4408); // LDA snd_lib_channel
        SND_AT(0x4408, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x4409); // CLC
        SND_AT(0x4409, 5) adc(c, rd(c, snd_opn_operator_offsets + c->x)); SND_NEXT(0x440C); // ADC snd_opn_operator_offsets,X
        SND_AT(0x440C, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x440E); // STA snd_lib_work
        SND_AT(0x440E, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x440F); // CLC
        SND_AT(0x440F, 4) adc(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x4411); // ADC snd_lib_work+1
        SND_JSR(0x4411, 0x43AD) // JSR $43AD
        SND_AT(0x4414, 4) lda(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x4416); // LDA snd_lib_work+1
        SND_AT(0x4416, 2) compare(c, c->a, 0x40); SND_NEXT(0x4418); // CMP #$40
        SND_BRANCH(0x4418, !flag(c, h6280_flag_z), 0x4424, 0x441A) // BNE not_tl
        SND_AT(0x441A, 3) h6280_push(c, c->y); SND_NEXT(0x441B); // PHY
        SND_AT(0x441B, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x441D); // LDA (snd_lib_voice),Y
        SND_AT(0x441D, 4) ldy(c, zp(c, snd_lib_work)); SND_NEXT(0x441F); // LDY snd_lib_work
        SND_AT(0x441F, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 4), c->a); SND_NEXT(0x4421); // STA (snd_lib_copy_ptrs+4),Y
        SND_AT(0x4421, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x4422); // PLY
        SND_BRA(0x4422, 0x443E) // BRA write
        SND_AT(0x4424, 2) compare(c, c->a, 0x50); SND_NEXT(0x4426); // CMP #$50
        SND_BRANCH(0x4426, !flag(c, h6280_flag_z), 0x4432, 0x4428) // BNE not_ar
        SND_AT(0x4428, 3) h6280_push(c, c->y); SND_NEXT(0x4429); // PHY
        SND_AT(0x4429, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x442B); // LDA (snd_lib_voice),Y
        SND_AT(0x442B, 4) ldy(c, zp(c, snd_lib_work)); SND_NEXT(0x442D); // LDY snd_lib_work
        SND_AT(0x442D, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 8), c->a); SND_NEXT(0x442F); // STA (snd_lib_copy_ptrs+8),Y
        SND_AT(0x442F, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x4430); // PLY
        SND_BRA(0x4430, 0x443E) // BRA write
        SND_AT(0x4432, 2) compare(c, c->a, 0x80); SND_NEXT(0x4434); // CMP #$80
        SND_BRANCH(0x4434, !flag(c, h6280_flag_z), 0x443E, 0x4436) // BNE write
        SND_AT(0x4436, 3) h6280_push(c, c->y); SND_NEXT(0x4437); // PHY
        SND_AT(0x4437, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x4439); // LDA (snd_lib_voice),Y
        SND_AT(0x4439, 4) ldy(c, zp(c, snd_lib_work)); SND_NEXT(0x443B); // LDY snd_lib_work
        SND_AT(0x443B, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 10), c->a); SND_NEXT(0x443D); // STA (snd_lib_copy_ptrs+10),Y
        SND_AT(0x443D, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x443E); // PLY
        SND_AT(0x443E, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x4440); // LDA (snd_lib_voice),Y
        SND_AT(0x4440, 2) c->y = inc8(c, c->y); SND_NEXT(0x4441); // INY
        SND_JSR(0x4441, 0x43BC) // JSR $43BC
        SND_AT(0x4444, 4) lda(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x4446); // LDA snd_lib_work+1
        SND_AT(0x4446, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x4447); // CLC
        SND_AT(0x4447, 2) adc(c, 0x10); SND_NEXT(0x4449); // ADC #$10
        SND_AT(0x4449, 2) compare(c, c->a, 0xA0); SND_NEXT(0x444B); // CMP #$A0
        SND_BRANCH(0x444B, !flag(c, h6280_flag_c), 0x4404, 0x444D) // BCC register
        SND_AT(0x444D, 2) c->x = inc8(c, c->x); SND_NEXT(0x444E); // INX
        SND_AT(0x444E, 2) compare(c, c->x, 0x04); SND_NEXT(0x4450); // CPX #$04
        SND_BRANCH(0x4450, !flag(c, h6280_flag_z), 0x4402, 0x4452) // BNE group
        SND_AT(0x4452, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x4454); // LDA (snd_lib_voice),Y: byte 30: the key mask
        SND_AT(0x4454, 2) and_a(c, 0x0F); SND_NEXT(0x4456); // AND #$0F
        SND_AT(0x4456, 4) ldy(c, zp(c, snd_lib_channel)); SND_NEXT(0x4458); // LDY snd_lib_channel
        SND_AT(0x4458, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 2), c->a); SND_NEXT(0x445A); // STA (snd_lib_copy_ptrs+2),Y
        SND_AT(0x445A, 2) ldy(c, 0x21); SND_NEXT(0x445C); // LDY #$21
        SND_AT(0x445C, 2) ldx(c, 0x00); SND_NEXT(0x445E); // LDX #$00
        SND_AT(0x445E, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x4460); // LDA snd_lib_channel
        SND_AT(0x4460, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x4461); // CLC
        SND_AT(0x4461, 5) adc(c, rd(c, snd_opn_operator_offsets + c->x)); SND_NEXT(0x4464); // ADC snd_opn_operator_offsets,X
        SND_AT(0x4464, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x4466); // STA snd_lib_work
        SND_AT(0x4466, 3) h6280_push(c, c->y); SND_NEXT(0x4467); // PHY
        SND_AT(0x4467, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x4469); // LDA (snd_lib_voice),Y
        SND_AT(0x4469, 4) ldy(c, zp(c, snd_lib_work)); SND_NEXT(0x446B); // LDY snd_lib_work
        SND_AT(0x446B, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 6), c->a); SND_NEXT(0x446D); // STA (snd_lib_copy_ptrs+6),Y
        SND_AT(0x446D, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x446E); // PLY
        SND_AT(0x446E, 2) c->y = inc8(c, c->y); SND_NEXT(0x446F); // INY
        SND_AT(0x446F, 2) c->y = inc8(c, c->y); SND_NEXT(0x4470); // INY
        SND_AT(0x4470, 2) c->x = inc8(c, c->x); SND_NEXT(0x4471); // INX
        SND_AT(0x4471, 2) compare(c, c->x, 0x04); SND_NEXT(0x4473); // CPX #$04
        SND_BRANCH(0x4473, !flag(c, h6280_flag_z), 0x445E, 0x4475) // BNE scaling
        SND_AT(0x4475, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x4477); // LDA snd_lib_channel
        SND_AT(0x4477, 2) compare(c, c->a, 0x02); SND_NEXT(0x4479); // CMP #$02
        SND_BRANCH(0x4479, !flag(c, h6280_flag_z), 0x4485, 0x447B) // BNE done
        SND_AT(0x447B, 2) lda(c, 0x27); SND_NEXT(0x447D); // LDA #$27
        SND_JSR(0x447D, 0x43AD) // JSR $43AD
        SND_AT(0x4480, 2) lda(c, 0x00); SND_NEXT(0x4482); // LDA #$00
        SND_JMP(0x4482, 0x43BC) // JMP $43BC
        SND_RETURN(0x4485) // RTS
        default:
            return;
        }
    }
}

// $448D (snd_load_fm_instrument): the VoiceRecord to the FM channel zp $EE: 27 register
// writes, the copies through the six pointers. Returns with X = 4, Y = 41.
void snd_load_fm_instrument(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x448D, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x448F); // LDA snd_lib_channel
        SND_AT(0x448F, 2) ora(c, 0x20); SND_NEXT(0x4491); // ORA #$20
        SND_JSR(0x4491, 0x43CB) // JSR $43CB
        SND_AT(0x4494, 2) ldy(c, 0x00); SND_NEXT(0x4496); // LDY #$00
        SND_AT(0x4496, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x4498); // LDA (snd_lib_voice),Y
        SND_AT(0x4498, 2) ora(c, 0xC0); SND_NEXT(0x449A); // ORA #$C0
        SND_AT(0x449A, 3) h6280_push(c, c->a); SND_NEXT(0x449B); // PHA
        SND_AT(0x449B, 4) ldy(c, zp(c, snd_lib_channel)); SND_NEXT(0x449D); // LDY snd_lib_channel
        SND_AT(0x449D, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs), c->a); SND_NEXT(0x449F); // STA (snd_lib_copy_ptrs),Y
        SND_AT(0x449F, 4) lda(c, h6280_pull(c)); SND_NEXT(0x44A0); // PLA
        SND_JSR(0x44A0, 0x43DA) // JSR $43DA
        SND_AT(0x44A3, 2) ldy(c, 0x02); SND_NEXT(0x44A5); // LDY #$02
        SND_AT(0x44A5, 2) ldx(c, 0x00); SND_NEXT(0x44A7); // LDX #$00
        SND_AT(0x44A7, 2) lda(c, 0x40); SND_NEXT(0x44A9); // LDA #$40
        SND_AT(0x44A9, 4) zp_set(c, snd_lib_work + 1, c->a); SND_NEXT(0x44AB); // STA snd_lib_work+1
        SND_AT(0x44AB, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x44AD); // LDA snd_lib_channel
        SND_AT(0x44AD, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x44AE); // CLC
        SND_AT(0x44AE, 5) adc(c, rd(c, snd_fm_operator_offsets + c->x)); SND_NEXT(0x44B1); // ADC snd_fm_operator_offsets,X
        SND_AT(0x44B1, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x44B3); // STA snd_lib_work
        SND_AT(0x44B3, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x44B4); // CLC
        SND_AT(0x44B4, 4) adc(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x44B6); // ADC snd_lib_work+1
        SND_JSR(0x44B6, 0x43CB) // JSR $43CB
        SND_AT(0x44B9, 4) lda(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x44BB); // LDA snd_lib_work+1
        SND_AT(0x44BB, 2) compare(c, c->a, 0x60); SND_NEXT(0x44BD); // CMP #$60
        SND_BRANCH(0x44BD, !flag(c, h6280_flag_z), 0x44C9, 0x44BF) // BNE not_tl
        SND_AT(0x44BF, 3) h6280_push(c, c->y); SND_NEXT(0x44C0); // PHY
        SND_AT(0x44C0, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x44C2); // LDA (snd_lib_voice),Y
        SND_AT(0x44C2, 4) ldy(c, zp(c, snd_lib_work)); SND_NEXT(0x44C4); // LDY snd_lib_work
        SND_AT(0x44C4, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 4), c->a); SND_NEXT(0x44C6); // STA (snd_lib_copy_ptrs+4),Y
        SND_AT(0x44C6, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x44C7); // PLY
        SND_BRA(0x44C7, 0x44E3) // BRA write
        SND_AT(0x44C9, 2) compare(c, c->a, 0x80); SND_NEXT(0x44CB); // CMP #$80
        SND_BRANCH(0x44CB, !flag(c, h6280_flag_z), 0x44D7, 0x44CD) // BNE not_ar
        SND_AT(0x44CD, 3) h6280_push(c, c->y); SND_NEXT(0x44CE); // PHY
        SND_AT(0x44CE, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x44D0); // LDA (snd_lib_voice),Y
        SND_AT(0x44D0, 4) ldy(c, zp(c, snd_lib_work)); SND_NEXT(0x44D2); // LDY snd_lib_work
        SND_AT(0x44D2, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 8), c->a); SND_NEXT(0x44D4); // STA (snd_lib_copy_ptrs+8),Y
        SND_AT(0x44D4, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x44D5); // PLY
        SND_BRA(0x44D5, 0x44E3) // BRA write
        SND_AT(0x44D7, 2) compare(c, c->a, 0xE0); SND_NEXT(0x44D9); // CMP #$E0
        SND_BRANCH(0x44D9, !flag(c, h6280_flag_z), 0x44E3, 0x44DB) // BNE write
        SND_AT(0x44DB, 3) h6280_push(c, c->y); SND_NEXT(0x44DC); // PHY
        SND_AT(0x44DC, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x44DE); // LDA (snd_lib_voice),Y
        SND_AT(0x44DE, 4) ldy(c, zp(c, snd_lib_work)); SND_NEXT(0x44E0); // LDY snd_lib_work
        SND_AT(0x44E0, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 10), c->a); SND_NEXT(0x44E2); // STA (snd_lib_copy_ptrs+10),Y
        SND_AT(0x44E2, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x44E3); // PLY
        SND_AT(0x44E3, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x44E5); // LDA (snd_lib_voice),Y
        SND_AT(0x44E5, 2) c->y = inc8(c, c->y); SND_NEXT(0x44E6); // INY
        SND_JSR(0x44E6, 0x43DA) // JSR $43DA
        SND_AT(0x44E9, 4) lda(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x44EB); // LDA snd_lib_work+1
        SND_AT(0x44EB, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x44EC); // CLC
        SND_AT(0x44EC, 2) adc(c, 0x20); SND_NEXT(0x44EE); // ADC #$20
        SND_BRANCH(0x44EE, !flag(c, h6280_flag_c), 0x44A9, 0x44F0) // BCC register
        SND_AT(0x44F0, 2) c->y = inc8(c, c->y); SND_NEXT(0x44F1); // INY: the group's seventh byte is not used
        SND_AT(0x44F1, 2) c->x = inc8(c, c->x); SND_NEXT(0x44F2); // INX
        SND_AT(0x44F2, 2) compare(c, c->x, 0x04); SND_NEXT(0x44F4); // CPX #$04
        SND_BRANCH(0x44F4, !flag(c, h6280_flag_z), 0x44A7, 0x44F6) // BNE group
        SND_AT(0x44F6, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x44F8); // LDA (snd_lib_voice),Y: byte 30: the key mask
        SND_AT(0x44F8, 2) and_a(c, 0x0F); SND_NEXT(0x44FA); // AND #$0F
        SND_AT(0x44FA, 4) ldy(c, zp(c, snd_lib_channel)); SND_NEXT(0x44FC); // LDY snd_lib_channel
        SND_AT(0x44FC, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 2), c->a); SND_NEXT(0x44FE); // STA (snd_lib_copy_ptrs+2),Y
        SND_AT(0x44FE, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x4500); // LDA snd_lib_channel
        SND_AT(0x4500, 2) ora(c, 0x28); SND_NEXT(0x4502); // ORA #$28
        SND_JSR(0x4502, 0x43CB) // JSR $43CB
        SND_AT(0x4505, 2) ldy(c, 0x1F); SND_NEXT(0x4507); // LDY #$1F
        SND_AT(0x4507, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x4509); // LDA (snd_lib_voice),Y
        SND_AT(0x4509, 2) c->y = inc8(c, c->y); SND_NEXT(0x450A); // INY
        SND_JSR(0x450A, 0x43DA) // JSR $43DA
        SND_AT(0x450D, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x450F); // LDA snd_lib_channel
        SND_AT(0x450F, 2) ora(c, 0x30); SND_NEXT(0x4511); // ORA #$30
        SND_JSR(0x4511, 0x43CB) // JSR $43CB
        SND_AT(0x4514, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x4516); // LDA (snd_lib_voice),Y
        SND_AT(0x4516, 2) c->y = inc8(c, c->y); SND_NEXT(0x4517); // INY
        SND_JSR(0x4517, 0x43DA) // JSR $43DA
        SND_AT(0x451A, 2) ldx(c, 0x00); SND_NEXT(0x451C); // LDX #$00
        SND_AT(0x451C, 4) lda(c, zp(c, snd_lib_channel)); SND_NEXT(0x451E); // LDA snd_lib_channel
        SND_AT(0x451E, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x451F); // CLC
        SND_AT(0x451F, 5) adc(c, rd(c, snd_fm_operator_offsets + c->x)); SND_NEXT(0x4522); // ADC snd_fm_operator_offsets,X
        SND_AT(0x4522, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x4524); // STA snd_lib_work
        SND_AT(0x4524, 3) h6280_push(c, c->y); SND_NEXT(0x4525); // PHY
        SND_AT(0x4525, 7) lda(c, rd(c, indirect_y(c, snd_lib_voice))); SND_NEXT(0x4527); // LDA (snd_lib_voice),Y
        SND_AT(0x4527, 4) ldy(c, zp(c, snd_lib_work)); SND_NEXT(0x4529); // LDY snd_lib_work
        SND_AT(0x4529, 7) wr(c, indirect_y(c, snd_lib_copy_ptrs + 6), c->a); SND_NEXT(0x452B); // STA (snd_lib_copy_ptrs+6),Y
        SND_AT(0x452B, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x452C); // PLY
        SND_AT(0x452C, 2) c->y = inc8(c, c->y); SND_NEXT(0x452D); // INY
        SND_AT(0x452D, 2) c->y = inc8(c, c->y); SND_NEXT(0x452E); // INY
        SND_AT(0x452E, 2) c->x = inc8(c, c->x); SND_NEXT(0x452F); // INX
        SND_AT(0x452F, 2) compare(c, c->x, 0x04); SND_NEXT(0x4531); // CPX #$04
        SND_BRANCH(0x4531, !flag(c, h6280_flag_z), 0x451C, 0x4533) // BNE scaling
        SND_RETURN(0x4533) // RTS
        default:
            return;
        }
    }
}

// $4547 (snd_find_instrument): A = instrument number; carry clear with zp $EF/$F0 and
// $E0/$E1 from its record, carry set when the record index is out of range. Y kept.
void snd_find_instrument(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x4547, 3) h6280_push(c, c->y); SND_NEXT(0x4548); // PHY
        SND_JSR(0x4548, 0x454E) // JSR $454E
        SND_BRA(0x454B, 0x456A) // BRA $456A
        default:
            return;
        }
    }
}

// $454E (snd_instrument_bank_pointer): zp $F3/$F4 = the record index of instrument A; Y = 1.
void snd_instrument_bank_pointer(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x454E, 4) zp_set(c, snd_lib_work + 1, 0); SND_NEXT(0x4550); // STZ snd_lib_work+1
        SND_AT(0x4550, 2) c->a = asl(c, c->a); SND_NEXT(0x4551); // ASL A
        SND_AT(0x4551, 6) zp_set(c, snd_lib_work + 1, rol(c, zp(c, snd_lib_work + 1))); SND_NEXT(0x4553); // ROL snd_lib_work+1
        SND_AT(0x4553, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x4555); // STA snd_lib_work
        SND_AT(0x4555, 4) lda(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x4557); // LDA snd_lib_work+1
        SND_AT(0x4557, 2) adc(c, 0x40); SND_NEXT(0x4559); // ADC #$40
        SND_AT(0x4559, 4) zp_set(c, snd_lib_work + 1, c->a); SND_NEXT(0x455B); // STA snd_lib_work+1
        SND_AT(0x455B, 2) ldy(c, 0x00); SND_NEXT(0x455D); // LDY #$00
        SND_AT(0x455D, 7) lda(c, rd(c, indirect_y(c, snd_lib_work))); SND_NEXT(0x455F); // LDA (snd_lib_work),Y
        SND_AT(0x455F, 3) h6280_push(c, c->a); SND_NEXT(0x4560); // PHA
        SND_AT(0x4560, 2) c->y = inc8(c, c->y); SND_NEXT(0x4561); // INY
        SND_AT(0x4561, 7) lda(c, rd(c, indirect_y(c, snd_lib_work))); SND_NEXT(0x4563); // LDA (snd_lib_work),Y
        SND_AT(0x4563, 4) zp_set(c, snd_lib_work + 1, c->a); SND_NEXT(0x4565); // STA snd_lib_work+1
        SND_AT(0x4565, 4) lda(c, h6280_pull(c)); SND_NEXT(0x4566); // PLA
        SND_AT(0x4566, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x4568); // STA snd_lib_work
        SND_RETURN(0x4568) // RTS
        SND_JSR(0x456A, 0x4578) // JSR $4578
        SND_AT(0x456D, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x456E); // PLY
        SND_RETURN(0x456E) // RTS
        default:
            return;
        }
    }
}

// $4578 (snd_instrument_record): zp $F3/$F4 = record index; carry set when it is not below
// the table's count, else the record read, carry clear and Y = 3.
void snd_instrument_record(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0x4578, 3) h6280_push(c, c->y); SND_NEXT(0x4579); // PHY
        SND_AT(0x4579, 5) lda(c, rd(c, snd_instrument_table_address)); SND_NEXT(0x457C); // LDA snd_instrument_table_address
        SND_AT(0x457C, 4) zp_set(c, snd_lib_table, c->a); SND_NEXT(0x457E); // STA snd_lib_table
        SND_AT(0x457E, 5) lda(c, rd(c, snd_instrument_table_address + 1)); SND_NEXT(0x4581); // LDA snd_instrument_table_address+1
        SND_AT(0x4581, 4) zp_set(c, snd_lib_table + 1, c->a); SND_NEXT(0x4583); // STA snd_lib_table+1
        SND_AT(0x4583, 2) ldy(c, 0x00); SND_NEXT(0x4585); // LDY #$00
        SND_AT(0x4585, 4) lda(c, zp(c, snd_lib_work)); SND_NEXT(0x4587); // LDA snd_lib_work
        SND_AT(0x4587, 7) compare(c, c->a, rd(c, indirect_y(c, snd_lib_table))); SND_NEXT(0x4589); // CMP (snd_lib_table),Y
        SND_AT(0x4589, 2) c->y = inc8(c, c->y); SND_NEXT(0x458A); // INY
        SND_AT(0x458A, 4) lda(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x458C); // LDA snd_lib_work+1
        SND_AT(0x458C, 7) sbc(c, rd(c, indirect_y(c, snd_lib_table))); SND_NEXT(0x458E); // SBC (snd_lib_table),Y
        SND_AT(0x458E, 4) ldy(c, h6280_pull(c)); SND_NEXT(0x458F); // PLY
        SND_BRANCH(0x458F, !flag(c, h6280_flag_c), 0x4592, 0x4591) // BCC found
        SND_RETURN(0x4591) // RTS
        SND_AT(0x4592, 6) zp_set(c, snd_lib_work, asl(c, zp(c, snd_lib_work))); SND_NEXT(0x4594); // ASL snd_lib_work
        SND_AT(0x4594, 6) zp_set(c, snd_lib_work + 1, rol(c, zp(c, snd_lib_work + 1))); SND_NEXT(0x4596); // ROL snd_lib_work+1
        SND_AT(0x4596, 6) zp_set(c, snd_lib_work, asl(c, zp(c, snd_lib_work))); SND_NEXT(0x4598); // ASL snd_lib_work
        SND_AT(0x4598, 6) zp_set(c, snd_lib_work + 1, rol(c, zp(c, snd_lib_work + 1))); SND_NEXT(0x459A); // ROL snd_lib_work+1
        SND_AT(0x459A, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x459B); // CLC
        SND_AT(0x459B, 4) lda(c, zp(c, snd_lib_work)); SND_NEXT(0x459D); // LDA snd_lib_work
        SND_AT(0x459D, 4) adc(c, zp(c, snd_lib_table)); SND_NEXT(0x459F); // ADC snd_lib_table
        SND_AT(0x459F, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x45A1); // STA snd_lib_work
        SND_AT(0x45A1, 4) lda(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x45A3); // LDA snd_lib_work+1
        SND_AT(0x45A3, 4) adc(c, zp(c, snd_lib_table + 1)); SND_NEXT(0x45A5); // ADC snd_lib_table+1
        SND_AT(0x45A5, 4) zp_set(c, snd_lib_work + 1, c->a); SND_NEXT(0x45A7); // STA snd_lib_work+1
        SND_AT(0x45A7, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x45A8); // CLC
        SND_AT(0x45A8, 4) lda(c, zp(c, snd_lib_work)); SND_NEXT(0x45AA); // LDA snd_lib_work
        SND_AT(0x45AA, 2) adc(c, 0x02); SND_NEXT(0x45AC); // ADC #$02
        SND_AT(0x45AC, 4) zp_set(c, snd_lib_work, c->a); SND_NEXT(0x45AE); // STA snd_lib_work
        SND_AT(0x45AE, 4) lda(c, zp(c, snd_lib_work + 1)); SND_NEXT(0x45B0); // LDA snd_lib_work+1
        SND_AT(0x45B0, 2) adc(c, 0x00); SND_NEXT(0x45B2); // ADC #$00
        SND_AT(0x45B2, 4) zp_set(c, snd_lib_work + 1, c->a); SND_NEXT(0x45B4); // STA snd_lib_work+1
        SND_AT(0x45B4, 2) ldy(c, 0x00); SND_NEXT(0x45B6); // LDY #$00
        SND_AT(0x45B6, 7) lda(c, rd(c, indirect_y(c, snd_lib_work))); SND_NEXT(0x45B8); // LDA (snd_lib_work),Y
        SND_AT(0x45B8, 4) zp_set(c, snd_lib_voice, c->a); SND_NEXT(0x45BA); // STA snd_lib_voice
        SND_AT(0x45BA, 2) c->y = inc8(c, c->y); SND_NEXT(0x45BB); // INY
        SND_AT(0x45BB, 7) lda(c, rd(c, indirect_y(c, snd_lib_work))); SND_NEXT(0x45BD); // LDA (snd_lib_work),Y
        SND_AT(0x45BD, 4) zp_set(c, snd_lib_voice + 1, c->a); SND_NEXT(0x45BF); // STA snd_lib_voice+1
        SND_AT(0x45BF, 2) c->y = inc8(c, c->y); SND_NEXT(0x45C0); // INY
        SND_AT(0x45C0, 7) lda(c, rd(c, indirect_y(c, snd_lib_work))); SND_NEXT(0x45C2); // LDA (snd_lib_work),Y
        SND_AT(0x45C2, 4) zp_set(c, snd_lib_block, c->a); SND_NEXT(0x45C4); // STA snd_lib_block
        SND_AT(0x45C4, 2) c->y = inc8(c, c->y); SND_NEXT(0x45C5); // INY
        SND_AT(0x45C5, 7) lda(c, rd(c, indirect_y(c, snd_lib_work))); SND_NEXT(0x45C7); // LDA (snd_lib_work),Y
        SND_AT(0x45C7, 4) zp_set(c, snd_lib_block + 1, c->a); SND_NEXT(0x45C9); // STA snd_lib_block+1
        SND_AT(0x45C9, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0x45CA); // CLC
        SND_RETURN(0x45CA) // RTS
        default:
            return;
        }
    }
}
