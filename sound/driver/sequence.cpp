// One step of a track's sequence: the step routines load the track's read pointer and loop
// stack, run the byte interpreter of the track's kind and store the advanced pointer. Ticked
// tracks read note lengths, notes and commands up to the next note; timed tracks read waits,
// notes and commands up to the next wait or note. After a ticked step the note is keyed on
// (unless it is a rest) and its duration and gate counts are loaded.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/sequence.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $E68C (snd_step_ticked_track): X = track. $E6B2 (snd_interpret_ticked): the byte loop;
// after a command it reads on at $E6B4, the chord flag kept. $E6FE (snd_advance_sequence):
// the read pointer moves on by Y.
void snd_step_ticked_track(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE68C, 5) lda(c, rd(c, TrackRecord::seq_ptr_lo + c->x)); SND_NEXT(0xE68F); // LDA TrackRecord::seq_ptr_lo,X
        SND_AT(0xE68F, 4) zp_set(c, snd_seq_ptr, c->a); SND_NEXT(0xE691); // STA snd_seq_ptr
        SND_AT(0xE691, 5) lda(c, rd(c, TrackRecord::seq_ptr_hi + c->x)); SND_NEXT(0xE694); // LDA TrackRecord::seq_ptr_hi,X
        SND_AT(0xE694, 4) zp_set(c, snd_seq_ptr + 1, c->a); SND_NEXT(0xE696); // STA snd_seq_ptr+1
        SND_AT(0xE696, 5) lda(c, rd(c, snd_stack_table_lo + c->x)); SND_NEXT(0xE699); // LDA snd_stack_table_lo,X
        SND_AT(0xE699, 4) zp_set(c, snd_track_stack_ptr, c->a); SND_NEXT(0xE69B); // STA snd_track_stack_ptr
        SND_AT(0xE69B, 5) lda(c, rd(c, snd_stack_table_hi + c->x)); SND_NEXT(0xE69E); // LDA snd_stack_table_hi,X
        SND_AT(0xE69E, 4) zp_set(c, snd_track_stack_ptr + 1, c->a); SND_NEXT(0xE6A0); // STA snd_track_stack_ptr+1
        SND_AT(0xE6A0, 2) ldy(c, 0x00); SND_NEXT(0xE6A2); // LDY #$00
        SND_BSR(0xE6A2, 0xE6B2) // BSR interpret
        SND_JSR(0xE6A4, 0xE6FE) // JSR $E6FE
        SND_AT(0xE6A7, 4) lda(c, zp(c, snd_seq_ptr)); SND_NEXT(0xE6A9); // LDA snd_seq_ptr
        SND_AT(0xE6A9, 5) wr(c, TrackRecord::seq_ptr_lo + c->x, c->a); SND_NEXT(0xE6AC); // STA TrackRecord::seq_ptr_lo,X
        SND_AT(0xE6AC, 4) lda(c, zp(c, snd_seq_ptr + 1)); SND_NEXT(0xE6AE); // LDA snd_seq_ptr+1
        SND_AT(0xE6AE, 5) wr(c, TrackRecord::seq_ptr_hi + c->x, c->a); SND_NEXT(0xE6B1); // STA TrackRecord::seq_ptr_hi,X
        SND_RETURN(0xE6B1) // RTS
        SND_AT(0xE6B2, 4) zp_set(c, snd_chord_flag, 0); SND_NEXT(0xE6B4); // STZ snd_chord_flag
        SND_AT(0xE6B4, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE6B6); // LDA (snd_seq_ptr),Y
        SND_AT(0xE6B6, 2) c->y = inc8(c, c->y); SND_NEXT(0xE6B7); // INY
        SND_AT(0xE6B7, 2) compare(c, c->a, 0x70); SND_NEXT(0xE6B9); // CMP #$70
        SND_BRANCH(0xE6B9, flag(c, h6280_flag_c), 0xE6D2, 0xE6BB) // BCS not_length
        SND_AT(0xE6BB, 5) wr(c, TrackRecord::note_length + c->x, c->a); SND_NEXT(0xE6BE); // STA TrackRecord::note_length,X: a note length and the gate it gives
        SND_AT(0xE6BE, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xE6C0); // STA snd_temp_a
        SND_AT(0xE6C0, 5) lda(c, rd(c, TrackRecord::gate_ratio + c->x)); SND_NEXT(0xE6C3); // LDA TrackRecord::gate_ratio,X
        SND_AT(0xE6C3, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xE6C5); // STA snd_temp_b
        SND_JSR(0xE6C5, 0xE834) // JSR $E834
        SND_AT(0xE6C8, 2) compare(c, c->a, 0x00); SND_NEXT(0xE6CA); // CMP #$00
        SND_BRANCH(0xE6CA, !flag(c, h6280_flag_z), 0xE6CD, 0xE6CC) // BNE gate
        SND_AT(0xE6CC, 2) c->a = inc8(c, c->a); SND_NEXT(0xE6CD); // INC A
        SND_AT(0xE6CD, 5) wr(c, TrackRecord::gate_length + c->x, c->a); SND_NEXT(0xE6D0); // STA TrackRecord::gate_length,X
        SND_BRA(0xE6D0, 0xE6B2) // BRA interpret
        SND_AT(0xE6D2, 2) compare(c, c->a, 0x90); SND_NEXT(0xE6D4); // CMP #$90
        SND_BRANCH(0xE6D4, !flag(c, h6280_flag_c), 0xE6E1, 0xE6D6) // BCC note_70
        SND_AT(0xE6D6, 2) compare(c, c->a, 0xE0); SND_NEXT(0xE6D8); // CMP #$E0
        SND_BRANCH(0xE6D8, flag(c, h6280_flag_c), 0xE6E5, 0xE6DA) // BCS note_e0
        SND_AT(0xE6DA, 2) sbc(c, 0x8F); SND_NEXT(0xE6DC); // SBC #$8F: C clear: the command index, byte - 0x90
        SND_JSR(0xE6DC, 0xE97A) // JSR $E97A
        SND_BRA(0xE6DF, 0xE6B4) // BRA read
        SND_AT(0xE6E1, 2) sbc(c, 0x6F); SND_NEXT(0xE6E3); // SBC #$6F: C clear: byte - 0x70
        SND_BRA(0xE6E3, 0xE6E7) // BRA note
        SND_AT(0xE6E5, 2) sbc(c, 0xC0); SND_NEXT(0xE6E7); // SBC #$C0
        SND_AT(0xE6E7, 2) compare(c, c->x, 0x0E); SND_NEXT(0xE6E9); // CPX #$0E
        SND_BRANCH(0xE6E9, flag(c, h6280_flag_c), 0xE6F0, 0xE6EB) // BCS sample
        SND_AT(0xE6EB, 2) and_a(c, 0x0F); SND_NEXT(0xE6ED); // AND #$0F
        SND_AT(0xE6ED, 4) SND_NEXT(0xE70B); // JMP $E70B
        SND_JSR(0xE6F0, 0xE7FB) // JSR $E7FB: tracks 14-15: an ADPCM sample
        SND_AT(0xE6F3, 4) lda(c, zp(c, snd_chord_flag)); SND_NEXT(0xE6F5); // LDA snd_chord_flag
        SND_BRANCH(0xE6F5, !flag(c, h6280_flag_z), 0xE6B2, 0xE6F7) // BNE interpret
        SND_AT(0xE6F7, 4) SND_NEXT(0xE70B); // JMP $E70B: A = 0: the step ends with note 0
        SND_AT(0xE6FE, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE6FF); // CLC
        SND_AT(0xE6FF, 2) lda(c, c->y); SND_NEXT(0xE700); // TYA
        SND_AT(0xE700, 4) adc(c, zp(c, snd_seq_ptr)); SND_NEXT(0xE702); // ADC snd_seq_ptr
        SND_AT(0xE702, 4) zp_set(c, snd_seq_ptr, c->a); SND_NEXT(0xE704); // STA snd_seq_ptr
        SND_AT(0xE704, 4) lda(c, zp(c, snd_seq_ptr + 1)); SND_NEXT(0xE706); // LDA snd_seq_ptr+1
        SND_AT(0xE706, 2) adc(c, 0x00); SND_NEXT(0xE708); // ADC #$00
        SND_AT(0xE708, 4) zp_set(c, snd_seq_ptr + 1, c->a); SND_NEXT(0xE70A); // STA snd_seq_ptr+1
        SND_RETURN(0xE70A) // RTS
        default:
            return;
        }
    }
}

// $E70B (snd_set_note): A = note index, X = track; note = index + 12 x octave, then on into
// $E71F (snd_update_pitch): with the glide off the current pitch becomes the target, then on
// into $E734 (snd_write_pitch): the pitch registers of the track's voice. X and Y kept.
void snd_set_note(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE70B, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xE70D); // STA snd_temp_a
        SND_AT(0xE70D, 5) lda(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xE710); // LDA TrackRecord::octave,X
        SND_AT(0xE710, 2) c->a = asl(c, c->a); SND_NEXT(0xE711); // ASL A
        SND_AT(0xE711, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE712); // CLC
        SND_AT(0xE712, 5) adc(c, rd(c, TrackRecord::octave + c->x)); SND_NEXT(0xE715); // ADC TrackRecord::octave,X
        SND_AT(0xE715, 2) c->a = asl(c, c->a); SND_NEXT(0xE716); // ASL A
        SND_AT(0xE716, 2) c->a = asl(c, c->a); SND_NEXT(0xE717); // ASL A
        SND_AT(0xE717, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE718); // CLC
        SND_AT(0xE718, 4) adc(c, zp(c, snd_temp_a)); SND_NEXT(0xE71A); // ADC snd_temp_a
        SND_AT(0xE71A, 5) wr(c, TrackRecord::note + c->x, c->a); SND_NEXT(0xE71D); // STA TrackRecord::note,X
        SND_BRA(0xE71D, 0xE71F) // BRA update
        SND_AT(0xE71F, 5) lda(c, rd(c, TrackRecord::glide + c->x)); SND_NEXT(0xE722); // LDA TrackRecord::glide,X
        SND_BRANCH(0xE722, flag(c, h6280_flag_n), 0xE734, 0xE724) // BMI write
        SND_AT(0xE724, 5) lda(c, rd(c, TrackRecord::detune_fine + c->x)); SND_NEXT(0xE727); // LDA TrackRecord::detune_fine,X
        SND_AT(0xE727, 5) wr(c, TrackRecord::pitch_frac + c->x, c->a); SND_NEXT(0xE72A); // STA TrackRecord::pitch_frac,X
        SND_AT(0xE72A, 5) lda(c, rd(c, TrackRecord::note + c->x)); SND_NEXT(0xE72D); // LDA TrackRecord::note,X
        SND_AT(0xE72D, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE72E); // CLC
        SND_AT(0xE72E, 5) adc(c, rd(c, TrackRecord::detune_coarse + c->x)); SND_NEXT(0xE731); // ADC TrackRecord::detune_coarse,X
        SND_AT(0xE731, 5) wr(c, TrackRecord::pitch_note + c->x, c->a); SND_NEXT(0xE734); // STA TrackRecord::pitch_note,X
        SND_AT(0xE734, 3) h6280_push(c, c->y); SND_NEXT(0xE735); // PHY
        SND_AT(0xE735, 2) compare(c, c->x, 0x08); SND_NEXT(0xE737); // CPX #$08
        SND_BRANCH(0xE737, flag(c, h6280_flag_c), 0xE769, 0xE739) // BCS not_fm
        // FM channel X: key code and key fraction.
        SND_AT(0xE739, 5) lda(c, rd(c, TrackRecord::pitch_note + c->x)); SND_NEXT(0xE73C); // LDA TrackRecord::pitch_note,X
        SND_JSR(0xE73C, 0xE820) // JSR $E820
        SND_AT(0xE73F, 3) h6280_push(c, c->x); SND_NEXT(0xE740); // PHX
        SND_AT(0xE740, 2) ldx(c, c->a); SND_NEXT(0xE741); // TAX
        SND_AT(0xE741, 2) lda(c, c->y); SND_NEXT(0xE742); // TYA
        SND_AT(0xE742, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE743); // CLC
        SND_AT(0xE743, 5) adc(c, rd(c, snd_fm_octave_adjust_table + c->x)); SND_NEXT(0xE746); // ADC snd_fm_octave_adjust_table,X
        SND_AT(0xE746, 2) c->a = asl(c, c->a); SND_NEXT(0xE747); // ASL A
        SND_AT(0xE747, 2) c->a = asl(c, c->a); SND_NEXT(0xE748); // ASL A
        SND_AT(0xE748, 2) c->a = asl(c, c->a); SND_NEXT(0xE749); // ASL A
        SND_AT(0xE749, 2) c->a = asl(c, c->a); SND_NEXT(0xE74A); // ASL A
        SND_AT(0xE74A, 5) ora(c, rd(c, snd_fm_note_code_table + c->x)); SND_NEXT(0xE74D); // ORA snd_fm_note_code_table,X
        SND_AT(0xE74D, 4) zp_set(c, snd_work_lo, c->a); SND_NEXT(0xE74F); // STA snd_work_lo
        SND_AT(0xE74F, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xE750); // PLX
        SND_AT(0xE750, 2) lda(c, c->x); SND_NEXT(0xE751); // TXA
        SND_AT(0xE751, 2) ora(c, 0x28); SND_NEXT(0xE753); // ORA #$28
        SND_JSR(0xE753, 0xF539) // JSR $F539
        SND_AT(0xE756, 4) lda(c, zp(c, snd_work_lo)); SND_NEXT(0xE758); // LDA snd_work_lo
        SND_JSR(0xE758, 0xF548) // JSR $F548
        SND_AT(0xE75B, 2) lda(c, c->x); SND_NEXT(0xE75C); // TXA
        SND_AT(0xE75C, 2) ora(c, 0x30); SND_NEXT(0xE75E); // ORA #$30
        SND_JSR(0xE75E, 0xF539) // JSR $F539
        SND_AT(0xE761, 5) lda(c, rd(c, TrackRecord::pitch_frac + c->x)); SND_NEXT(0xE764); // LDA TrackRecord::pitch_frac,X
        SND_JSR(0xE764, 0xF548) // JSR $F548
        SND_AT(0xE767, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xE768); // PLY
        SND_RETURN(0xE768) // RTS
        SND_AT(0xE769, 2) compare(c, c->x, 0x0B); SND_NEXT(0xE76B); // CPX #$0B
        SND_BRANCH(0xE76B, flag(c, h6280_flag_c), 0xE7B8, 0xE76D) // BCS tone
        // Second-chip FM channel X - 8: block and F-number.
        SND_AT(0xE76D, 5) lda(c, rd(c, TrackRecord::pitch_note + c->x)); SND_NEXT(0xE770); // LDA TrackRecord::pitch_note,X
        SND_JSR(0xE770, 0xE820) // JSR $E820
        SND_AT(0xE773, 4) zp_set(c, snd_work_octave, c->y); SND_NEXT(0xE775); // STY snd_work_octave
        SND_AT(0xE775, 2) ldy(c, c->a); SND_NEXT(0xE776); // TAY
        SND_AT(0xE776, 5) lda(c, rd(c, TrackRecord::detune_fine + c->x)); SND_NEXT(0xE779); // LDA TrackRecord::detune_fine,X
        SND_AT(0xE779, 4) zp_set(c, snd_temp_b, c->a); SND_NEXT(0xE77B); // STA snd_temp_b
        SND_AT(0xE77B, 5) lda(c, rd(c, snd_opn_fnum_slope_table + c->y)); SND_NEXT(0xE77E); // LDA snd_opn_fnum_slope_table,Y
        SND_AT(0xE77E, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xE780); // STA snd_temp_a
        SND_JSR(0xE780, 0xE834) // JSR $E834
        SND_AT(0xE783, 4) zp_set(c, snd_work_lo, c->a); SND_NEXT(0xE785); // STA snd_work_lo
        SND_AT(0xE785, 2) lda(c, c->y); SND_NEXT(0xE786); // TYA
        SND_AT(0xE786, 2) c->a = asl(c, c->a); SND_NEXT(0xE787); // ASL A
        SND_AT(0xE787, 2) ldy(c, c->a); SND_NEXT(0xE788); // TAY
        SND_AT(0xE788, 5) lda(c, rd(c, snd_opn_fnum_table + c->y)); SND_NEXT(0xE78B); // LDA snd_opn_fnum_table,Y
        SND_AT(0xE78B, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE78C); // CLC
        SND_AT(0xE78C, 4) adc(c, zp(c, snd_work_lo)); SND_NEXT(0xE78E); // ADC snd_work_lo
        SND_AT(0xE78E, 4) zp_set(c, snd_work_lo, c->a); SND_NEXT(0xE790); // STA snd_work_lo
        SND_AT(0xE790, 5) lda(c, rd(c, snd_opn_fnum_table + 1 + c->y)); SND_NEXT(0xE793); // LDA snd_opn_fnum_table+1,Y
        SND_AT(0xE793, 2) adc(c, 0x00); SND_NEXT(0xE795); // ADC #$00
        SND_AT(0xE795, 4) zp_set(c, snd_work_hi, c->a); SND_NEXT(0xE797); // STA snd_work_hi
        SND_AT(0xE797, 4) lda(c, zp(c, snd_work_octave)); SND_NEXT(0xE799); // LDA snd_work_octave
        SND_AT(0xE799, 2) c->a = asl(c, c->a); SND_NEXT(0xE79A); // ASL A
        SND_AT(0xE79A, 2) c->a = asl(c, c->a); SND_NEXT(0xE79B); // ASL A
        SND_AT(0xE79B, 2) c->a = asl(c, c->a); SND_NEXT(0xE79C); // ASL A
        SND_AT(0xE79C, 4) ora(c, zp(c, snd_work_hi)); SND_NEXT(0xE79E); // ORA snd_work_hi
        SND_AT(0xE79E, 4) zp_set(c, snd_work_hi, c->a); SND_NEXT(0xE7A0); // STA snd_work_hi
        SND_AT(0xE7A0, 2) lda(c, c->x); SND_NEXT(0xE7A1); // TXA
        SND_AT(0xE7A1, 2) eor(c, 0xAC); SND_NEXT(0xE7A3); // EOR #$AC: 0xA4 + X - 8 for X = 8-10
        SND_JSR(0xE7A3, 0xF537) // JSR $F537
        SND_AT(0xE7A6, 4) lda(c, zp(c, snd_work_hi)); SND_NEXT(0xE7A8); // LDA snd_work_hi
        SND_JSR(0xE7A8, 0xF538) // JSR $F538
        SND_AT(0xE7AB, 2) lda(c, c->x); SND_NEXT(0xE7AC); // TXA
        SND_AT(0xE7AC, 2) eor(c, 0xA8); SND_NEXT(0xE7AE); // EOR #$A8: 0xA0 + X - 8
        SND_JSR(0xE7AE, 0xF537) // JSR $F537
        SND_AT(0xE7B1, 4) lda(c, zp(c, snd_work_lo)); SND_NEXT(0xE7B3); // LDA snd_work_lo
        SND_JSR(0xE7B3, 0xF538) // JSR $F538
        SND_AT(0xE7B6, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xE7B7); // PLY
        SND_RETURN(0xE7B7) // RTS
        SND_AT(0xE7B8, 2) compare(c, c->x, 0x0E); SND_NEXT(0xE7BA); // CPX #$0E
        SND_BRANCH(0xE7BA, flag(c, h6280_flag_c), 0xE7F9, 0xE7BC) // BCS done
        // Tone channel X - 11: the period of octave 1, halved for each octave above.
        SND_AT(0xE7BC, 5) lda(c, rd(c, TrackRecord::pitch_note + c->x)); SND_NEXT(0xE7BF); // LDA TrackRecord::pitch_note,X
        SND_JSR(0xE7BF, 0xE820) // JSR $E820
        SND_AT(0xE7C2, 2) c->a = asl(c, c->a); SND_NEXT(0xE7C3); // ASL A
        SND_AT(0xE7C3, 3) h6280_push(c, c->x); SND_NEXT(0xE7C4); // PHX
        SND_AT(0xE7C4, 2) ldx(c, c->a); SND_NEXT(0xE7C5); // TAX
        SND_AT(0xE7C5, 5) lda(c, rd(c, snd_ssg_period_table + c->x)); SND_NEXT(0xE7C8); // LDA snd_ssg_period_table,X
        SND_AT(0xE7C8, 4) zp_set(c, snd_work_lo, c->a); SND_NEXT(0xE7CA); // STA snd_work_lo
        SND_AT(0xE7CA, 5) lda(c, rd(c, snd_ssg_period_table + 1 + c->x)); SND_NEXT(0xE7CD); // LDA snd_ssg_period_table+1,X
        SND_AT(0xE7CD, 4) zp_set(c, snd_work_hi, c->a); SND_NEXT(0xE7CF); // STA snd_work_hi
        SND_AT(0xE7CF, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xE7D0); // PLX
        SND_AT(0xE7D0, 2) c->y = dec8(c, c->y); SND_NEXT(0xE7D1); // DEY
        SND_BRANCH(0xE7D1, flag(c, h6280_flag_z), 0xE7DF, 0xE7D3) // BEQ period: octave 1: the table value
        SND_BRANCH(0xE7D3, flag(c, h6280_flag_n), 0xE7DB, 0xE7D5) // BMI silent: octave 0: period 0
        SND_AT(0xE7D5, 6) zp_set(c, snd_work_hi, lsr(c, zp(c, snd_work_hi))); SND_NEXT(0xE7D7); // LSR snd_work_hi
        SND_AT(0xE7D7, 6) zp_set(c, snd_work_lo, ror(c, zp(c, snd_work_lo))); SND_NEXT(0xE7D9); // ROR snd_work_lo
        SND_BRA(0xE7D9, 0xE7D0) // BRA halve
        SND_AT(0xE7DB, 4) zp_set(c, snd_work_lo, 0); SND_NEXT(0xE7DD); // STZ snd_work_lo
        SND_AT(0xE7DD, 4) zp_set(c, snd_work_hi, 0); SND_NEXT(0xE7DF); // STZ snd_work_hi
        SND_AT(0xE7DF, 2) lda(c, c->x); SND_NEXT(0xE7E0); // TXA
        SND_AT(0xE7E0, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xE7E1); // SEC
        SND_AT(0xE7E1, 2) sbc(c, 0x0B); SND_NEXT(0xE7E3); // SBC #$0B
        SND_AT(0xE7E3, 2) c->a = asl(c, c->a); SND_NEXT(0xE7E4); // ASL A
        SND_AT(0xE7E4, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xE7E6); // STA snd_temp_a
        SND_JSR(0xE7E6, 0xF537) // JSR $F537
        SND_AT(0xE7E9, 4) lda(c, zp(c, snd_work_lo)); SND_NEXT(0xE7EB); // LDA snd_work_lo
        SND_JSR(0xE7EB, 0xF538) // JSR $F538
        SND_AT(0xE7EE, 4) lda(c, zp(c, snd_temp_a)); SND_NEXT(0xE7F0); // LDA snd_temp_a
        SND_AT(0xE7F0, 2) c->a = inc8(c, c->a); SND_NEXT(0xE7F1); // INC A
        SND_JSR(0xE7F1, 0xF537) // JSR $F537
        SND_AT(0xE7F4, 4) lda(c, zp(c, snd_work_hi)); SND_NEXT(0xE7F6); // LDA snd_work_hi
        SND_JSR(0xE7F6, 0xF538) // JSR $F538
        SND_AT(0xE7F9, 4) ldy(c, h6280_pull(c)); SND_NEXT(0xE7FA); // PLY
        SND_RETURN(0xE7FA) // RTS
        default:
            return;
        }
    }
}

// $E820: A = value; Y = value div 12, A = value mod 12.
void snd_split_octave(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE820, 2) ldy(c, 0x00); SND_NEXT(0xE822); // LDY #$00
        SND_AT(0xE822, 2) compare(c, c->a, 0x0C); SND_NEXT(0xE824); // CMP #$0C
        SND_BRANCH(0xE824, !flag(c, h6280_flag_c), 0xE82B, 0xE826) // BCC done
        SND_AT(0xE826, 2) sbc(c, 0x0C); SND_NEXT(0xE828); // SBC #$0C
        SND_AT(0xE828, 2) c->y = inc8(c, c->y); SND_NEXT(0xE829); // INY
        SND_BRA(0xE829, 0xE822) // BRA loop
        SND_RETURN(0xE82B) // RTS
        default:
            return;
        }
    }
}

// $E865 (snd_glide_pitch): X = track; the current pitch one glide step toward the target,
// ending exactly on it, and written; nothing when it is there. $E8BF (snd_compare_pitch):
// the target (zp $13 fraction, $14 note) minus the current pitch as flags.
void snd_glide_pitch(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE865, 5) lda(c, rd(c, TrackRecord::note + c->x)); SND_NEXT(0xE868); // LDA TrackRecord::note,X
        SND_AT(0xE868, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE869); // CLC
        SND_AT(0xE869, 5) adc(c, rd(c, TrackRecord::detune_coarse + c->x)); SND_NEXT(0xE86C); // ADC TrackRecord::detune_coarse,X
        SND_AT(0xE86C, 4) zp_set(c, snd_work_hi, c->a); SND_NEXT(0xE86E); // STA snd_work_hi
        SND_AT(0xE86E, 5) lda(c, rd(c, TrackRecord::detune_fine + c->x)); SND_NEXT(0xE871); // LDA TrackRecord::detune_fine,X
        SND_AT(0xE871, 4) zp_set(c, snd_work_lo, c->a); SND_NEXT(0xE873); // STA snd_work_lo
        SND_AT(0xE873, 5) lda(c, rd(c, TrackRecord::glide + c->x)); SND_NEXT(0xE876); // LDA TrackRecord::glide,X
        SND_AT(0xE876, 2) and_a(c, 0x7F); SND_NEXT(0xE878); // AND #$7F
        SND_AT(0xE878, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xE87A); // STA snd_temp_a
        SND_JSR(0xE87A, 0xE8BF) // JSR $E8BF
        SND_BRANCH(0xE87D, !flag(c, h6280_flag_z), 0xE880, 0xE87F) // BNE move
        SND_RETURN(0xE87F) // RTS
        SND_BRANCH(0xE880, !flag(c, h6280_flag_c), 0xE8A5, 0xE882) // BCC down
        SND_AT(0xE882, 5) lda(c, rd(c, TrackRecord::pitch_frac + c->x)); SND_NEXT(0xE885); // LDA TrackRecord::pitch_frac,X
        SND_AT(0xE885, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE886); // CLC
        SND_AT(0xE886, 4) adc(c, zp(c, snd_temp_a)); SND_NEXT(0xE888); // ADC snd_temp_a
        SND_AT(0xE888, 5) wr(c, TrackRecord::pitch_frac + c->x, c->a); SND_NEXT(0xE88B); // STA TrackRecord::pitch_frac,X
        SND_AT(0xE88B, 5) lda(c, rd(c, TrackRecord::pitch_note + c->x)); SND_NEXT(0xE88E); // LDA TrackRecord::pitch_note,X
        SND_AT(0xE88E, 2) adc(c, 0x00); SND_NEXT(0xE890); // ADC #$00
        SND_AT(0xE890, 5) wr(c, TrackRecord::pitch_note + c->x, c->a); SND_NEXT(0xE893); // STA TrackRecord::pitch_note,X
        SND_JSR(0xE893, 0xE8BF) // JSR $E8BF
        SND_BRANCH(0xE896, flag(c, h6280_flag_c), 0xE8A2, 0xE898) // BCS write: not past the target
        SND_AT(0xE898, 4) lda(c, zp(c, snd_work_lo)); SND_NEXT(0xE89A); // LDA snd_work_lo
        SND_AT(0xE89A, 5) wr(c, TrackRecord::pitch_frac + c->x, c->a); SND_NEXT(0xE89D); // STA TrackRecord::pitch_frac,X
        SND_AT(0xE89D, 4) lda(c, zp(c, snd_work_hi)); SND_NEXT(0xE89F); // LDA snd_work_hi
        SND_AT(0xE89F, 5) wr(c, TrackRecord::pitch_note + c->x, c->a); SND_NEXT(0xE8A2); // STA TrackRecord::pitch_note,X
        SND_JMP(0xE8A2, 0xE734) // JMP $E734
        SND_AT(0xE8A5, 5) lda(c, rd(c, TrackRecord::pitch_frac + c->x)); SND_NEXT(0xE8A8); // LDA TrackRecord::pitch_frac,X
        SND_AT(0xE8A8, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xE8A9); // SEC
        SND_AT(0xE8A9, 4) sbc(c, zp(c, snd_temp_a)); SND_NEXT(0xE8AB); // SBC snd_temp_a
        SND_AT(0xE8AB, 5) wr(c, TrackRecord::pitch_frac + c->x, c->a); SND_NEXT(0xE8AE); // STA TrackRecord::pitch_frac,X
        SND_AT(0xE8AE, 5) lda(c, rd(c, TrackRecord::pitch_note + c->x)); SND_NEXT(0xE8B1); // LDA TrackRecord::pitch_note,X
        SND_AT(0xE8B1, 2) sbc(c, 0x00); SND_NEXT(0xE8B3); // SBC #$00
        SND_AT(0xE8B3, 5) wr(c, TrackRecord::pitch_note + c->x, c->a); SND_NEXT(0xE8B6); // STA TrackRecord::pitch_note,X
        SND_JSR(0xE8B6, 0xE8BF) // JSR $E8BF
        SND_BRANCH(0xE8B9, !flag(c, h6280_flag_c), 0xE8A2, 0xE8BB) // BCC write: still above the target
        SND_BRA(0xE8BB, 0xE898) // BRA on_target
        SND_AT(0xE8BF, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xE8C0); // SEC
        SND_AT(0xE8C0, 4) lda(c, zp(c, snd_work_lo)); SND_NEXT(0xE8C2); // LDA snd_work_lo
        SND_AT(0xE8C2, 5) sbc(c, rd(c, TrackRecord::pitch_frac + c->x)); SND_NEXT(0xE8C5); // SBC TrackRecord::pitch_frac,X
        SND_AT(0xE8C5, 4) zp_set(c, snd_work_ext, c->a); SND_NEXT(0xE8C7); // STA snd_work_ext
        SND_AT(0xE8C7, 4) lda(c, zp(c, snd_work_hi)); SND_NEXT(0xE8C9); // LDA snd_work_hi
        SND_AT(0xE8C9, 5) sbc(c, rd(c, TrackRecord::pitch_note + c->x)); SND_NEXT(0xE8CC); // SBC TrackRecord::pitch_note,X
        SND_AT(0xE8CC, 4) ora(c, zp(c, snd_work_ext)); SND_NEXT(0xE8CE); // ORA snd_work_ext: Z of the whole difference, C kept
        SND_RETURN(0xE8CE) // RTS
        default:
            return;
        }
    }
}

// $E8CF: X = track; the current volume one slide step toward the target volume, stopping
// on it, then the volume rewritten.
void snd_slide_volume(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE8CF, 5) lda(c, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xE8D2); // LDA TrackRecord::volume,X
        SND_AT(0xE8D2, 5) compare(c, c->a, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xE8D5); // CMP TrackRecord::current_volume,X
        SND_BRANCH(0xE8D5, !flag(c, h6280_flag_z), 0xE8D8, 0xE8D7) // BNE slide
        SND_RETURN(0xE8D7) // RTS
        SND_AT(0xE8D8, 5) lda(c, rd(c, TrackRecord::slide + c->x)); SND_NEXT(0xE8DB); // LDA TrackRecord::slide,X: C: the target is above
        SND_AT(0xE8DB, 2) and_a(c, 0x7F); SND_NEXT(0xE8DD); // AND #$7F
        SND_AT(0xE8DD, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xE8DF); // STA snd_temp_a
        SND_BRANCH(0xE8DF, !flag(c, h6280_flag_c), 0xE8F7, 0xE8E1) // BCC below
        SND_AT(0xE8E1, 2) set_flag(c, h6280_flag_c, false); SND_NEXT(0xE8E2); // CLC
        SND_AT(0xE8E2, 5) adc(c, rd(c, TrackRecord::volume_frac + c->x)); SND_NEXT(0xE8E5); // ADC TrackRecord::volume_frac,X
        SND_AT(0xE8E5, 5) wr(c, TrackRecord::volume_frac + c->x, c->a); SND_NEXT(0xE8E8); // STA TrackRecord::volume_frac,X
        SND_AT(0xE8E8, 5) lda(c, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xE8EB); // LDA TrackRecord::current_volume,X
        SND_AT(0xE8EB, 2) adc(c, 0x00); SND_NEXT(0xE8ED); // ADC #$00
        SND_AT(0xE8ED, 5) compare(c, c->a, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xE8F0); // CMP TrackRecord::volume,X
        SND_BRANCH(0xE8F0, !flag(c, h6280_flag_c), 0xE90D, 0xE8F2) // BCC store
        SND_AT(0xE8F2, 5) lda(c, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xE8F5); // LDA TrackRecord::volume,X
        SND_BRA(0xE8F5, 0xE90D) // BRA store
        SND_AT(0xE8F7, 5) lda(c, rd(c, TrackRecord::volume_frac + c->x)); SND_NEXT(0xE8FA); // LDA TrackRecord::volume_frac,X
        SND_AT(0xE8FA, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xE8FB); // SEC
        SND_AT(0xE8FB, 4) sbc(c, zp(c, snd_temp_a)); SND_NEXT(0xE8FD); // SBC snd_temp_a
        SND_AT(0xE8FD, 5) wr(c, TrackRecord::volume_frac + c->x, c->a); SND_NEXT(0xE900); // STA TrackRecord::volume_frac,X
        SND_AT(0xE900, 5) lda(c, rd(c, TrackRecord::current_volume + c->x)); SND_NEXT(0xE903); // LDA TrackRecord::current_volume,X
        SND_AT(0xE903, 2) sbc(c, 0x00); SND_NEXT(0xE905); // SBC #$00
        SND_AT(0xE905, 5) compare(c, c->a, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xE908); // CMP TrackRecord::volume,X
        SND_BRANCH(0xE908, flag(c, h6280_flag_c), 0xE90D, 0xE90A) // BCS store
        SND_AT(0xE90A, 5) lda(c, rd(c, TrackRecord::volume + c->x)); SND_NEXT(0xE90D); // LDA TrackRecord::volume,X
        SND_AT(0xE90D, 5) wr(c, TrackRecord::current_volume + c->x, c->a); SND_NEXT(0xE910); // STA TrackRecord::current_volume,X
        SND_JMP(0xE910, 0xEA62) // JMP $EA62
        default:
            return;
        }
    }
}

// $E91C: X = track, after a ticked step: key on and the note-on report unless the step was
// a rest; the duration and gate counts of the new note.
void snd_start_note(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE91C, 5) lda(c, rd(c, TrackRecord::flags + c->x)); SND_NEXT(0xE91F); // LDA TrackRecord::flags,X
        SND_AT(0xE91F, 2) and_a(c, 0x10); SND_NEXT(0xE921); // AND #$10
        SND_BRANCH(0xE921, !flag(c, h6280_flag_z), 0xE929, 0xE923) // BNE counts
        SND_JSR(0xE923, 0xEC51) // JSR $EC51
        SND_JSR(0xE926, 0xFD47) // JSR $FD47
        SND_AT(0xE929, 5) lda(c, rd(c, TrackRecord::note_length + c->x)); SND_NEXT(0xE92C); // LDA TrackRecord::note_length,X
        SND_AT(0xE92C, 5) wr(c, TrackRecord::duration + c->x, c->a); SND_NEXT(0xE92F); // STA TrackRecord::duration,X
        SND_AT(0xE92F, 5) lda(c, rd(c, TrackRecord::gate_length + c->x)); SND_NEXT(0xE932); // LDA TrackRecord::gate_length,X
        SND_AT(0xE932, 5) wr(c, TrackRecord::gate_count + c->x, c->a); SND_NEXT(0xE935); // STA TrackRecord::gate_count,X
        SND_RETURN(0xE935) // RTS
        default:
            return;
        }
    }
}

// $E936 (snd_step_timed_track): X = track. $E95D: the command path of $E963
// (snd_interpret_timed), the byte loop of timed tracks.
void snd_step_timed_track(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE936, 5) lda(c, rd(c, TrackRecord::seq_ptr_lo + c->x)); SND_NEXT(0xE939); // LDA TrackRecord::seq_ptr_lo,X
        SND_AT(0xE939, 4) zp_set(c, snd_seq_ptr, c->a); SND_NEXT(0xE93B); // STA snd_seq_ptr
        SND_AT(0xE93B, 5) lda(c, rd(c, TrackRecord::seq_ptr_hi + c->x)); SND_NEXT(0xE93E); // LDA TrackRecord::seq_ptr_hi,X
        SND_AT(0xE93E, 4) zp_set(c, snd_seq_ptr + 1, c->a); SND_NEXT(0xE940); // STA snd_seq_ptr+1
        SND_AT(0xE940, 5) lda(c, rd(c, snd_stack_table_lo + c->x)); SND_NEXT(0xE943); // LDA snd_stack_table_lo,X
        SND_AT(0xE943, 4) zp_set(c, snd_track_stack_ptr, c->a); SND_NEXT(0xE945); // STA snd_track_stack_ptr
        SND_AT(0xE945, 5) lda(c, rd(c, snd_stack_table_hi + c->x)); SND_NEXT(0xE948); // LDA snd_stack_table_hi,X
        SND_AT(0xE948, 4) zp_set(c, snd_track_stack_ptr + 1, c->a); SND_NEXT(0xE94A); // STA snd_track_stack_ptr+1
        SND_AT(0xE94A, 2) ldy(c, 0x00); SND_NEXT(0xE94C); // LDY #$00
        SND_JSR(0xE94C, 0xE963) // JSR interpret
        SND_JSR(0xE94F, 0xE6FE) // JSR $E6FE
        SND_AT(0xE952, 4) lda(c, zp(c, snd_seq_ptr)); SND_NEXT(0xE954); // LDA snd_seq_ptr
        SND_AT(0xE954, 5) wr(c, TrackRecord::seq_ptr_lo + c->x, c->a); SND_NEXT(0xE957); // STA TrackRecord::seq_ptr_lo,X
        SND_AT(0xE957, 4) lda(c, zp(c, snd_seq_ptr + 1)); SND_NEXT(0xE959); // LDA snd_seq_ptr+1
        SND_AT(0xE959, 5) wr(c, TrackRecord::seq_ptr_hi + c->x, c->a); SND_NEXT(0xE95C); // STA TrackRecord::seq_ptr_hi,X
        SND_RETURN(0xE95C) // RTS
        SND_AT(0xE95D, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xE95E); // SEC
        SND_AT(0xE95E, 2) sbc(c, 0x90); SND_NEXT(0xE960); // SBC #$90
        SND_JSR(0xE960, 0xE97A) // JSR $E97A: returns to the byte loop
        SND_AT(0xE963, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE965); // LDA (snd_seq_ptr),Y
        SND_AT(0xE965, 2) c->y = inc8(c, c->y); SND_NEXT(0xE966); // INY
        SND_AT(0xE966, 2) compare(c, c->a, 0x80); SND_NEXT(0xE968); // CMP #$80
        SND_BRANCH(0xE968, flag(c, h6280_flag_c), 0xE971, 0xE96A) // BCS not_wait
        SND_AT(0xE96A, 5) wr(c, TrackRecord::duration + c->x, c->a); SND_NEXT(0xE96D); // STA TrackRecord::duration,X: a wait of byte x 256
        SND_AT(0xE96D, 5) wr(c, TrackRecord::note_length + c->x, 0); SND_NEXT(0xE970); // STZ TrackRecord::note_length,X
        SND_RETURN(0xE970) // RTS
        SND_AT(0xE971, 2) compare(c, c->a, 0x90); SND_NEXT(0xE973); // CMP #$90
        SND_BRANCH(0xE973, flag(c, h6280_flag_c), 0xE95D, 0xE975) // BCS command
        SND_AT(0xE975, 2) sbc(c, 0x7F); SND_NEXT(0xE977); // SBC #$7F: C clear: note byte - 0x80
        SND_JMP(0xE977, 0xE70B) // JMP $E70B
        default:
            return;
        }
    }
}
