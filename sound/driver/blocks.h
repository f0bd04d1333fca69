// The translated sound-program blocks, each named after its routine, with its entry address,
// under the file that defines them (generated/: made by asm/blockgen.py from the listings of
// asm/). blocks.cpp lists them for the dispatch tables.
#pragma once

#include "sound/board/h6280.h"

// reset.cpp
void snd_reset(SoundCpu* c); // $E000
// interrupts.cpp
void snd_irq_internal_timer(SoundCpu* c); // $E0E8, with the event tail at $E138
void snd_irq_fm_timer(SoundCpu* c);       // $E171
void snd_irq_latch(SoundCpu* c);          // $E204
// intake.cpp
void snd_receive_command(SoundCpu* c); // $E24C, with snd_update_tempo_step at $E2A8
// devices.cpp
void snd_dispatch_command(SoundCpu* c);   // $E97A
void snd_read_latch(SoundCpu* c);         // $F50B
void snd_read_adpcm1_status(SoundCpu* c); // $F513
void snd_read_adpcm2_status(SoundCpu* c); // $F51B
void snd_write_fm_address(SoundCpu* c);   // $F539
void snd_write_fm_data(SoundCpu* c);      // $F548
// reports.cpp
void snd_report_note_on(SoundCpu* c);     // $FD47
void snd_report_note_off(SoundCpu* c);    // $FD6E
void snd_count_play_time(SoundCpu* c);    // $FD93
void snd_count_beats(SoundCpu* c);        // $FDD0
void snd_report_status(SoundCpu* c);      // $FE1C
void snd_report_track_event(SoundCpu* c); // $FE3F
void snd_silence_all(SoundCpu* c);        // $FE64
void snd_copy_header_table(SoundCpu* c);  // $FE83
// generated/start.cpp
void snd_start_next_request(SoundCpu* c); // $E306
void snd_may_override(SoundCpu* c);       // $E495
void snd_stop_tracks(SoundCpu* c);        // $E4B6
void snd_tone_test_request(SoundCpu* c);  // $E4E9
// generated/tick.cpp
void snd_tick_tracks(SoundCpu* c); // $E5C9
// tempo.cpp
void snd_tempo_divider(SoundCpu* c); // $E667
// generated/sequence.cpp
void snd_step_ticked_track(SoundCpu* c); // $E68C, with $E6B2 (interpreter) and $E6FE (advance)
void snd_set_note(SoundCpu* c);          // $E70B, with $E71F (update pitch), $E734 (write pitch)
void snd_split_octave(SoundCpu* c);      // $E820
void snd_glide_pitch(SoundCpu* c);       // $E865, with snd_compare_pitch at $E8BF
void snd_slide_volume(SoundCpu* c);      // $E8CF
void snd_start_note(SoundCpu* c);        // $E91C
void snd_step_timed_track(SoundCpu* c);  // $E936, with $E963 (interpreter)
// arithmetic.cpp
void snd_play_adpcm_note(SoundCpu* c); // $E7FB
void snd_multiply(SoundCpu* c);        // $E834, with snd_multiply_4bit at $E82C
void snd_divide(SoundCpu* c);          // $E849
// generated/commands.cpp
void snd_add_carrier_level(SoundCpu* c);  // $E5A0
void snd_cmd_rest(SoundCpu* c);           // $EA23, with the octave commands and their clamp
void snd_cmd_set_volume(SoundCpu* c);     // $EA56, with snd_update_volume at $EA62
void snd_write_fm_volume(SoundCpu* c);    // $EA6E
void snd_write_opn_volume(SoundCpu* c);   // $EABB
void snd_write_ssg_volume(SoundCpu* c);   // $EAFD
void snd_cmd_tie(SoundCpu* c);            // $EB1A, with the gate ratio at $EB23
void snd_set_volume(SoundCpu* c);         // $EB3D
void snd_cmd_load_opn_voice(SoundCpu* c); // $EB59, with the tempo command at $EB7A
void snd_cmd_jump(SoundCpu* c);           // $EB8E, with loops $EB9D/$EBC0, call $EBE8, return $EC13
void snd_key_off(SoundCpu* c);            // $EC29, with snd_key_on at $EC51
// generated/pitch_commands.cpp
void snd_cmd_set_pitch_word(SoundCpu* c);     // $EC96-$ED60: the direct pitch commands
void snd_cmd_add_operator_level(SoundCpu* c); // $ED71, $EDB5, $EDF9
void snd_opn_carrier_mask(SoundCpu* c);       // $EE4B
void snd_write_direct_period(SoundCpu* c);    // $EE59
void snd_write_direct_pitch(SoundCpu* c);     // $EE76
void snd_write_opn_pair(SoundCpu* c);         // $EF36
void snd_cmd_end_track(SoundCpu* c);          // $EFAF
// generated/voice_commands.cpp
void snd_cmd_ssg_mixer_enable_1(SoundCpu* c); // $EFF7-$F05E: mixer and noise commands
void snd_cmd_set_volume_slide(SoundCpu* c);   // $F05F, with the glide at $F06C
void snd_cmd_stop_adpcm_2(SoundCpu* c);       // $F079-$F0B4: ADPCM stop, play, volume
void snd_cmd_set_fm_pms(SoundCpu* c);         // $F0B5-$F14C: LFO and sensitivity commands
void snd_cmd_adpcm_chord(SoundCpu* c);        // $F14D
void snd_cmd_set_velocity_10(SoundCpu* c);    // $F156-$F1A4: the velocity commands
void snd_cmd_set_report_offset(SoundCpu* c);  // $F1A5, with the time signature at $F1B2
void snd_cmd_set_instrument(SoundCpu* c);     // $F1B8
void snd_cmd_set_fm_pan(SoundCpu* c);         // $F2A5, with snd_set_fm_pan at $F2A8
void snd_cmd_adpcm_2_bank_0(SoundCpu* c);     // $F2CC-$F301: the four bank commands
void snd_cmd_set_attack_offset(SoundCpu* c);  // $F304, with the release offset at $F319
void snd_write_fm_attack_rates(SoundCpu* c);  // $F32E, with the release rates at $F363
void snd_write_opn_rates(SoundCpu* c);        // $F398, release at $F3CC
void snd_clamp_0_31(SoundCpu* c);             // $F400, with snd_clamp_0_15 at $F40B
// generated/levels.cpp
void snd_clamp_level(SoundCpu* c);               // $F416
void snd_compute_fm_level_offsets(SoundCpu* c);  // $F41F
void snd_compute_opn_level_offsets(SoundCpu* c); // $F472
void snd_cmd_set_detune(SoundCpu* c);            // $F4CA
void snd_scale_volume(SoundCpu* c);              // $F4DA
void snd_cmd_adpcm_samples_high(SoundCpu* c);    // $F4FE, with the low samples at $F502
// generated/adpcm.cpp
void snd_write_adpcm_1(SoundCpu* c);        // $F523, with the second chip at $F52D
void snd_trigger_adpcm_sample(SoundCpu* c); // $F62F
void snd_update_adpcm_voices(SoundCpu* c);  // $F71D
void snd_choose_adpcm_voice(SoundCpu* c);   // $F749
void snd_write_adpcm(SoundCpu* c);          // $F7A4, with the delay, status and volume scaling
// generated/opn_voice.cpp
void snd_load_opn_voice(SoundCpu* c);     // $F557
void snd_write_opn_feedback(SoundCpu* c); // $F618
// generated/bank6.cpp (ROM page 6 at $4000)
void snd_map_following_banks(SoundCpu* c);     // $4221, the service $4233, $4245
void snd_save_banks(SoundCpu* c);              // $4255, the service $4273
void snd_write_opn_address_b6(SoundCpu* c);    // $43AD
void snd_write_opn_data_b6(SoundCpu* c);       // $43BC
void snd_write_fm_address_b6(SoundCpu* c);     // $43CB
void snd_write_fm_data_b6(SoundCpu* c);        // $43DA
void snd_load_opn_instrument(SoundCpu* c);     // $43E9
void snd_load_fm_instrument(SoundCpu* c);      // $448D
void snd_find_instrument(SoundCpu* c);         // $4547
void snd_instrument_bank_pointer(SoundCpu* c); // $454E
void snd_instrument_record(SoundCpu* c);       // $4578
// interrupts.cpp (the absent event interpreter's two entries)
void snd_process_midi_events(SoundCpu* c); // $F84C
void snd_tick_midi_voices(SoundCpu* c);    // $FC68
