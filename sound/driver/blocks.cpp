// The dispatch tables of the translated sound program, generated at start-up from the blocks
// themselves: every block is listed by its first address, in ascending order, and each address
// from there up to the next listed one is tried on a scratch CPU; the addresses at which the
// block carries out an instruction are its instruction starts. A null block is one of the
// single instructions the dispatcher runs inline, at its own address only.
#include <cstdio>
#include <cstdlib>

#include "sound/driver/blocks.h"

namespace {

struct BlockEntry {
    uint16_t first; // logical address ($E000-$FE9B in bank 0, $4203-$45CC in bank 6)
    H6280Block block;
};

constexpr BlockEntry bank0_entries[] = {
    {0xE000, snd_reset},
    {0xE0E8, snd_irq_internal_timer},
    {0xE171, snd_irq_fm_timer},
    {0xE204, snd_irq_latch},
    {0xE24C, snd_receive_command},
    {0xE306, snd_start_next_request},
    {0xE495, snd_may_override},
    {0xE4B6, snd_stop_tracks},
    {0xE4E9, snd_tone_test_request},
    {0xE5A0, snd_add_carrier_level},
    {0xE5C9, snd_tick_tracks},
    {0xE667, snd_tempo_divider},
    {0xE68C, snd_step_ticked_track},
    {0xE70B, snd_set_note},
    {0xE7FB, snd_play_adpcm_note},
    {0xE820, snd_split_octave},
    {0xE82C, snd_multiply},
    {0xE849, snd_divide},
    {0xE865, snd_glide_pitch},
    {0xE8CF, snd_slide_volume},
    {0xE91C, snd_start_note},
    {0xE936, snd_step_timed_track},
    {0xE97A, snd_dispatch_command},
    {0xEA23, snd_cmd_rest},
    {0xEA56, snd_cmd_set_volume},
    {0xEA6C, nullptr}, // STA $21
    {0xEA6E, snd_write_fm_volume},
    {0xEABB, snd_write_opn_volume},
    {0xEAFD, snd_write_ssg_volume},
    {0xEB1A, snd_cmd_tie},
    {0xEB3D, snd_set_volume},
    {0xEB59, snd_cmd_load_opn_voice},
    {0xEB8E, snd_cmd_jump},
    {0xEC29, snd_key_off},
    {0xEC96, snd_cmd_set_pitch_word},
    {0xED71, snd_cmd_add_operator_level},
    {0xEE4B, snd_opn_carrier_mask},
    {0xEE59, snd_write_direct_period},
    {0xEE76, snd_write_direct_pitch},
    {0xEF36, snd_write_opn_pair},
    {0xEFAF, snd_cmd_end_track},
    {0xEFF7, snd_cmd_ssg_mixer_enable_1},
    {0xF05F, snd_cmd_set_volume_slide},
    {0xF079, snd_cmd_stop_adpcm_2},
    {0xF0B5, snd_cmd_set_fm_pms},
    {0xF14D, snd_cmd_adpcm_chord},
    {0xF156, snd_cmd_set_velocity_10},
    {0xF1A5, snd_cmd_set_report_offset},
    {0xF1B8, snd_cmd_set_instrument},
    {0xF2A5, snd_cmd_set_fm_pan},
    {0xF2CC, snd_cmd_adpcm_2_bank_0},
    {0xF304, snd_cmd_set_attack_offset},
    {0xF32E, snd_write_fm_attack_rates},
    {0xF398, snd_write_opn_rates},
    {0xF400, snd_clamp_0_31},
    {0xF416, snd_clamp_level},
    {0xF41F, snd_compute_fm_level_offsets},
    {0xF472, snd_compute_opn_level_offsets},
    {0xF4CA, snd_cmd_set_detune},
    {0xF4DA, snd_scale_volume},
    {0xF4FE, snd_cmd_adpcm_samples_high},
    {0xF50B, snd_read_latch},
    {0xF513, snd_read_adpcm1_status},
    {0xF51B, snd_read_adpcm2_status},
    {0xF523, snd_write_adpcm_1},
    {0xF537, nullptr}, // RTS: the second FM chip's register select
    {0xF538, nullptr}, // RTS: the second FM chip's data write
    {0xF539, snd_write_fm_address},
    {0xF548, snd_write_fm_data},
    {0xF557, snd_load_opn_voice},
    {0xF618, snd_write_opn_feedback},
    {0xF62E, nullptr}, // RTS
    {0xF62F, snd_trigger_adpcm_sample},
    {0xF71D, snd_update_adpcm_voices},
    {0xF749, snd_choose_adpcm_voice},
    {0xF7A4, snd_write_adpcm},
    {0xF84C, snd_process_midi_events},
    {0xF8DB, nullptr}, // RTS
    {0xFC68, snd_tick_midi_voices},
    {0xFD47, snd_report_note_on},
    {0xFD6E, snd_report_note_off},
    {0xFD93, snd_count_play_time},
    {0xFDD0, snd_count_beats},
    {0xFE1C, snd_report_status},
    {0xFE3F, snd_report_track_event},
    {0xFE64, snd_silence_all},
    {0xFE83, snd_copy_header_table},
};

// The jump-table entries of ROM page 6, run inline.
constexpr BlockEntry bank6_entries[] = {
    {0x4203, nullptr}, {0x4206, nullptr}, {0x4209, nullptr}, {0x420C, nullptr},
    {0x420F, nullptr}, {0x4212, nullptr}, {0x4215, nullptr}, {0x4218, nullptr},
    {0x421B, nullptr}, {0x421E, nullptr},
    {0x4221, snd_map_following_banks},
    {0x4255, snd_save_banks},
    {0x43AD, snd_write_opn_address_b6},
    {0x43BC, snd_write_opn_data_b6},
    {0x43CB, snd_write_fm_address_b6},
    {0x43DA, snd_write_fm_data_b6},
    {0x43E9, snd_load_opn_instrument},
    {0x448D, snd_load_fm_instrument},
    {0x4547, snd_find_instrument},
    {0x454E, snd_instrument_bank_pointer},
    {0x4578, snd_instrument_record},
};

constexpr uint32_t bank0_count = sizeof bank0_entries / sizeof bank0_entries[0];
constexpr uint32_t bank6_count = sizeof bank6_entries / sizeof bank6_entries[0];
static_assert(bank0_count < 256 && bank6_count < 256);

uint8_t bank0_table[h6280_bank0_table_size];
uint8_t bank6_table[h6280_bank6_table_size];
H6280Block bank0_blocks[bank0_count];
H6280Block bank6_blocks[bank6_count];

// True when the block carries out an instruction at `pc` (a scratch CPU without a bus, the
// budget already used up, so that exactly one instruction runs).
bool starts_instruction(H6280Block block, uint16_t pc) {
    SoundCpu probe{};
    probe.speed = 1;
    probe.pc = pc;
    block(&probe);
    return probe.clock != 0;
}

[[noreturn]] void table_fault(const char* what, uint16_t address) {
    std::fprintf(stderr, "vorlane: sound program tables: %s at $%04X\n", what, address);
    std::abort();
}

void build(const BlockEntry* entries, uint32_t count, uint8_t* table, uint32_t size,
           H6280Block* blocks, uint32_t (*index_of)(uint16_t)) {
    for (uint32_t i = 0; i < size; ++i) table[i] = static_cast<uint8_t>(count);
    for (uint32_t n = 0; n < count; ++n) {
        const BlockEntry& e = entries[n];
        blocks[n] = e.block;
        if (n > 0 && entries[n - 1].first >= e.first) table_fault("blocks out of order", e.first);
        if (index_of(e.first) >= size) table_fault("block outside its table", e.first);
        if (!e.block) {
            table[index_of(e.first)] = static_cast<uint8_t>(n);
            continue;
        }
        if (!starts_instruction(e.block, e.first)) table_fault("no instruction at entry", e.first);
        uint32_t end = n + 1 < count ? entries[n + 1].first : 0x10000;
        for (uint32_t pc = e.first; pc < end && index_of(static_cast<uint16_t>(pc)) < size; ++pc)
            if (starts_instruction(e.block, static_cast<uint16_t>(pc)))
                table[index_of(static_cast<uint16_t>(pc))] = static_cast<uint8_t>(n);
    }
}

uint32_t bank0_index(uint16_t logical) { return static_cast<uint32_t>(logical) - 0xE000u; }
uint32_t bank6_index(uint16_t logical) {
    return (0xC000u | (logical & 0x1FFFu)) - h6280_bank6_base;
}

const bool tables_built = [] {
    build(bank0_entries, bank0_count, bank0_table, h6280_bank0_table_size, bank0_blocks,
          bank0_index);
    build(bank6_entries, bank6_count, bank6_table, h6280_bank6_table_size, bank6_blocks,
          bank6_index);
    return true;
}();

} // namespace

const H6280BlockSet h6280_program_blocks = {bank0_table, bank0_blocks, bank0_count,
                                            bank6_table, bank6_blocks, bank6_count};
