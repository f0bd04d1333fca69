// The sound start: the oldest queued request is taken once per sequencer pass. Request 0x00
// restarts the driver, 0x7C-0x7F are the tone-test requests of the second chip, every other
// number up to the highest sound starts that sound: its header decides which tracks it takes,
// the override bitmap whether it may replace the sounds that hold them, and the highest free
// slot becomes its own. The same stretch holds the override rule and the stop of a replaced
// sound's tracks.
// Written by sound/driver/asm/blockgen.py from sound/driver/asm/start.s; edit that listing.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"
#include "sound/driver/memory.h"

using namespace snd;

// $E306: takes at most one request from the FIFO.
void snd_start_next_request(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE306, 3) h6280_push(c, c->p | h6280_flag_b); SND_NEXT(0xE307); // PHP: the oldest entry and the count in one step
        SND_AT(0xE307, 2) c->p |= h6280_flag_i; SND_NEXT(0xE308); // SEI
        SND_AT(0xE308, 4) lda(c, zp(c, snd_request_count)); SND_NEXT(0xE30A); // LDA snd_request_count
        SND_BRANCH(0xE30A, !flag(c, h6280_flag_z), 0xE30E, 0xE30C) // BNE take
        SND_AT(0xE30C, 4) plp(c); SND_NEXT(0xE30D); // PLP
        SND_RETURN(0xE30D) // RTS
        SND_AT(0xE30E, 2) set_flag(c, h6280_flag_c, true); SND_NEXT(0xE30F); // SEC
        SND_AT(0xE30F, 4) lda(c, zp(c, snd_request_write)); SND_NEXT(0xE311); // LDA snd_request_write
        SND_AT(0xE311, 4) sbc(c, zp(c, snd_request_count)); SND_NEXT(0xE313); // SBC snd_request_count
        SND_AT(0xE313, 2) and_a(c, 0x0F); SND_NEXT(0xE315); // AND #$0F
        SND_AT(0xE315, 2) ldx(c, c->a); SND_NEXT(0xE316); // TAX
        SND_AT(0xE316, 6) zp_set(c, snd_request_count, dec8(c, zp(c, snd_request_count))); SND_NEXT(0xE318); // DEC snd_request_count
        SND_AT(0xE318, 4) plp(c); SND_NEXT(0xE319); // PLP
        SND_AT(0xE319, 5) lda(c, rd(c, snd_request_fifo + c->x)); SND_NEXT(0xE31C); // LDA snd_request_fifo,X
        SND_BRANCH(0xE31C, !flag(c, h6280_flag_z), 0xE321, 0xE31E) // BNE not_restart
        SND_JMP(0xE31E, 0xE000) // JMP $E000: request 0x00: the driver starts again
        SND_AT(0xE321, 2) compare(c, c->a, 0x7C); SND_NEXT(0xE323); // CMP #$7C
        SND_BRANCH(0xE323, !flag(c, h6280_flag_c), 0xE328, 0xE325) // BCC a_sound
        SND_JMP(0xE325, 0xE4E9) // JMP $E4E9: the tone-test requests
        SND_AT(0xE328, 5) compare(c, c->a, rd(c, snd_sound_table)); SND_NEXT(0xE32B); // CMP snd_sound_table: above the highest sound: dropped
        SND_BRANCH(0xE32B, flag(c, h6280_flag_z), 0xE330, 0xE32D) // BEQ known
        SND_BRANCH(0xE32D, !flag(c, h6280_flag_c), 0xE330, 0xE32F) // BCC known
        SND_RETURN(0xE32F) // RTS
        SND_AT(0xE330, 4) zp_set(c, snd_temp_a, c->a); SND_NEXT(0xE332); // STA snd_temp_a
        SND_AT(0xE332, 2) c->a = asl(c, c->a); SND_NEXT(0xE333); // ASL A
        SND_AT(0xE333, 2) ldy(c, c->a); SND_NEXT(0xE334); // TAY
        SND_AT(0xE334, 5) lda(c, rd(c, snd_sound_headers + c->y)); SND_NEXT(0xE337); // LDA snd_sound_headers,Y
        SND_AT(0xE337, 4) zp_set(c, snd_seq_ptr, c->a); SND_NEXT(0xE339); // STA snd_seq_ptr
        SND_AT(0xE339, 5) lda(c, rd(c, snd_sound_headers + 1 + c->y)); SND_NEXT(0xE33C); // LDA snd_sound_headers+1,Y
        SND_AT(0xE33C, 4) zp_set(c, snd_seq_ptr + 1, c->a); SND_NEXT(0xE33E); // STA snd_seq_ptr+1
        SND_AT(0xE33E, 2) ldy(c, 0x00); SND_NEXT(0xE340); // LDY #$00
        SND_AT(0xE340, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE342); // LDA (snd_seq_ptr),Y
        SND_AT(0xE342, 4) zp_set(c, snd_sound_header, c->a); SND_NEXT(0xE344); // STA snd_sound_header
        SND_AT(0xE344, 2) c->y = inc8(c, c->y); SND_NEXT(0xE345); // INY
        SND_AT(0xE345, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE347); // LDA (snd_seq_ptr),Y
        SND_AT(0xE347, 4) zp_set(c, snd_sound_header + 1, c->a); SND_NEXT(0xE349); // STA snd_sound_header+1
        SND_AT(0xE349, 2) c->y = inc8(c, c->y); SND_NEXT(0xE34A); // INY
        SND_AT(0xE34A, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE34C); // LDA (snd_seq_ptr),Y
        SND_AT(0xE34C, 4) zp_set(c, snd_sound_header + 2, c->a); SND_NEXT(0xE34E); // STA snd_sound_header+2
        SND_AT(0xE34E, 2) c->y = inc8(c, c->y); SND_NEXT(0xE34F); // INY
        SND_AT(0xE34F, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE351); // LDA (snd_seq_ptr),Y
        SND_AT(0xE351, 4) zp_set(c, snd_override_ptr, c->a); SND_NEXT(0xE353); // STA snd_override_ptr
        SND_AT(0xE353, 2) c->y = inc8(c, c->y); SND_NEXT(0xE354); // INY
        SND_AT(0xE354, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE356); // LDA (snd_seq_ptr),Y
        SND_AT(0xE356, 4) zp_set(c, snd_override_ptr + 1, c->a); SND_NEXT(0xE358); // STA snd_override_ptr+1
        // Slots that hold one of the new sound's tracks must allow the replacement.
        SND_AT(0xE358, 2) ldx(c, 0x0F); SND_NEXT(0xE35A); // LDX #$0F
        SND_AT(0xE35A, 5) lda(c, rd(c, SoundSlot::sound + c->x)); SND_NEXT(0xE35D); // LDA SoundSlot::sound,X
        SND_BRANCH(0xE35D, flag(c, h6280_flag_z), 0xE37C, 0xE35F) // BEQ scan_next
        SND_AT(0xE35F, 5) lda(c, rd(c, SoundSlot::track_mask_lo + c->x)); SND_NEXT(0xE362); // LDA SoundSlot::track_mask_lo,X
        SND_AT(0xE362, 4) and_a(c, zp(c, snd_sound_header)); SND_NEXT(0xE364); // AND snd_sound_header
        SND_BRANCH(0xE364, !flag(c, h6280_flag_z), 0xE36D, 0xE366) // BNE conflict
        SND_AT(0xE366, 5) lda(c, rd(c, SoundSlot::track_mask_hi + c->x)); SND_NEXT(0xE369); // LDA SoundSlot::track_mask_hi,X
        SND_AT(0xE369, 4) and_a(c, zp(c, snd_sound_header + 1)); SND_NEXT(0xE36B); // AND snd_sound_header+1
        SND_BRANCH(0xE36B, flag(c, h6280_flag_z), 0xE37C, 0xE36D) // BEQ scan_next
        SND_JSR(0xE36D, 0xE495) // JSR $E495
        SND_AT(0xE370, 2) compare(c, c->a, 0x00); SND_NEXT(0xE372); // CMP #$00
        SND_BRANCH(0xE372, flag(c, h6280_flag_z), 0xE3A3, 0xE374) // BEQ unmark: refused: nothing is stopped
        SND_AT(0xE374, 5) lda(c, rd(c, SoundSlot::sound + c->x)); SND_NEXT(0xE377); // LDA SoundSlot::sound,X
        SND_AT(0xE377, 2) ora(c, 0x80); SND_NEXT(0xE379); // ORA #$80
        SND_AT(0xE379, 5) wr(c, SoundSlot::sound + c->x, c->a); SND_NEXT(0xE37C); // STA SoundSlot::sound,X
        SND_AT(0xE37C, 2) c->x = dec8(c, c->x); SND_NEXT(0xE37D); // DEX
        SND_BRANCH(0xE37D, !flag(c, h6280_flag_n), 0xE35A, 0xE37F) // BPL scan
        // The marked sounds are stopped, all of their tracks.
        SND_AT(0xE37F, 2) ldx(c, 0x0F); SND_NEXT(0xE381); // LDX #$0F
        SND_AT(0xE381, 5) lda(c, rd(c, SoundSlot::sound + c->x)); SND_NEXT(0xE384); // LDA SoundSlot::sound,X
        SND_BRANCH(0xE384, !flag(c, h6280_flag_n), 0xE396, 0xE386) // BPL replace_next
        SND_AT(0xE386, 5) wr(c, SoundSlot::sound + c->x, 0); SND_NEXT(0xE389); // STZ SoundSlot::sound,X
        SND_AT(0xE389, 5) lda(c, rd(c, SoundSlot::track_mask_lo + c->x)); SND_NEXT(0xE38C); // LDA SoundSlot::track_mask_lo,X
        SND_AT(0xE38C, 4) zp_set(c, snd_stop_masks, c->a); SND_NEXT(0xE38E); // STA snd_stop_masks
        SND_AT(0xE38E, 5) lda(c, rd(c, SoundSlot::track_mask_hi + c->x)); SND_NEXT(0xE391); // LDA SoundSlot::track_mask_hi,X
        SND_AT(0xE391, 4) zp_set(c, snd_stop_masks + 1, c->a); SND_NEXT(0xE393); // STA snd_stop_masks+1
        SND_JSR(0xE393, 0xE4B6) // JSR $E4B6
        SND_AT(0xE396, 2) c->x = dec8(c, c->x); SND_NEXT(0xE397); // DEX
        SND_BRANCH(0xE397, !flag(c, h6280_flag_n), 0xE381, 0xE399) // BPL replace
        // The free slot with the highest number.
        SND_AT(0xE399, 2) ldx(c, 0x0F); SND_NEXT(0xE39B); // LDX #$0F
        SND_AT(0xE39B, 5) lda(c, rd(c, SoundSlot::sound + c->x)); SND_NEXT(0xE39E); // LDA SoundSlot::sound,X
        SND_BRANCH(0xE39E, flag(c, h6280_flag_z), 0xE3B1, 0xE3A0) // BEQ claimed
        SND_AT(0xE3A0, 2) c->x = dec8(c, c->x); SND_NEXT(0xE3A1); // DEX
        SND_BRANCH(0xE3A1, !flag(c, h6280_flag_n), 0xE39B, 0xE3A3) // BPL claim
        SND_AT(0xE3A3, 2) ldx(c, 0x0F); SND_NEXT(0xE3A5); // LDX #$0F
        SND_AT(0xE3A5, 5) lda(c, rd(c, SoundSlot::sound + c->x)); SND_NEXT(0xE3A8); // LDA SoundSlot::sound,X
        SND_AT(0xE3A8, 2) and_a(c, 0x7F); SND_NEXT(0xE3AA); // AND #$7F
        SND_AT(0xE3AA, 5) wr(c, SoundSlot::sound + c->x, c->a); SND_NEXT(0xE3AD); // STA SoundSlot::sound,X
        SND_AT(0xE3AD, 2) c->x = dec8(c, c->x); SND_NEXT(0xE3AE); // DEX
        SND_BRANCH(0xE3AE, !flag(c, h6280_flag_n), 0xE3A5, 0xE3B0) // BPL unmark_next
        SND_RETURN(0xE3B0) // RTS
        SND_AT(0xE3B1, 4) zp_set(c, snd_temp_b, c->x); SND_NEXT(0xE3B3); // STX snd_temp_b
        SND_AT(0xE3B3, 4) lda(c, zp(c, snd_sound_header + 2)); SND_NEXT(0xE3B5); // LDA snd_sound_header+2
        SND_BRANCH(0xE3B5, flag(c, h6280_flag_z), 0xE3BA, 0xE3B7) // BEQ not_music
        SND_JSR(0xE3B7, 0xFE64) // JSR $FE64: music: every FM operator turned down first
        SND_AT(0xE3BA, 4) lda(c, zp(c, snd_temp_a)); SND_NEXT(0xE3BC); // LDA snd_temp_a
        SND_AT(0xE3BC, 5) wr(c, SoundSlot::sound + c->x, c->a); SND_NEXT(0xE3BF); // STA SoundSlot::sound,X
        SND_AT(0xE3BF, 4) lda(c, zp(c, snd_sound_header)); SND_NEXT(0xE3C1); // LDA snd_sound_header
        SND_AT(0xE3C1, 5) wr(c, SoundSlot::track_mask_lo + c->x, c->a); SND_NEXT(0xE3C4); // STA SoundSlot::track_mask_lo,X
        SND_AT(0xE3C4, 4) lda(c, zp(c, snd_sound_header + 1)); SND_NEXT(0xE3C6); // LDA snd_sound_header+1
        SND_AT(0xE3C6, 2) and_a(c, 0xFE); SND_NEXT(0xE3C8); // AND #$FE
        SND_AT(0xE3C8, 5) wr(c, SoundSlot::track_mask_hi + c->x, c->a); SND_NEXT(0xE3CB); // STA SoundSlot::track_mask_hi,X
        // The tracks, in ascending order; the header entries follow in the same order.
        SND_AT(0xE3CB, 4) zp_set(c, snd_temp_c, 0); SND_NEXT(0xE3CD); // STZ snd_temp_c
        SND_AT(0xE3CD, 2) ldy(c, 0x05); SND_NEXT(0xE3CF); // LDY #$05
        SND_AT(0xE3CF, 2) ldx(c, 0x00); SND_NEXT(0xE3D1); // LDX #$00
        SND_AT(0xE3D1, 3) h6280_push(c, c->x); SND_NEXT(0xE3D2); // PHX
        SND_AT(0xE3D2, 2) lda(c, c->x); SND_NEXT(0xE3D3); // TXA
        SND_AT(0xE3D3, 2) and_a(c, 0x07); SND_NEXT(0xE3D5); // AND #$07
        SND_AT(0xE3D5, 2) ldx(c, c->a); SND_NEXT(0xE3D6); // TAX
        SND_AT(0xE3D6, 5) lda(c, rd(c, snd_bit_table + c->x)); SND_NEXT(0xE3D9); // LDA snd_bit_table,X
        SND_AT(0xE3D9, 4) ldx(c, h6280_pull(c)); SND_NEXT(0xE3DA); // PLX
        SND_AT(0xE3DA, 2) compare(c, c->x, 0x08); SND_NEXT(0xE3DC); // CPX #$08
        SND_BRANCH(0xE3DC, flag(c, h6280_flag_c), 0xE3E2, 0xE3DE) // BCS high_mask
        SND_AT(0xE3DE, 4) and_a(c, zp(c, snd_sound_header)); SND_NEXT(0xE3E0); // AND snd_sound_header
        SND_BRA(0xE3E0, 0xE3E4) // BRA owned
        SND_AT(0xE3E2, 4) and_a(c, zp(c, snd_sound_header + 1)); SND_NEXT(0xE3E4); // AND snd_sound_header+1
        SND_BRANCH(0xE3E4, flag(c, h6280_flag_z), 0xE432, 0xE3E6) // BEQ track_next
        SND_AT(0xE3E6, 6) zp_set(c, snd_temp_c, inc8(c, zp(c, snd_temp_c))); SND_NEXT(0xE3E8); // INC snd_temp_c
        SND_AT(0xE3E8, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE3EA); // LDA (snd_seq_ptr),Y
        SND_AT(0xE3EA, 5) wr(c, TrackRecord::seq_ptr_lo + c->x, c->a); SND_NEXT(0xE3ED); // STA TrackRecord::seq_ptr_lo,X
        SND_AT(0xE3ED, 2) c->y = inc8(c, c->y); SND_NEXT(0xE3EE); // INY
        SND_AT(0xE3EE, 7) lda(c, rd(c, indirect_y(c, snd_seq_ptr))); SND_NEXT(0xE3F0); // LDA (snd_seq_ptr),Y
        SND_AT(0xE3F0, 5) wr(c, TrackRecord::seq_ptr_hi + c->x, c->a); SND_NEXT(0xE3F3); // STA TrackRecord::seq_ptr_hi,X
        SND_AT(0xE3F3, 2) c->y = inc8(c, c->y); SND_NEXT(0xE3F4); // INY
        SND_AT(0xE3F4, 2) lda(c, 0x01); SND_NEXT(0xE3F6); // LDA #$01: timed: a first wait of 1
        SND_AT(0xE3F6, 5) wr(c, TrackRecord::note_length + c->x, c->a); SND_NEXT(0xE3F9); // STA TrackRecord::note_length,X
        SND_AT(0xE3F9, 5) wr(c, TrackRecord::duration + c->x, 0); SND_NEXT(0xE3FC); // STZ TrackRecord::duration,X
        SND_AT(0xE3FC, 2) lda(c, 0x81); SND_NEXT(0xE3FE); // LDA #$81
        SND_AT(0xE3FE, 5) wr(c, TrackRecord::flags + c->x, c->a); SND_NEXT(0xE401); // STA TrackRecord::flags,X
        SND_AT(0xE401, 5) wr(c, TrackRecord::stack_depth + c->x, 0); SND_NEXT(0xE404); // STZ TrackRecord::stack_depth,X
        SND_AT(0xE404, 2) lda(c, 0x04); SND_NEXT(0xE406); // LDA #$04
        SND_AT(0xE406, 5) wr(c, TrackRecord::octave + c->x, c->a); SND_NEXT(0xE409); // STA TrackRecord::octave,X
        SND_AT(0xE409, 4) lda(c, zp(c, snd_temp_b)); SND_NEXT(0xE40B); // LDA snd_temp_b
        SND_AT(0xE40B, 5) wr(c, TrackRecord::slot + c->x, c->a); SND_NEXT(0xE40E); // STA TrackRecord::slot,X
        SND_AT(0xE40E, 4) lda(c, zp(c, snd_sound_header + 2)); SND_NEXT(0xE410); // LDA snd_sound_header+2
        SND_AT(0xE410, 2) c->a = lsr(c, c->a); SND_NEXT(0xE411); // LSR A
        SND_BRANCH(0xE411, !flag(c, h6280_flag_c), 0xE432, 0xE413) // BCC track_next
        SND_AT(0xE413, 2) lda(c, 0x18); SND_NEXT(0xE415); // LDA #$18: ticked: length 24, one tick to the first step
        SND_AT(0xE415, 5) wr(c, TrackRecord::note_length + c->x, c->a); SND_NEXT(0xE418); // STA TrackRecord::note_length,X
        SND_AT(0xE418, 2) lda(c, 0x01); SND_NEXT(0xE41A); // LDA #$01
        SND_AT(0xE41A, 5) wr(c, TrackRecord::duration + c->x, c->a); SND_NEXT(0xE41D); // STA TrackRecord::duration,X
        SND_AT(0xE41D, 5) wr(c, TrackRecord::flags + c->x, c->a); SND_NEXT(0xE420); // STA TrackRecord::flags,X
        SND_AT(0xE420, 5) wr(c, TrackRecord::gate_count + c->x, c->a); SND_NEXT(0xE423); // STA TrackRecord::gate_count,X
        SND_AT(0xE423, 2) lda(c, 0xC8); SND_NEXT(0xE425); // LDA #$C8
        SND_AT(0xE425, 5) wr(c, TrackRecord::gate_ratio + c->x, c->a); SND_NEXT(0xE428); // STA TrackRecord::gate_ratio,X
        SND_AT(0xE428, 5) wr(c, TrackRecord::report_value + c->x, 0); SND_NEXT(0xE42B); // STZ TrackRecord::report_value,X
        SND_AT(0xE42B, 2) compare(c, c->x, 0x0E); SND_NEXT(0xE42D); // CPX #$0E
        SND_BRANCH(0xE42D, !flag(c, h6280_flag_c), 0xE432, 0xE42F) // BCC track_next
        SND_AT(0xE42F, 5) wr(c, TrackRecord::sample_offset + c->x, 0); SND_NEXT(0xE432); // STZ TrackRecord::sample_offset,X
        SND_AT(0xE432, 2) c->x = inc8(c, c->x); SND_NEXT(0xE433); // INX
        SND_AT(0xE433, 2) compare(c, c->x, 0x10); SND_NEXT(0xE435); // CPX #$10
        SND_BRANCH(0xE435, !flag(c, h6280_flag_z), 0xE3D1, 0xE437) // BNE track
        SND_AT(0xE437, 4) ldx(c, zp(c, snd_temp_b)); SND_NEXT(0xE439); // LDX snd_temp_b
        SND_AT(0xE439, 4) lda(c, zp(c, snd_temp_c)); SND_NEXT(0xE43B); // LDA snd_temp_c
        SND_AT(0xE43B, 5) wr(c, SoundSlot::live_tracks + c->x, c->a); SND_NEXT(0xE43E); // STA SoundSlot::live_tracks,X
        SND_AT(0xE43E, 4) lda(c, zp(c, snd_sound_header + 2)); SND_NEXT(0xE440); // LDA snd_sound_header+2
        SND_BRANCH(0xE440, flag(c, h6280_flag_z), 0xE484, 0xE442) // BEQ started
        // A music start: signature, beats and measures from the start, the header's table.
        SND_AT(0xE442, 2) lda(c, 0x44); SND_NEXT(0xE444); // LDA #$44
        SND_AT(0xE444, 4) zp_set(c, snd_time_signature, c->a); SND_NEXT(0xE446); // STA snd_time_signature
        SND_AT(0xE446, 4) zp_set(c, snd_play_interrupts, 0); SND_NEXT(0xE448); // STZ snd_play_interrupts
        SND_AT(0xE448, 4) zp_set(c, snd_play_tenths, 0); SND_NEXT(0xE44A); // STZ snd_play_tenths
        SND_AT(0xE44A, 4) zp_set(c, snd_play_seconds, 0); SND_NEXT(0xE44C); // STZ snd_play_seconds
        SND_AT(0xE44C, 4) zp_set(c, snd_play_minutes, 0); SND_NEXT(0xE44E); // STZ snd_play_minutes
        SND_AT(0xE44E, 4) zp_set(c, snd_beat_tick, 0); SND_NEXT(0xE450); // STZ snd_beat_tick
        SND_AT(0xE450, 2) lda(c, 0x01); SND_NEXT(0xE452); // LDA #$01
        SND_AT(0xE452, 4) zp_set(c, snd_beat, c->a); SND_NEXT(0xE454); // STA snd_beat
        SND_AT(0xE454, 4) zp_set(c, snd_measure, c->a); SND_NEXT(0xE456); // STA snd_measure
        SND_AT(0xE456, 4) zp_set(c, snd_measure + 1, 0); SND_NEXT(0xE458); // STZ snd_measure+1
        SND_AT(0xE458, 2) lda(c, c->y); SND_NEXT(0xE459); // TYA
        SND_JSR(0xE459, 0xFE83) // JSR $FE83
        SND_AT(0xE45C, 2) lda(c, 0x20); SND_NEXT(0xE45E); // LDA #$20
        SND_JSR(0xE45E, 0xFE1C) // JSR $FE1C
        SND_AT(0xE461, 2) lda(c, 0x30); SND_NEXT(0xE463); // LDA #$30
        SND_JSR(0xE463, 0xFE1C) // JSR $FE1C
        SND_AT(0xE466, 2) lda(c, 0x40); SND_NEXT(0xE468); // LDA #$40
        SND_JSR(0xE468, 0xFE1C) // JSR $FE1C
        SND_AT(0xE46B, 2) lda(c, 0x50); SND_NEXT(0xE46D); // LDA #$50
        SND_JSR(0xE46D, 0xFE1C) // JSR $FE1C
        SND_AT(0xE470, 2) lda(c, 0x51); SND_NEXT(0xE472); // LDA #$51
        SND_JSR(0xE472, 0xFE1C) // JSR $FE1C
        SND_AT(0xE475, 2) lda(c, 0x60); SND_NEXT(0xE477); // LDA #$60
        SND_JSR(0xE477, 0xFE1C) // JSR $FE1C
        SND_AT(0xE47A, 2) lda(c, 0x61); SND_NEXT(0xE47C); // LDA #$61
        SND_JSR(0xE47C, 0xFE1C) // JSR $FE1C
        SND_AT(0xE47F, 2) lda(c, 0x70); SND_NEXT(0xE481); // LDA #$70
        SND_JSR(0xE481, 0xFE1C) // JSR $FE1C
        SND_AT(0xE484, 2) lda(c, 0x01); SND_NEXT(0xE486); // LDA #$01
        SND_AT(0xE486, 4) zp_set(c, snd_sound_started, c->a); SND_NEXT(0xE488); // STA snd_sound_started
        SND_RETURN(0xE488) // RTS
        default:
            return;
        }
    }
}

// $E495: X = a slot playing sound p; A non-zero when the new sound's bitmap allows
// replacing p (bit p - 1). X and Y kept.
void snd_may_override(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE495, 4) zp_set(c, snd_current_track, c->x); SND_NEXT(0xE497); // STX snd_current_track
        SND_AT(0xE497, 4) zp_set(c, snd_saved_y, c->y); SND_NEXT(0xE499); // STY snd_saved_y
        SND_AT(0xE499, 5) lda(c, rd(c, SoundSlot::sound + c->x)); SND_NEXT(0xE49C); // LDA SoundSlot::sound,X
        SND_AT(0xE49C, 2) c->a = dec8(c, c->a); SND_NEXT(0xE49D); // DEC A
        SND_AT(0xE49D, 3) h6280_push(c, c->a); SND_NEXT(0xE49E); // PHA
        SND_AT(0xE49E, 2) and_a(c, 0x07); SND_NEXT(0xE4A0); // AND #$07
        SND_AT(0xE4A0, 2) ldx(c, c->a); SND_NEXT(0xE4A1); // TAX
        SND_AT(0xE4A1, 5) lda(c, rd(c, snd_bit_table + c->x)); SND_NEXT(0xE4A4); // LDA snd_bit_table,X
        SND_AT(0xE4A4, 4) zp_set(c, snd_temp_c, c->a); SND_NEXT(0xE4A6); // STA snd_temp_c
        SND_AT(0xE4A6, 4) lda(c, h6280_pull(c)); SND_NEXT(0xE4A7); // PLA
        SND_AT(0xE4A7, 2) c->a = lsr(c, c->a); SND_NEXT(0xE4A8); // LSR A
        SND_AT(0xE4A8, 2) c->a = lsr(c, c->a); SND_NEXT(0xE4A9); // LSR A
        SND_AT(0xE4A9, 2) c->a = lsr(c, c->a); SND_NEXT(0xE4AA); // LSR A
        SND_AT(0xE4AA, 2) ldy(c, c->a); SND_NEXT(0xE4AB); // TAY
        SND_AT(0xE4AB, 7) lda(c, rd(c, indirect_y(c, snd_override_ptr))); SND_NEXT(0xE4AD); // LDA (snd_override_ptr),Y
        SND_AT(0xE4AD, 4) and_a(c, zp(c, snd_temp_c)); SND_NEXT(0xE4AF); // AND snd_temp_c
        SND_AT(0xE4AF, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xE4B1); // LDX snd_current_track
        SND_AT(0xE4B1, 4) ldy(c, zp(c, snd_saved_y)); SND_NEXT(0xE4B3); // LDY snd_saved_y
        SND_RETURN(0xE4B3) // RTS
        default:
            return;
        }
    }
}

// $E4B6: every track named by the two stop masks, from 15 down, is made inactive and
// keyed off. X and Y kept.
void snd_stop_tracks(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE4B6, 4) zp_set(c, snd_current_track, c->x); SND_NEXT(0xE4B8); // STX snd_current_track
        SND_AT(0xE4B8, 4) zp_set(c, snd_saved_y, c->y); SND_NEXT(0xE4BA); // STY snd_saved_y
        SND_AT(0xE4BA, 2) ldx(c, 0x0F); SND_NEXT(0xE4BC); // LDX #$0F
        SND_AT(0xE4BC, 2) lda(c, c->x); SND_NEXT(0xE4BD); // TXA
        SND_AT(0xE4BD, 2) and_a(c, 0x07); SND_NEXT(0xE4BF); // AND #$07
        SND_AT(0xE4BF, 2) ldy(c, c->a); SND_NEXT(0xE4C0); // TAY
        SND_AT(0xE4C0, 5) lda(c, rd(c, snd_bit_table + c->y)); SND_NEXT(0xE4C3); // LDA snd_bit_table,Y
        SND_AT(0xE4C3, 2) compare(c, c->x, 0x08); SND_NEXT(0xE4C5); // CPX #$08
        SND_BRANCH(0xE4C5, flag(c, h6280_flag_c), 0xE4CB, 0xE4C7) // BCS high
        SND_AT(0xE4C7, 4) and_a(c, zp(c, snd_stop_masks)); SND_NEXT(0xE4C9); // AND snd_stop_masks
        SND_BRA(0xE4C9, 0xE4CD) // BRA test
        SND_AT(0xE4CB, 4) and_a(c, zp(c, snd_stop_masks + 1)); SND_NEXT(0xE4CD); // AND snd_stop_masks+1
        SND_BRANCH(0xE4CD, flag(c, h6280_flag_z), 0xE4D5, 0xE4CF) // BEQ skip
        SND_AT(0xE4CF, 5) wr(c, TrackRecord::flags + c->x, 0); SND_NEXT(0xE4D2); // STZ TrackRecord::flags,X
        SND_JSR(0xE4D2, 0xEC29) // JSR $EC29
        SND_AT(0xE4D5, 2) c->x = dec8(c, c->x); SND_NEXT(0xE4D6); // DEX
        SND_BRANCH(0xE4D6, !flag(c, h6280_flag_n), 0xE4BC, 0xE4D8) // BPL next
        SND_AT(0xE4D8, 4) ldx(c, zp(c, snd_current_track)); SND_NEXT(0xE4DA); // LDX snd_current_track
        SND_AT(0xE4DA, 4) ldy(c, zp(c, snd_saved_y)); SND_NEXT(0xE4DC); // LDY snd_saved_y
        SND_RETURN(0xE4DC) // RTS
        default:
            return;
        }
    }
}

// $E4E9: A = a tone-test request 0x7C-0x7F. 0x7C and 0x7D make the next one a period
// byte (coarse, then fine with the period written); 0x7E and 0x7F set the mixer.
void snd_tone_test_request(SoundCpu* c) {
    for (;;) {
        switch (c->pc) {
        SND_AT(0xE4E9, 4) zp_set(c, snd_tone_test_byte, c->a); SND_NEXT(0xE4EB); // STA snd_tone_test_byte
        SND_AT(0xE4EB, 4) ldx(c, zp(c, snd_tone_test_mode)); SND_NEXT(0xE4ED); // LDX snd_tone_test_mode
        SND_AT(0xE4ED, 2) compare(c, c->x, 0x01); SND_NEXT(0xE4EF); // CPX #$01
        SND_BRANCH(0xE4EF, !flag(c, h6280_flag_z), 0xE500, 0xE4F1) // BNE mode_2
        SND_AT(0xE4F1, 2) lda(c, 0x01); SND_NEXT(0xE4F3); // LDA #$01
        SND_JSR(0xE4F3, 0xF537) // JSR $F537
        SND_AT(0xE4F6, 4) lda(c, zp(c, snd_tone_test_byte)); SND_NEXT(0xE4F8); // LDA snd_tone_test_byte
        SND_JSR(0xE4F8, 0xF538) // JSR $F538
        SND_AT(0xE4FB, 4) zp_set(c, snd_tone_test_coarse, c->a); SND_NEXT(0xE4FD); // STA snd_tone_test_coarse
        SND_AT(0xE4FD, 4) zp_set(c, snd_tone_test_mode, 0); SND_NEXT(0xE4FF); // STZ snd_tone_test_mode
        SND_RETURN(0xE4FF) // RTS
        SND_AT(0xE500, 2) compare(c, c->x, 0x02); SND_NEXT(0xE502); // CPX #$02
        SND_BRANCH(0xE502, !flag(c, h6280_flag_z), 0xE53C, 0xE504) // BNE mode_0
        SND_AT(0xE504, 2) lda(c, 0x00); SND_NEXT(0xE506); // LDA #$00
        SND_JSR(0xE506, 0xF537) // JSR $F537
        SND_AT(0xE509, 4) lda(c, zp(c, snd_tone_test_byte)); SND_NEXT(0xE50B); // LDA snd_tone_test_byte
        SND_JSR(0xE50B, 0xF538) // JSR $F538
        SND_AT(0xE50E, 4) zp_set(c, snd_tone_test_fine, c->a); SND_NEXT(0xE510); // STA snd_tone_test_fine
        SND_AT(0xE510, 4) zp_set(c, snd_tone_test_period + 1, c->a); SND_NEXT(0xE512); // STA snd_tone_test_period+1
        SND_AT(0xE512, 4) lda(c, zp(c, snd_tone_test_coarse)); SND_NEXT(0xE514); // LDA snd_tone_test_coarse
        SND_AT(0xE514, 4) zp_set(c, snd_tone_test_period, c->a); SND_NEXT(0xE516); // STA snd_tone_test_period
        SND_AT(0xE516, 4) ora(c, zp(c, snd_tone_test_fine)); SND_NEXT(0xE518); // ORA snd_tone_test_fine
        SND_BRANCH(0xE518, flag(c, h6280_flag_z), 0xE522, 0xE51A) // BEQ period
        SND_AT(0xE51A, 4) lda(c, zp(c, snd_tone_test_period + 1)); SND_NEXT(0xE51C); // LDA snd_tone_test_period+1
        SND_BRANCH(0xE51C, !flag(c, h6280_flag_z), 0xE520, 0xE51E) // BNE low_only
        SND_AT(0xE51E, 6) zp_set(c, snd_tone_test_period, dec8(c, zp(c, snd_tone_test_period))); SND_NEXT(0xE520); // DEC snd_tone_test_period
        SND_AT(0xE520, 6) zp_set(c, snd_tone_test_period + 1, dec8(c, zp(c, snd_tone_test_period + 1))); SND_NEXT(0xE522); // DEC snd_tone_test_period+1
        SND_AT(0xE522, 2) lda(c, 0x03); SND_NEXT(0xE524); // LDA #$03
        SND_JSR(0xE524, 0xF537) // JSR $F537
        SND_AT(0xE527, 4) lda(c, zp(c, snd_tone_test_period)); SND_NEXT(0xE529); // LDA snd_tone_test_period
        SND_JSR(0xE529, 0xF538) // JSR $F538
        SND_AT(0xE52C, 2) lda(c, 0x02); SND_NEXT(0xE52E); // LDA #$02
        SND_JSR(0xE52E, 0xF537) // JSR $F537
        SND_AT(0xE531, 4) lda(c, zp(c, snd_tone_test_period + 1)); SND_NEXT(0xE533); // LDA snd_tone_test_period+1
        SND_JSR(0xE533, 0xF538) // JSR $F538
        SND_JSR(0xE536, 0xE55C) // JSR volumes_on
        SND_AT(0xE539, 4) zp_set(c, snd_tone_test_mode, 0); SND_NEXT(0xE53B); // STZ snd_tone_test_mode
        SND_RETURN(0xE53B) // RTS
        SND_AT(0xE53C, 2) compare(c, c->a, 0x7C); SND_NEXT(0xE53E); // CMP #$7C
        SND_BRANCH(0xE53E, !flag(c, h6280_flag_z), 0xE545, 0xE540) // BNE not_7c
        SND_AT(0xE540, 2) lda(c, 0x01); SND_NEXT(0xE542); // LDA #$01
        SND_AT(0xE542, 4) zp_set(c, snd_tone_test_mode, c->a); SND_NEXT(0xE544); // STA snd_tone_test_mode
        SND_RETURN(0xE544) // RTS
        SND_AT(0xE545, 2) compare(c, c->a, 0x7D); SND_NEXT(0xE547); // CMP #$7D
        SND_BRANCH(0xE547, !flag(c, h6280_flag_z), 0xE54E, 0xE549) // BNE not_7d
        SND_AT(0xE549, 2) lda(c, 0x02); SND_NEXT(0xE54B); // LDA #$02
        SND_AT(0xE54B, 4) zp_set(c, snd_tone_test_mode, c->a); SND_NEXT(0xE54D); // STA snd_tone_test_mode
        SND_RETURN(0xE54D) // RTS
        SND_AT(0xE54E, 2) compare(c, c->a, 0x7E); SND_NEXT(0xE550); // CMP #$7E
        SND_BRANCH(0xE550, !flag(c, h6280_flag_z), 0xE570, 0xE552) // BNE mixer_off
        SND_AT(0xE552, 2) lda(c, 0x07); SND_NEXT(0xE554); // LDA #$07
        SND_JSR(0xE554, 0xF537) // JSR $F537
        SND_AT(0xE557, 2) lda(c, 0xFC); SND_NEXT(0xE559); // LDA #$FC
        SND_JSR(0xE559, 0xF538) // JSR $F538
        // registers 8 and 9 := 8, 10 := 0
        SND_AT(0xE55C, 2) lda(c, 0x08); SND_NEXT(0xE55E); // LDA #$08
        SND_JSR(0xE55E, 0xF537) // JSR $F537
        SND_JSR(0xE561, 0xF538) // JSR $F538
        SND_AT(0xE564, 2) lda(c, 0x09); SND_NEXT(0xE566); // LDA #$09
        SND_JSR(0xE566, 0xF537) // JSR $F537
        SND_AT(0xE569, 2) lda(c, 0x08); SND_NEXT(0xE56B); // LDA #$08
        SND_JSR(0xE56B, 0xF538) // JSR $F538
        SND_BRA(0xE56E, 0xE58E) // BRA last_off
        SND_AT(0xE570, 2) lda(c, 0x07); SND_NEXT(0xE572); // LDA #$07
        SND_JSR(0xE572, 0xF537) // JSR $F537
        SND_AT(0xE575, 2) lda(c, 0xFF); SND_NEXT(0xE577); // LDA #$FF
        SND_JSR(0xE577, 0xF538) // JSR $F538
        SND_AT(0xE57A, 2) lda(c, 0x08); SND_NEXT(0xE57C); // LDA #$08
        SND_JSR(0xE57C, 0xF537) // JSR $F537
        SND_AT(0xE57F, 2) lda(c, 0x00); SND_NEXT(0xE581); // LDA #$00
        SND_JSR(0xE581, 0xF538) // JSR $F538
        SND_AT(0xE584, 2) lda(c, 0x09); SND_NEXT(0xE586); // LDA #$09
        SND_JSR(0xE586, 0xF537) // JSR $F537
        SND_AT(0xE589, 2) lda(c, 0x00); SND_NEXT(0xE58B); // LDA #$00
        SND_JSR(0xE58B, 0xF538) // JSR $F538
        SND_AT(0xE58E, 2) lda(c, 0x0A); SND_NEXT(0xE590); // LDA #$0A
        SND_JSR(0xE590, 0xF537) // JSR $F537
        SND_AT(0xE593, 2) lda(c, 0x00); SND_NEXT(0xE595); // LDA #$00
        SND_JSR(0xE595, 0xF538) // JSR $F538
        SND_RETURN(0xE598) // RTS
        default:
            return;
        }
    }
}
