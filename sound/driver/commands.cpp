// The sequence commands of flow, volume and tempo, and the key on and key off of a track's
// voice. Commands run with X = the track and Y at their first operand byte, and return into
// the interpreter with X = the track. Loops and calls keep their return points on the
// track's own stack (loop: pointer high, low, count; call: pointer high, low).
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/commands.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $E5A0: A = an operator's level (total level plus offset, clamped), Y = its operator
// number, zp $23 = the voice's carrier mask; a carrier gets the level in zp $21 added, at
// most 0x7F.
void snd_add_carrier_level(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE5A0, 3) h6280_push(c, c->a); SND_NEXT(0xE5A1); // PHA
        SND_AT(0xE5A1, 5) lda(c, rd(c, snd_operator_bit_table + c->y)); SND_NEXT(0xE5A4); // LDA snd_operator_bit_table,Y
        SND_AT(0xE5A4, 4) and_a(c, zp(c, snd_temp_c)); SND_NEXT(0xE5A6); // AND snd_temp_c
        SND_BRANCH(0xE5A6, flag(c, h6280_flag_z), 0xE5B1, 0xE5A8) // BEQ modulator
        SND_AT(0xE5A8, 4) lda(c, h6280_pull(c)); SND_NEXT(0xE5A9); // PLA
        SND_AT(0xE5A9, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE5AA); // CLC
        SND_AT(0xE5AA, 4) adc(c, zp(c, snd_temp_a)); SND_NEXT(0xE5AC); // ADC snd_temp_a
        SND_BRANCH(0xE5AC, !flag(c, h6280_flag_n), 0xE5B2, 0xE5AE) // BPL done
        SND_AT(0xE5AE, 2) lda(c, 0x7F); SND_NEXT(0xE5B0); // LDA #$7F
        SND_RETURN(0xE5B0) // RTS
        SND_AT(0xE5B1, 4) lda(c, h6280_pull(c)); SND_NEXT(0xE5B2); // PLA
        SND_RETURN(0xE5B2) // RTS
        default:
            return;
        }
    }
}

// $EA23 (snd_cmd_rest): key off, the rest flag, and the step ends: the interpreter's return
// address is dropped. $EA31, $EA37, $EA3D: octave up, down and set, then $EA43
// (snd_clamp_octave): 0x80-0xFF become 0, 8-0x7F become 7.
void snd_cmd_rest(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_JSR(0xEA23, 0xEC29) // JSR $EC29
        SND_AT(0xEA26, 5) lda(c, rd(c, TrackRecord::flags + c->x)); SND_NEXT(0xEA29); // LDA TrackRecord::flags,X
        SND_AT(0xEA29, 2) ora(c, 0x10); SND_NEXT(0xEA2B); // ORA #$10
        SND_AT(0xEA2B, 5) wr(c, TrackRecord::flags + c->x, c->a); SND_NEXT(0xEA2E); // STA TrackRecord::flags,X
        SND_AT(0xEA2E, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEA2F); // PLA
        SND_AT(0xEA2F, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEA30); // PLA
        SND_RETURN(0xEA30) // RTS
        SND_AT(0xEA31, 7) wr(c, TrackRecord::octave + c->x, inc8(c, rd(c, TrackRecord::octave + c->x))); SND_NEXT(0xEA34); // INC TrackRecord::octave,X
        SND_AT(0xEA34, 4) SND_NEXT(0xEA43); // JMP clamp
        SND_AT(0xEA37, 7) wr(c, TrackRecord::octave + c->x, dec8(c, rd(c, TrackRecord::octave + c->x))); SND_NEXT(0xEA3A); // DEC TrackRecord::octave,X
        SND_AT(0xEA3A, 4) SND_NEXT(0xEA43); // JMP clamp
        SND_AT(0xEA3D, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEA3F); // LDA (snd_seq_ptr),Y
        SND_AT(0xEA3F, 2) c->y = inc8(c, c->y); SND_NEXT(0xEA40); // INY
        SND_AT(0xEA40, 5) wr(c, TrackRecord::octave + c->x, c->a); SND_NEXT(0xEA43); // STA TrackRecord::octave,X
        SND_AT(0xEA43, 5) lda(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xEA46); // LDA TrackRecord::octave,X
        SND_BRANCH(0xEA46, !flag(c, h6280_flag_n), 0xEA4C, 0xEA48) // BPL positive
        SND_AT(0xEA48, 5) wr(c, TrackRecord::octave + c->x, 0); SND_NEXT(0xEA4B); // STZ TrackRecord::octave,X
        SND_RETURN(0xEA4B) // RTS
        SND_AT(0xEA4C, 2) compare(c, c->a, 0x08); SND_NEXT(0xEA4E); // CMP #$08
        SND_BRANCH(0xEA4E, !flag(c, h6280_flag_c), 0xEA55, 0xEA50) // BCC in_range
        SND_AT(0xEA50, 2) lda(c, 0x07); SND_NEXT(0xEA52); // LDA #$07
        SND_AT(0xEA52, 5) wr(c, TrackRecord::octave + c->x, c->a); SND_NEXT(0xEA55); // STA TrackRecord::octave,X
        SND_RETURN(0xEA55) // RTS
        default:
            return;
        }
    }
}

// $EA56 (snd_cmd_set_volume): the volume operand, its report on queue 2 (0x10 + track),
// then on into $EA62 (snd_update_volume): the chip levels from the current volume. The
// instruction at $EA6C, to which the scaling returns, is run by the dispatcher itself.
void snd_cmd_set_volume(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEA56, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEA58); // LDA (snd_seq_ptr),Y
        SND_AT(0xEA58, 2) c->y = inc8(c, c->y); SND_NEXT(0xEA59); // INY
        SND_JSR(0xEA59, 0xEB3D) // JSR $EB3D
        SND_AT(0xEA5C, 2) lda(c, c->x); SND_NEXT(0xEA5D); // TXA
        SND_AT(0xEA5D, 2) ora(c, 0x10); SND_NEXT(0xEA5F); // ORA #$10
        SND_JSR(0xEA5F, 0xFE3F) // JSR $FE3F
        SND_AT(0xEA62, 2) compare(c, c->x, 0x08); SND_NEXT(0xEA64); // CPX #$08
        SND_BRANCH(0xEA64, flag(c, h6280_flag_c), 0xEAAF, 0xEA66) // BCS second_chip
        SND_AT(0xEA66, 5) lda(c, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xEA69); // LDA TrackRecord::current_volume,X
        SND_JSR(0xEA69, 0xF4DA) // JSR $F4DA
        // $EA6C: STA snd_temp_a, then $EA6E
        default:
            return;
        }
    }
}

// $EA6E (snd_write_fm_volume): X = FM channel, zp $21 = level. Each operator's register
// 0x60 + channel + 8 x operator gets total level plus offset, clamped, and the carriers the
// level too. X and Y kept. Before $EABB, the second-chip branch of the volume update.
void snd_write_fm_volume(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEA6E, 3) h6280_push(c, c->x); SND_NEXT(0xEA6F); // PHX
        SND_AT(0xEA6F, 3) h6280_push(c, c->y); SND_NEXT(0xEA70); // PHY
        SND_AT(0xEA70, 5) lda(c, rd(c, fm_connect + c->x)); SND_NEXT(0xEA73); // LDA fm_connect,X
        SND_AT(0xEA73, 2) and_a(c, 0x07); SND_NEXT(0xEA75); // AND #$07
        SND_AT(0xEA75, 2) ldy(c, c->a); SND_NEXT(0xEA76); // TAY
        SND_AT(0xEA76, 5) lda(c, rd(c, snd_carrier_table + c->y)); SND_NEXT(0xEA79); // LDA snd_carrier_table,Y
        SND_AT(0xEA79, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xEA7B); // STA snd_temp_c
        SND_AT(0xEA7B, 2) ldy(c, 0x00); SND_NEXT(0xEA7D); // LDY #$00
        SND_AT(0xEA7D, 2) lda(c, c->x); SND_NEXT(0xEA7E); // TXA
        SND_AT(0xEA7E, 2) ora(c, 0x60); SND_NEXT(0xEA80); // ORA #$60
        SND_JSR(0xEA80, 0xF539) // JSR $F539
        SND_AT(0xEA83, 5) lda(c, rd(c, fm_tl + c->x)); SND_NEXT(0xEA86); // LDA fm_tl,X
        SND_AT(0xEA86, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEA87); // CLC
        SND_AT(0xEA87, 5) adc(c, rd(c, fm_level_offset + c->x)); SND_NEXT(0xEA8A); // ADC fm_level_offset,X
        SND_JSR(0xEA8A, 0xF416) // JSR $F416
        SND_JSR(0xEA8D, 0xE5A0) // JSR $E5A0
        SND_JSR(0xEA90, 0xF548) // JSR $F548
        SND_AT(0xEA93, 2) lda(c, c->x); SND_NEXT(0xEA94); // TXA
        SND_AT(0xEA94, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEA95); // CLC
        SND_AT(0xEA95, 2) adc(c, 0x08); SND_NEXT(0xEA97); // ADC #$08
        SND_AT(0xEA97, 2) ldx(c, c->a); SND_NEXT(0xEA98); // TAX
        SND_AT(0xEA98, 2) c->y = inc8(c, c->y); SND_NEXT(0xEA99); // INY
        SND_AT(0xEA99, 2) compare(c, c->y, 0x04); SND_NEXT(0xEA9B); // CPY #$04
        SND_BRANCH(0xEA9B, !flag(c, h6280_flag_z), 0xEA7D, 0xEA9D) // BNE operator
        SND_AT(0xEA9D, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xEA9E); // PLY
        SND_AT(0xEA9E, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xEA9F); // PLX
        SND_RETURN(0xEA9F) // RTS
        SND_AT(0xEAAF, 2) compare(c, c->x, 0x0B); SND_NEXT(0xEAB1); // CPX #$0B
        SND_BRANCH(0xEAB1, flag(c, h6280_flag_c), 0xEA9F, 0xEAB3) // BCS fm_done
        SND_AT(0xEAB3, 5) lda(c, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xEAB6); // LDA TrackRecord::current_volume,X
        SND_JSR(0xEAB6, 0xF4DA) // JSR $F4DA
        SND_AT(0xEAB9, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xEABB); // STA snd_temp_a
        default:
            return;
        }
    }
}

// $EABB (snd_write_opn_volume): the same for the second chip's FM channel of track X (8-10),
// registers 0x40 + channel + 4 x operator. Y kept, X = the current track on return.
void snd_write_opn_volume(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEABB, 4) zp_set(c, snd_saved_y, c->y); SND_NEXT(0xEABD); // STY snd_saved_y
        SND_AT(0xEABD, 5) lda(c, rd(c, opn_algorithm + c->x)); SND_NEXT(0xEAC0); // LDA opn_algorithm,X
        SND_AT(0xEAC0, 2) and_a(c, 0x07); SND_NEXT(0xEAC2); // AND #$07
        SND_AT(0xEAC2, 2) ldy(c, c->a); SND_NEXT(0xEAC3); // TAY
        SND_AT(0xEAC3, 5) lda(c, rd(c, snd_carrier_table + c->y)); SND_NEXT(0xEAC6); // LDA snd_carrier_table,Y
        SND_AT(0xEAC6, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xEAC8); // STA snd_temp_c
        SND_AT(0xEAC8, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xEACA); // LDX snd_current_track
        SND_AT(0xEACA, 2) ldy(c, 0x00); SND_NEXT(0xEACC); // LDY #$00
        SND_AT(0xEACC, 2) lda(c, c->x); SND_NEXT(0xEACD); // TXA
        SND_AT(0xEACD, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEACE); // CLC
        SND_AT(0xEACE, 2) adc(c, 0x38); SND_NEXT(0xEAD0); // ADC #$38
        SND_JSR(0xEAD0, 0xF537) // JSR $F537
        SND_AT(0xEAD3, 5) lda(c, rd(c, opn_tl + c->x)); SND_NEXT(0xEAD6); // LDA opn_tl,X
        SND_AT(0xEAD6, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEAD7); // CLC
        SND_AT(0xEAD7, 5) adc(c, rd(c, opn_level_offset + c->x)); SND_NEXT(0xEADA); // ADC opn_level_offset,X
        SND_JSR(0xEADA, 0xF416) // JSR $F416
        SND_JSR(0xEADD, 0xE5A0) // JSR $E5A0
        SND_JSR(0xEAE0, 0xF538) // JSR $F538
        SND_AT(0xEAE3, 2) lda(c, c->x); SND_NEXT(0xEAE4); // TXA
        SND_AT(0xEAE4, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEAE5); // CLC
        SND_AT(0xEAE5, 2) adc(c, 0x04); SND_NEXT(0xEAE7); // ADC #$04
        SND_AT(0xEAE7, 2) ldx(c, c->a); SND_NEXT(0xEAE8); // TAX
        SND_AT(0xEAE8, 2) c->y = inc8(c, c->y); SND_NEXT(0xEAE9); // INY
        SND_AT(0xEAE9, 2) compare(c, c->y, 0x04); SND_NEXT(0xEAEB); // CPY #$04
        SND_BRANCH(0xEAEB, !flag(c, h6280_flag_z), 0xEACC, 0xEAED) // BNE operator
        SND_AT(0xEAED, 4) ldy(c, zp(c, snd_saved_y)); SND_NEXT(0xEAEF); // LDY snd_saved_y
        SND_AT(0xEAEF, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xEAF1); // LDX snd_current_track
        SND_RETURN(0xEAF1) // RTS
        default:
            return;
        }
    }
}

// $EAFD: the tone channel's volume register (track X - 3) from the target volume and the
// second chip's master level; 0x10 (envelope mode) as it is. Both callers arrive with C set,
// so the register number is X - 3 without a SEC.
void snd_write_ssg_volume(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEAFD, 2) lda(c, c->x); SND_NEXT(0xEAFE); // TXA
        SND_AT(0xEAFE, 2) sbc(c, 0x03); SND_NEXT(0xEB00); // SBC #$03
        SND_JSR(0xEB00, 0xF537) // JSR $F537
        SND_AT(0xEB03, 5) lda(c, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xEB06); // LDA TrackRecord::volume,X
        SND_AT(0xEB06, 2) compare(c, c->a, 0x10); SND_NEXT(0xEB08); // CMP #$10
        SND_BRANCH(0xEB08, flag(c, h6280_flag_z), 0xEB17, 0xEB0A) // BEQ write
        SND_AT(0xEB0A, 2) c->a = asl(c, c->a); SND_NEXT(0xEB0B); // ASL A
        SND_AT(0xEB0B, 2) c->a = asl(c, c->a); SND_NEXT(0xEB0C); // ASL A
        SND_AT(0xEB0C, 2) c->a = asl(c, c->a); SND_NEXT(0xEB0D); // ASL A
        SND_AT(0xEB0D, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xEB0E); // SEC
        SND_AT(0xEB0E, 4) sbc(c, zp(c, snd_chip2_level)); SND_NEXT(0xEB10); // SBC snd_chip2_level
        SND_BRANCH(0xEB10, !flag(c, h6280_flag_n), 0xEB14, 0xEB12) // BPL positive
        SND_AT(0xEB12, 2) lda(c, 0x00); SND_NEXT(0xEB14); // LDA #$00
        SND_AT(0xEB14, 2) c->a = lsr(c, c->a); SND_NEXT(0xEB15); // LSR A
        SND_AT(0xEB15, 2) c->a = lsr(c, c->a); SND_NEXT(0xEB16); // LSR A
        SND_AT(0xEB16, 2) c->a = lsr(c, c->a); SND_NEXT(0xEB17); // LSR A
        SND_JMP(0xEB17, 0xF538) // JMP $F538
        default:
            return;
        }
    }
}

// $EB1A (snd_cmd_tie): the tie flag. $EB23 (snd_cmd_set_gate_ratio): the ratio and the gate
// length of the next notes, at least 1.
void snd_cmd_tie(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEB1A, 5) lda(c, rd(c, TrackRecord::flags + c->x)); SND_NEXT(0xEB1D); // LDA TrackRecord::flags,X
        SND_AT(0xEB1D, 2) ora(c, 0x08); SND_NEXT(0xEB1F); // ORA #$08
        SND_AT(0xEB1F, 5) wr(c, TrackRecord::flags + c->x, c->a); SND_NEXT(0xEB22); // STA TrackRecord::flags,X
        SND_RETURN(0xEB22) // RTS
        SND_AT(0xEB23, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEB25); // LDA (snd_seq_ptr),Y
        SND_AT(0xEB25, 2) c->y = inc8(c, c->y); SND_NEXT(0xEB26); // INY
        SND_AT(0xEB26, 5) wr(c, TrackRecord::gate_ratio + c->x, c->a); SND_NEXT(0xEB29); // STA TrackRecord::gate_ratio,X
        SND_AT(0xEB29, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xEB2B); // STA snd_temp_b
        SND_AT(0xEB2B, 5) lda(c, rd(c, TrackRecord::note_length + c->x)); SND_NEXT(0xEB2E); // LDA TrackRecord::note_length,X
        SND_AT(0xEB2E, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xEB30); // STA snd_temp_a
        SND_JSR(0xEB30, 0xE834) // JSR $E834
        SND_AT(0xEB33, 2) compare(c, c->a, 0x00); SND_NEXT(0xEB35); // CMP #$00
        SND_BRANCH(0xEB35, !flag(c, h6280_flag_z), 0xEB38, 0xEB37) // BNE gate
        SND_AT(0xEB37, 2) c->a = inc8(c, c->a); SND_NEXT(0xEB38); // INC A
        SND_AT(0xEB38, 5) wr(c, TrackRecord::gate_length + c->x, c->a); SND_NEXT(0xEB3B); // STA TrackRecord::gate_length,X
        SND_RETURN(0xEB3B) // RTS
        default:
            return;
        }
    }
}

// $EB3D: A = volume, X = track: the target; the current volume follows at once unless the
// slide is on.
void snd_set_volume(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEB3D, 5) wr(c, TrackRecord::volume + c->x, c->a); SND_NEXT(0xEB40); // STA TrackRecord::volume,X
        SND_AT(0xEB40, 3) h6280_push(c, c->a); SND_NEXT(0xEB41); // PHA
        SND_AT(0xEB41, 5) lda(c, rd(c, TrackRecord::slide + c->x)); SND_NEXT(0xEB44); // LDA TrackRecord::slide,X
        SND_BRANCH(0xEB44, flag(c, h6280_flag_n), 0xEB4E, 0xEB46) // BMI sliding
        SND_AT(0xEB46, 5) wr(c, TrackRecord::volume_frac + c->x, 0); SND_NEXT(0xEB49); // STZ TrackRecord::volume_frac,X
        SND_AT(0xEB49, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEB4A); // PLA
        SND_AT(0xEB4A, 5) wr(c, TrackRecord::current_volume + c->x, c->a); SND_NEXT(0xEB4D); // STA TrackRecord::current_volume,X
        SND_RETURN(0xEB4D) // RTS
        SND_AT(0xEB4E, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEB4F); // PLA
        SND_RETURN(0xEB4F) // RTS
        default:
            return;
        }
    }
}

// $EB59 (snd_cmd_load_opn_voice): the voice record address; on the second chip's tracks the
// voice is loaded on channel track & 7 and the operator levels written again without the
// track volume. $EB7A (snd_cmd_set_tempo): the base tempo, reported (0x30), and the step.
void snd_cmd_load_opn_voice(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEB59, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEB5B); // LDA (snd_seq_ptr),Y
        SND_AT(0xEB5B, 4) zp_set(c, snd_voice_ptr, c->a); SND_NEXT(0xEB5D); // STA snd_voice_ptr
        SND_AT(0xEB5D, 2) c->y = inc8(c, c->y); SND_NEXT(0xEB5E); // INY
        SND_AT(0xEB5E, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEB60); // LDA (snd_seq_ptr),Y
        SND_AT(0xEB60, 4) zp_set(c, snd_voice_ptr + 1, c->a); SND_NEXT(0xEB62); // STA snd_voice_ptr+1
        SND_AT(0xEB62, 2) c->y = inc8(c, c->y); SND_NEXT(0xEB63); // INY
        SND_AT(0xEB63, 4) zp_set(c, snd_saved_y, c->y); SND_NEXT(0xEB65); // STY snd_saved_y
        SND_AT(0xEB65, 2) compare(c, c->x, 0x08); SND_NEXT(0xEB67); // CPX #$08
        SND_BRANCH(0xEB67, !flag(c, h6280_flag_c), 0xEB78, 0xEB69) // BCC done
        SND_AT(0xEB69, 2) lda(c, c->x); SND_NEXT(0xEB6A); // TXA
        SND_AT(0xEB6A, 2) and_a(c, 0x07); SND_NEXT(0xEB6C); // AND #$07
        SND_AT(0xEB6C, 4) zp_set(c, snd_voice_channel, c->a); SND_NEXT(0xEB6E); // STA snd_voice_channel
        SND_JSR(0xEB6E, 0xF557) // JSR $F557
        SND_AT(0xEB71, 4) ldy(c, zp(c, snd_saved_y)); SND_NEXT(0xEB73); // LDY snd_saved_y
        SND_AT(0xEB73, 4) zp_set(c, snd_temp_a, 0); SND_NEXT(0xEB75); // STZ snd_temp_a
        SND_JMP(0xEB75, 0xEABB) // JMP $EABB
        SND_RETURN(0xEB78) // RTS
        SND_AT(0xEB7A, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEB7C); // LDA (snd_seq_ptr),Y
        SND_AT(0xEB7C, 4) zp_set(c, snd_base_tempo, c->a); SND_NEXT(0xEB7E); // STA snd_base_tempo
        SND_AT(0xEB7E, 2) c->y = inc8(c, c->y); SND_NEXT(0xEB7F); // INY
        SND_AT(0xEB7F, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEB81); // LDA (snd_seq_ptr),Y
        SND_AT(0xEB81, 4) zp_set(c, snd_base_tempo + 1, c->a); SND_NEXT(0xEB83); // STA snd_base_tempo+1
        SND_AT(0xEB83, 2) c->y = inc8(c, c->y); SND_NEXT(0xEB84); // INY
        SND_AT(0xEB84, 2) lda(c, 0x30); SND_NEXT(0xEB86); // LDA #$30
        SND_AT(0xEB86, 3) h6280_push(c, c->x); SND_NEXT(0xEB87); // PHX
        SND_JSR(0xEB87, 0xFE1C) // JSR $FE1C
        SND_AT(0xEB8A, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xEB8B); // PLX
        SND_JMP(0xEB8B, 0xE2A8) // JMP $E2A8
        default:
            return;
        }
    }
}

// $EB8E (snd_cmd_jump): reading goes on at the operand address. $EB9D (snd_cmd_loop_start):
// the count and the point after it pushed. $EBC0 (snd_cmd_loop_end): the body again while
// the count lasts, else the entry popped. $EBE8 (snd_cmd_call) and $EC13 (snd_cmd_return).
void snd_cmd_jump(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEB8E, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEB90); // LDA (snd_seq_ptr),Y
        SND_AT(0xEB90, 2) ldx(c, c->a); SND_NEXT(0xEB91); // TAX
        SND_AT(0xEB91, 2) c->y = inc8(c, c->y); SND_NEXT(0xEB92); // INY
        SND_AT(0xEB92, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEB94); // LDA (snd_seq_ptr),Y
        SND_AT(0xEB94, 4) zp_set(c, snd_seq_ptr + 1, c->a); SND_NEXT(0xEB96); // STA snd_seq_ptr+1
        SND_AT(0xEB96, 4) zp_set(c, snd_seq_ptr, c->x); SND_NEXT(0xEB98); // STX snd_seq_ptr
        SND_AT(0xEB98, 2) ldy(c, 0x00); SND_NEXT(0xEB9A); // LDY #$00
        SND_AT(0xEB9A, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xEB9C); // LDX snd_current_track
        SND_RETURN(0xEB9C) // RTS
        SND_AT(0xEB9D, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEB9F); // LDA (snd_seq_ptr),Y
        SND_AT(0xEB9F, 2) c->y = inc8(c, c->y); SND_NEXT(0xEBA0); // INY
        SND_AT(0xEBA0, 3) h6280_push(c, c->a); SND_NEXT(0xEBA1); // PHA
        SND_JSR(0xEBA1, 0xE6FE) // JSR $E6FE
        SND_AT(0xEBA4, 5) ldy(c, rd(c, TrackRecord::stack_depth + c->x)); SND_NEXT(0xEBA7); // LDY TrackRecord::stack_depth,X
        SND_AT(0xEBA7, 2) lda(c, c->y); SND_NEXT(0xEBA8); // TYA
        SND_AT(0xEBA8, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEBA9); // CLC
        SND_AT(0xEBA9, 2) adc(c, 0x03); SND_NEXT(0xEBAB); // ADC #$03
        SND_AT(0xEBAB, 5) wr(c, TrackRecord::stack_depth + c->x, c->a); SND_NEXT(0xEBAE); // STA TrackRecord::stack_depth,X
        SND_AT(0xEBAE, 4) lda(c, zp(c, snd_seq_ptr + 1)); SND_NEXT(0xEBB0); // LDA snd_seq_ptr+1
        SND_AT(0xEBB0, 7) wr(c, indirect_y(c, snd_track_stack_ptr), c->a); SND_NEXT(0xEBB2); // STA (snd_track_stack_ptr),Y
        SND_AT(0xEBB2, 2) c->y = inc8(c, c->y); SND_NEXT(0xEBB3); // INY
        SND_AT(0xEBB3, 4) lda(c, zp(c, snd_seq_ptr)); SND_NEXT(0xEBB5); // LDA snd_seq_ptr
        SND_AT(0xEBB5, 7) wr(c, indirect_y(c, snd_track_stack_ptr), c->a); SND_NEXT(0xEBB7); // STA (snd_track_stack_ptr),Y
        SND_AT(0xEBB7, 2) c->y = inc8(c, c->y); SND_NEXT(0xEBB8); // INY
        SND_AT(0xEBB8, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEBB9); // PLA
        SND_AT(0xEBB9, 7) wr(c, indirect_y(c, snd_track_stack_ptr), c->a); SND_NEXT(0xEBBB); // STA (snd_track_stack_ptr),Y
        SND_AT(0xEBBB, 2) ldy(c, 0x00); SND_NEXT(0xEBBD); // LDY #$00
        SND_RETURN(0xEBBD) // RTS
        SND_AT(0xEBC0, 4) zp_set(c, snd_saved_y, c->y); SND_NEXT(0xEBC2); // STY snd_saved_y
        SND_AT(0xEBC2, 5) ldy(c, rd(c, TrackRecord::stack_depth + c->x)); SND_NEXT(0xEBC5); // LDY TrackRecord::stack_depth,X
        SND_AT(0xEBC5, 2) c->y = dec8(c, c->y); SND_NEXT(0xEBC6); // DEY
        SND_AT(0xEBC6, 7) lda(c, rd(c, indirect_y(c, snd_track_stack_ptr))); SND_NEXT(0xEBC8); // LDA (snd_track_stack_ptr),Y
        SND_AT(0xEBC8, 2) c->a = dec8(c, c->a); SND_NEXT(0xEBC9); // DEC A
        SND_BRANCH(0xEBC9, flag(c, h6280_flag_z), 0xEBDA, 0xEBCB) // BEQ popped
        SND_AT(0xEBCB, 7) wr(c, indirect_y(c, snd_track_stack_ptr), c->a); SND_NEXT(0xEBCD); // STA (snd_track_stack_ptr),Y
        SND_AT(0xEBCD, 2) c->y = dec8(c, c->y); SND_NEXT(0xEBCE); // DEY
        SND_AT(0xEBCE, 7) lda(c, rd(c, indirect_y(c, snd_track_stack_ptr))); SND_NEXT(0xEBD0); // LDA (snd_track_stack_ptr),Y
        SND_AT(0xEBD0, 4) zp_set(c, snd_seq_ptr, c->a); SND_NEXT(0xEBD2); // STA snd_seq_ptr
        SND_AT(0xEBD2, 2) c->y = dec8(c, c->y); SND_NEXT(0xEBD3); // DEY
        SND_AT(0xEBD3, 7) lda(c, rd(c, indirect_y(c, snd_track_stack_ptr))); SND_NEXT(0xEBD5); // LDA (snd_track_stack_ptr),Y
        SND_AT(0xEBD5, 4) zp_set(c, snd_seq_ptr + 1, c->a); SND_NEXT(0xEBD7); // STA snd_seq_ptr+1
        SND_AT(0xEBD7, 2) ldy(c, 0x00); SND_NEXT(0xEBD9); // LDY #$00
        SND_RETURN(0xEBD9) // RTS
        SND_AT(0xEBDA, 5) lda(c, rd(c, TrackRecord::stack_depth + c->x)); SND_NEXT(0xEBDD); // LDA TrackRecord::stack_depth,X
        SND_AT(0xEBDD, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xEBDE); // SEC
        SND_AT(0xEBDE, 2) sbc(c, 0x03); SND_NEXT(0xEBE0); // SBC #$03
        SND_AT(0xEBE0, 5) wr(c, TrackRecord::stack_depth + c->x, c->a); SND_NEXT(0xEBE3); // STA TrackRecord::stack_depth,X
        SND_AT(0xEBE3, 4) ldy(c, zp(c, snd_saved_y)); SND_NEXT(0xEBE5); // LDY snd_saved_y
        SND_RETURN(0xEBE5) // RTS
        SND_AT(0xEBE8, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEBEA); // LDA (snd_seq_ptr),Y
        SND_AT(0xEBEA, 3) h6280_push(c, c->a); SND_NEXT(0xEBEB); // PHA
        SND_AT(0xEBEB, 2) c->y = inc8(c, c->y); SND_NEXT(0xEBEC); // INY
        SND_AT(0xEBEC, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xEBEE); // LDA (snd_seq_ptr),Y
        SND_AT(0xEBEE, 3) h6280_push(c, c->a); SND_NEXT(0xEBEF); // PHA
        SND_AT(0xEBEF, 2) c->y = inc8(c, c->y); SND_NEXT(0xEBF0); // INY
        SND_JSR(0xEBF0, 0xE6FE) // JSR $E6FE
        SND_AT(0xEBF3, 5) ldy(c, rd(c, TrackRecord::stack_depth + c->x)); SND_NEXT(0xEBF6); // LDY TrackRecord::stack_depth,X
        SND_AT(0xEBF6, 2) lda(c, c->y); SND_NEXT(0xEBF7); // TYA
        SND_AT(0xEBF7, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xEBF8); // CLC
        SND_AT(0xEBF8, 2) adc(c, 0x02); SND_NEXT(0xEBFA); // ADC #$02
        SND_AT(0xEBFA, 5) wr(c, TrackRecord::stack_depth + c->x, c->a); SND_NEXT(0xEBFD); // STA TrackRecord::stack_depth,X
        SND_AT(0xEBFD, 4) lda(c, zp(c, snd_seq_ptr + 1)); SND_NEXT(0xEBFF); // LDA snd_seq_ptr+1
        SND_AT(0xEBFF, 7) wr(c, indirect_y(c, snd_track_stack_ptr), c->a); SND_NEXT(0xEC01); // STA (snd_track_stack_ptr),Y
        SND_AT(0xEC01, 2) c->y = inc8(c, c->y); SND_NEXT(0xEC02); // INY
        SND_AT(0xEC02, 4) lda(c, zp(c, snd_seq_ptr)); SND_NEXT(0xEC04); // LDA snd_seq_ptr
        SND_AT(0xEC04, 7) wr(c, indirect_y(c, snd_track_stack_ptr), c->a); SND_NEXT(0xEC06); // STA (snd_track_stack_ptr),Y
        SND_AT(0xEC06, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEC07); // PLA
        SND_AT(0xEC07, 4) zp_set(c, snd_seq_ptr + 1, c->a); SND_NEXT(0xEC09); // STA snd_seq_ptr+1
        SND_AT(0xEC09, 4) lda(c, h6280_pull(c)); SND_NEXT(0xEC0A); // PLA
        SND_AT(0xEC0A, 4) zp_set(c, snd_seq_ptr, c->a); SND_NEXT(0xEC0C); // STA snd_seq_ptr
        SND_AT(0xEC0C, 2) ldy(c, 0x00); SND_NEXT(0xEC0E); // LDY #$00
        SND_RETURN(0xEC0E) // RTS
        SND_AT(0xEC13, 5) ldy(c, rd(c, TrackRecord::stack_depth + c->x)); SND_NEXT(0xEC16); // LDY TrackRecord::stack_depth,X
        SND_AT(0xEC16, 2) c->y = dec8(c, c->y); SND_NEXT(0xEC17); // DEY
        SND_AT(0xEC17, 7) lda(c, rd(c, indirect_y(c, snd_track_stack_ptr))); SND_NEXT(0xEC19); // LDA (snd_track_stack_ptr),Y
        SND_AT(0xEC19, 4) zp_set(c, snd_seq_ptr, c->a); SND_NEXT(0xEC1B); // STA snd_seq_ptr
        SND_AT(0xEC1B, 2) c->y = dec8(c, c->y); SND_NEXT(0xEC1C); // DEY
        SND_AT(0xEC1C, 7) lda(c, rd(c, indirect_y(c, snd_track_stack_ptr))); SND_NEXT(0xEC1E); // LDA (snd_track_stack_ptr),Y
        SND_AT(0xEC1E, 4) zp_set(c, snd_seq_ptr + 1, c->a); SND_NEXT(0xEC20); // STA snd_seq_ptr+1
        SND_AT(0xEC20, 2) lda(c, c->y); SND_NEXT(0xEC21); // TYA
        SND_AT(0xEC21, 5) wr(c, TrackRecord::stack_depth + c->x, c->a); SND_NEXT(0xEC24); // STA TrackRecord::stack_depth,X
        SND_AT(0xEC24, 2) ldy(c, 0x00); SND_NEXT(0xEC26); // LDY #$00
        SND_RETURN(0xEC26) // RTS
        default:
            return;
        }
    }
}

// $EC29 (snd_key_off): X = track, kept. $EC51 (snd_key_on): returns with X = the current
// track; on FM channels with the LFO-sync flag the LFO is reset after the key on.
void snd_key_off(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xEC29, 2) compare(c, c->x, 0x08); SND_NEXT(0xEC2B); // CPX #$08
        SND_BRANCH(0xEC2B, flag(c, h6280_flag_c), 0xEC36, 0xEC2D) // BCS not_fm
        SND_AT(0xEC2D, 2) lda(c, 0x08); SND_NEXT(0xEC2F); // LDA #$08
        SND_JSR(0xEC2F, 0xF539) // JSR $F539
        SND_AT(0xEC32, 2) lda(c, c->x); SND_NEXT(0xEC33); // TXA
        SND_JMP(0xEC33, 0xF548) // JMP $F548
        SND_AT(0xEC36, 2) compare(c, c->x, 0x0B); SND_NEXT(0xEC38); // CPX #$0B
        SND_BRANCH(0xEC38, flag(c, h6280_flag_c), 0xEC45, 0xEC3A) // BCS tone
        SND_AT(0xEC3A, 2) lda(c, 0x28); SND_NEXT(0xEC3C); // LDA #$28
        SND_JSR(0xEC3C, 0xF537) // JSR $F537
        SND_AT(0xEC3F, 2) lda(c, c->x); SND_NEXT(0xEC40); // TXA
        SND_AT(0xEC40, 2) and_a(c, 0x03); SND_NEXT(0xEC42); // AND #$03
        SND_JMP(0xEC42, 0xF538) // JMP $F538
        SND_AT(0xEC45, 2) lda(c, c->x); SND_NEXT(0xEC46); // TXA
        SND_AT(0xEC46, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xEC47); // SEC
        SND_AT(0xEC47, 2) sbc(c, 0x03); SND_NEXT(0xEC49); // SBC #$03
        SND_JSR(0xEC49, 0xF537) // JSR $F537
        SND_AT(0xEC4C, 2) lda(c, 0x00); SND_NEXT(0xEC4E); // LDA #$00
        SND_JMP(0xEC4E, 0xF538) // JMP $F538
        SND_AT(0xEC51, 2) compare(c, c->x, 0x08); SND_NEXT(0xEC53); // CPX #$08
        SND_BRANCH(0xEC53, flag(c, h6280_flag_c), 0xEC79, 0xEC55) // BCS on_not_fm
        SND_AT(0xEC55, 2) lda(c, 0x08); SND_NEXT(0xEC57); // LDA #$08
        SND_JSR(0xEC57, 0xF539) // JSR $F539
        SND_AT(0xEC5A, 5) lda(c, rd(c, fm_key_mask + c->x)); SND_NEXT(0xEC5D); // LDA fm_key_mask,X
        SND_AT(0xEC5D, 2) c->a = asl(c, c->a); SND_NEXT(0xEC5E); // ASL A
        SND_AT(0xEC5E, 2) c->a = asl(c, c->a); SND_NEXT(0xEC5F); // ASL A
        SND_AT(0xEC5F, 2) c->a = asl(c, c->a); SND_NEXT(0xEC60); // ASL A
        SND_AT(0xEC60, 4) ora(c, zp(c, snd_current_track)); SND_NEXT(0xEC62); // ORA snd_current_track
        SND_JSR(0xEC62, 0xF548) // JSR $F548
        SND_AT(0xEC65, 5) lda(c, rd(c, fm_lfo_sens + c->x)); SND_NEXT(0xEC68); // LDA fm_lfo_sens,X
        SND_BRANCH(0xEC68, !flag(c, h6280_flag_n), 0xEC95, 0xEC6A) // BPL on_done
        SND_AT(0xEC6A, 2) lda(c, 0x01); SND_NEXT(0xEC6C); // LDA #$01
        SND_JSR(0xEC6C, 0xF539) // JSR $F539
        SND_AT(0xEC6F, 2) lda(c, 0x02); SND_NEXT(0xEC71); // LDA #$02
        SND_JSR(0xEC71, 0xF548) // JSR $F548
        SND_AT(0xEC74, 2) lda(c, 0x00); SND_NEXT(0xEC76); // LDA #$00
        SND_JMP(0xEC76, 0xF548) // JMP $F548
        SND_AT(0xEC79, 2) compare(c, c->x, 0x0B); SND_NEXT(0xEC7B); // CPX #$0B
        SND_BRANCH(0xEC7B, flag(c, h6280_flag_c), 0xEC90, 0xEC7D) // BCS on_tone
        SND_AT(0xEC7D, 2) lda(c, 0x28); SND_NEXT(0xEC7F); // LDA #$28
        SND_JSR(0xEC7F, 0xF537) // JSR $F537
        SND_AT(0xEC82, 5) lda(c, rd(c, opn_key_mask + c->x)); SND_NEXT(0xEC85); // LDA opn_key_mask,X
        SND_AT(0xEC85, 2) c->a = asl(c, c->a); SND_NEXT(0xEC86); // ASL A
        SND_AT(0xEC86, 2) c->a = asl(c, c->a); SND_NEXT(0xEC87); // ASL A
        SND_AT(0xEC87, 2) c->a = asl(c, c->a); SND_NEXT(0xEC88); // ASL A
        SND_AT(0xEC88, 2) c->a = asl(c, c->a); SND_NEXT(0xEC89); // ASL A
        SND_AT(0xEC89, 4) ora(c, zp(c, snd_current_track)); SND_NEXT(0xEC8B); // ORA snd_current_track
        SND_AT(0xEC8B, 2) and_a(c, 0xF3); SND_NEXT(0xEC8D); // AND #$F3
        SND_JMP(0xEC8D, 0xF538) // JMP $F538
        SND_JSR(0xEC90, 0xEAFD) // JSR $EAFD
        SND_AT(0xEC93, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xEC95); // LDX snd_current_track
        SND_RETURN(0xEC95) // RTS
        default:
            return;
        }
    }
}
