// The sound driver's memory: every variable, track and slot field and buffer the sound program
// keeps in the board's 8 KB of sound RAM. The reset entry maps that RAM through MPR1, so the
// program sees it at logical $2000-$3FFF: zero page $2000-$20FF, the stack $2100-$21FF and the
// tables above. Zero-page variables are named by their zero-page offset (sound RAM 0x2000 + n),
// everything else by its logical address; multi-byte values are stored low byte first unless
// said otherwise. The reset clears all of it and then writes the non-zero start values noted.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Zero page
// ---------------------------------------------------------------------------------------------

constexpr uint8_t snd_tick_count = 0x00;         // byte: FM-timer interrupts so far
constexpr uint8_t snd_elapsed_time = 0x01;       // 16-bit: elapsed-time units of this heartbeat
constexpr uint8_t snd_intake_scratch = 0x03;     // byte: the request byte being queued
constexpr uint8_t snd_tempo_counter = 0x04;      // 16-bit: tempo divider counter (reset 1,250)
constexpr uint8_t snd_tempo_step = 0x06;         // 16-bit: base tempo + trim (reset 120)
constexpr uint8_t snd_base_tempo = 0x08;         // 16-bit: the tempo command's tempo (reset 120)
constexpr uint8_t snd_seq_ptr = 0x0B;            // 16-bit: sequence read pointer / header address
constexpr uint8_t snd_voice_ptr = 0x0D;          // 16-bit: second-chip voice record address
constexpr uint8_t snd_command_vector = 0x0F;     // 16-bit: command routine being dispatched
constexpr uint8_t snd_track_stack_ptr = 0x11;    // 16-bit: the stepping track's loop/call stack
constexpr uint8_t snd_work_lo = 0x13;            // byte: pitch and glide scratch
constexpr uint8_t snd_work_hi = 0x14;            // byte
constexpr uint8_t snd_work_ext = 0x15;           // byte
constexpr uint8_t snd_override_ptr = 0x16;       // 16-bit: override bitmap of the sound starting
constexpr uint8_t snd_stop_masks = 0x18;         // 2 bytes: tracks 0-7, 8-15 to be stopped
constexpr uint8_t snd_tick_due = 0x1A;           // byte: 0xFF once the divider fired
constexpr uint8_t snd_tick_of_pass = 0x1B;       // byte: the tick flag of the current pass
constexpr uint8_t snd_voice_channel = 0x1C;      // byte: second-chip channel of the voice loader
constexpr uint8_t snd_zp_1d = 0x1D;              // byte: cleared by the reset, otherwise unused
constexpr uint8_t snd_saved_y = 0x1E;            // byte: Y saved across a routine
constexpr uint8_t snd_current_track = 0x1F;      // byte: track being processed, 0-15
constexpr uint8_t snd_work_index = 0x20;         // byte: register-pair index
constexpr uint8_t snd_temp_a = 0x21;             // byte: arithmetic operand / scratch
constexpr uint8_t snd_temp_b = 0x22;             // byte
constexpr uint8_t snd_temp_c = 0x23;             // byte
constexpr uint8_t snd_work_octave = 0x24;        // signed byte: octave of a direct pitch
constexpr uint8_t snd_work_level = 0x26;         // byte: operator number and level / scratch
constexpr uint8_t snd_tempo_trim = 0x27;         // signed byte: 4 x (command - 0xE0)
constexpr uint8_t snd_fm_level = 0x28;           // byte: FM master attenuation, bit 7 = pending
constexpr uint8_t snd_chip2_level = 0x29;        // byte: second chip's master attenuation
constexpr uint8_t snd_adpcm1_atten = 0x2A;       // byte: first ADPCM chip's attenuation
constexpr uint8_t snd_adpcm2_atten = 0x2B;       // byte: second ADPCM chip's attenuation
constexpr uint8_t snd_request_count = 0x2C;      // byte: queued requests, 0-16
constexpr uint8_t snd_request_write = 0x2D;      // byte: FIFO write index, 0-15
constexpr uint8_t snd_adpcm_command = 0x35;    // byte: stop bit, then start bit | volume index
constexpr uint8_t snd_adpcm_voice = 0x36;        // 8 bytes: priority per ADPCM voice, 0xFF free
constexpr uint8_t snd_adpcm_age = 0x3E;          // 8 low bytes, then 8 high bytes at 0x46
constexpr uint8_t snd_adpcm_age_high = 0x46;     //   (reset 0xFFFF each)
constexpr uint8_t snd_adpcm_best_age = 0x4E;   // 16-bit: the new priority, then the best age
constexpr uint8_t snd_adpcm_mask = 0x50;       // byte: voice mask of the first pass
constexpr uint8_t snd_adpcm_mask_copy = 0x51;  // byte: voice mask of the second pass
constexpr uint8_t snd_adpcm_status_bit = 0x52; // byte: busy bit of the chosen voice
constexpr uint8_t snd_adpcm_chip = 0x53;         // byte: 0 first ADPCM chip, else the second
constexpr uint8_t snd_sample_table_ptr = 0x54; // 16-bit: the chip's sample table
constexpr uint8_t snd_tone_test_mode = 0x56;     // byte: special-request state 0, 1 or 2
constexpr uint8_t snd_tone_test_byte = 0x57;     // byte
constexpr uint8_t snd_tone_test_coarse = 0x58;   // byte
constexpr uint8_t snd_tone_test_fine = 0x59;     // byte
constexpr uint8_t snd_tone_test_period = 0x5A;   // 16-bit, high byte first ($5A high, $5B low)
constexpr uint8_t snd_sound_header = 0x5D;       // 3 bytes: header bytes 0-2 of the sound
constexpr uint8_t snd_chord_flag = 0x60;         // byte: an ADPCM note continues the step
constexpr uint8_t snd_adpcm_volume_override = 0x61; // byte: 0xFF = the sample's own (reset 0xFF)
constexpr uint8_t snd_fm_reg1b = 0x62;           // byte: ADPCM bank bits 6-7 of FM register 0x1B
constexpr uint8_t snd_event_mode = 0x63;         // byte: never written; 0 keeps the event tail off
constexpr uint8_t snd_zp_65 = 0x65;              // byte: cleared by the reset
constexpr uint8_t snd_copy_source = 0x68;        // 16-bit: header-table copy source
constexpr uint8_t snd_report_offset = 0x6D;      // byte: offset added to a reported note
// byte: beats (high nibble), ticks index (reset 0x44)
constexpr uint8_t snd_time_signature = 0x72;
constexpr uint8_t snd_beat_tick = 0x73;          // byte: tick within the beat
constexpr uint8_t snd_beat = 0x74;               // byte: beat within the measure, from 1
constexpr uint8_t snd_measure = 0x75;            // 16-bit BCD: measure number
constexpr uint8_t snd_play_interrupts = 0x77;    // byte: timer interrupts, 0-49
constexpr uint8_t snd_play_tenths = 0x78;        // byte: groups of 50 interrupts, 0-9
constexpr uint8_t snd_play_seconds = 0x79;       // BCD byte
constexpr uint8_t snd_play_minutes = 0x7A;       // BCD byte
constexpr uint8_t snd_status_count_1 = 0x7F;     // byte: entries in status queue 1
constexpr uint8_t snd_status_write_1 = 0x80;     // byte: next index of status queue 1
constexpr uint8_t snd_status_count_2 = 0x81;     // byte
constexpr uint8_t snd_status_write_2 = 0x82;     // byte
constexpr uint8_t snd_sound_started = 0x85;      // byte: 0 until the first sound starts, then 1
// The bank-6 library's cells.
constexpr uint8_t snd_lib_block = 0xE0;          // 16-bit: block address of the record found
constexpr uint8_t snd_lib_copy_ptrs = 0xE2;      // 6 x 16-bit: the loader's register-copy arrays
constexpr uint8_t snd_lib_channel = 0xEE;        // byte: the loader's channel
constexpr uint8_t snd_lib_voice = 0xEF;          // 16-bit: VoiceRecord address of the record found
constexpr uint8_t snd_lib_return = 0xF1;         // 16-bit: return address inside the bank save
constexpr uint8_t snd_lib_work = 0xF3;           // 16-bit: instrument number, index, record address
constexpr uint8_t snd_lib_table = 0xF7;          // 16-bit: the instrument table's address

// ---------------------------------------------------------------------------------------------
// Track and slot records: one byte per track (or slot) 0-15 from each address.
// ---------------------------------------------------------------------------------------------

struct TrackRecord {
    static constexpr uint16_t volume = 0x2200;          // target volume
    static constexpr uint16_t volume_frac = 0x2210;     // fraction of the sliding volume
    static constexpr uint16_t current_volume = 0x2220;  // volume written to the chip
    static constexpr uint16_t attack_offset = 0x2230;   // added to the attack rates
    static constexpr uint16_t release_offset = 0x2240;  // added to the release rates
    static constexpr uint16_t velocity = 0x2250;        // reset 0x80
    static constexpr uint16_t glide = 0x2260;           // bit 7 on, bits 0-6 step
    static constexpr uint16_t slide = 0x2270;           // bit 7 on, bits 0-6 speed
    static constexpr uint16_t note = 0x2280;            // semitone + 12 x octave
    static constexpr uint16_t pitch_frac = 0x2290;      // current pitch, 1/256 semitone
    static constexpr uint16_t pitch_note = 0x22A0;      // current pitch, note
    static constexpr uint16_t detune_fine = 0x22B0;
    static constexpr uint16_t detune_coarse = 0x22C0;
    static constexpr uint16_t instrument = 0x22F0;      // instrument number
    static constexpr uint16_t seq_ptr_lo = 0x2350;      // sequence read pointer between steps
    static constexpr uint16_t seq_ptr_hi = 0x2360;
    static constexpr uint16_t slot = 0x2370;            // the SoundSlot that owns the track
    static constexpr uint16_t octave = 0x2380;          // 0-7; high byte of the direct pitch
    static constexpr uint16_t direct_fine = 0x2390;     // low byte of the direct pitch
    static constexpr uint16_t note_length = 0x23A0;     // ticked: length; timed: wait low byte
    static constexpr uint16_t duration = 0x23B0;        // ticked: ticks left; timed: wait high
    static constexpr uint16_t gate_ratio = 0x23C0;
    static constexpr uint16_t gate_length = 0x23D0;
    static constexpr uint16_t gate_count = 0x23E0;
    static constexpr uint16_t stack_depth = 0x23F0;     // bytes on the loop/call stack
    static constexpr uint16_t flags = 0x2400;           // bit 0 active, 3 tie, 4 rest, 7 timed
    static constexpr uint16_t sample_offset = 0x252A;   // ADPCM note offset (tracks 14-15)
    static constexpr uint16_t report_value = 0x273A;    // 0 none, 1 the note, else note + 0x60
};

constexpr uint8_t track_active = 0x01;
constexpr uint8_t track_tie = 0x08;
constexpr uint8_t track_rest = 0x10;
constexpr uint8_t track_timed = 0x80;

struct SoundSlot {
    static constexpr uint16_t sound = 0x2310;           // sound number, 0 free, bit 7 marked
    static constexpr uint16_t live_tracks = 0x2320;     // tracks not yet ended
    static constexpr uint16_t track_mask_lo = 0x2330;   // tracks 0-7 owned
    static constexpr uint16_t track_mask_hi = 0x2340;   // tracks 8-15 owned, bit 0 never stored
};

// ---------------------------------------------------------------------------------------------
// Per-voice register copies
// ---------------------------------------------------------------------------------------------

constexpr uint16_t opn_mixer_copy = 0x2420;      // second chip's mixer register 7 (reset 0xF8)
constexpr uint16_t opn_noise_copy = 0x2421;      // second chip's noise period
constexpr uint16_t opn_pair_semitone = 0x2422;   // by register pair 0-3
constexpr uint16_t opn_pair_fine = 0x2426;       // by register pair 0-3
// The second chip's copies are indexed by its channel 0-2; code that indexes them by the
// track 8-10 reads them at the base - 8.
constexpr uint16_t opn_key_mask = 0x242A;        // by channel (0x242A-0x242C)
constexpr uint16_t opn_algorithm = 0x242D;       // copy of register 0xB0 + channel
constexpr uint16_t opn_tl = 0x2430;              // channel + 4 x operator
constexpr uint16_t fm_key_mask = 0x2440;         // by FM channel
constexpr uint16_t fm_connect = 0x2448;          // copy of FM register 0x20 + channel
constexpr uint16_t fm_tl = 0x2450;               // channel + 8 x operator
constexpr uint16_t fm_lfo_sens = 0x2470;         // copy of FM register 0x38 + channel
constexpr uint16_t opn_level_scaling = 0x2478;   // channel + 4 x operator (+ track at 0x2470)
constexpr uint16_t fm_level_scaling = 0x2488;    // channel + 8 x operator
constexpr uint16_t opn_level_offset = 0x24A8;    // channel + 4 x operator
constexpr uint16_t fm_level_offset = 0x24B8;     // channel + 8 x operator
constexpr uint16_t opn_ks_ar = 0x24D8;           // channel + 4 x operator (+ track at 0x24D0)
constexpr uint16_t fm_ks_ar = 0x24E8;            // channel + 8 x operator
constexpr uint16_t opn_sl_rr = 0x2508;           // channel + 4 x operator (+ track at 0x2500)
constexpr uint16_t fm_d1l_rr = 0x2518;           // channel + 8 x operator

// ---------------------------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------------------------

constexpr uint16_t snd_request_fifo = 0x2410;    // 16 bytes
constexpr uint16_t snd_header_table = 0x276A;    // 16 bytes
constexpr uint16_t snd_status_queue_1 = 0x279A;  // 256 bytes
constexpr uint16_t snd_status_queue_2 = 0x299A;  // 256 bytes

// ---------------------------------------------------------------------------------------------
// Sound-program ROM data the driver reads (logical addresses)
// ---------------------------------------------------------------------------------------------

constexpr uint16_t snd_mpr_bytes = 0xE2CE;         // MPR0-MPR4 at the reset
constexpr uint16_t snd_mpr_bytes_data = 0xE2DB;    // MPR5-MPR6 at the reset
constexpr uint16_t snd_irq_mpr_bytes = 0xE2D3;     // MPR5-MPR6 in the interrupt handlers
constexpr uint16_t snd_loader_bank = 0xE2E0;      // bank mapped at $4000 for the library (6)
constexpr uint16_t snd_stack_table_lo = 0xE2E6;    // loop/call stack of each track, low bytes
constexpr uint16_t snd_stack_table_hi = 0xE2F6;    //   and high bytes
constexpr uint16_t snd_bit_table = 0xE4E1;         // 8 bytes: the bit of track t & 7
constexpr uint16_t snd_command_table = 0xE98B;     // command routine addresses
constexpr uint16_t snd_ticks_per_beat_table = 0xFE0C; // 16 bytes
constexpr uint16_t snd_opn_operator_offset_table = 0xF4C2; // 4 bytes: operator register offsets
constexpr uint16_t snd_opn_pair_register_table = 0xF614; // 4 bytes: high register of each pair
constexpr uint16_t snd_opn_fnum_table = 0xF7DD;    // 12 words: second-chip F-number by semitone
constexpr uint16_t snd_opn_fnum_slope_table = 0xF7F7; // 12 bytes: F-number rise per semitone
constexpr uint16_t snd_ssg_period_table = 0xF804;  // 12 words: tone period of octave 1
constexpr uint16_t snd_fm_note_code_table = 0xF81E; // 12 bytes: note field of the key code
constexpr uint16_t snd_fm_octave_adjust_table = 0xF82D; // 12 bytes: added to the octave
constexpr uint16_t snd_mixer_bits_2 = 0xF839;      // + track: mixer bits of the second pair
constexpr uint16_t snd_carrier_table = 0xF83C;     // 8 bytes: carrier operators by algorithm;
                                                   //   + track: mixer bits of the first pair
constexpr uint16_t snd_operator_bit_table = 0xF844; // 4 bytes: each operator's carrier bit
constexpr uint16_t snd_sound_table = 0x4000;       // through MPR2 (ROM page 6)
constexpr uint16_t snd_sound_headers = 0x4007;     // + 2 x sound: header address of the sound
constexpr uint16_t snd_sample_tables = 0x4001;     // 4 words: chip 0 banks 0/1, chip 1 banks 0/1
// Bank 6 at $4000 (the library's data; $4000-$41FF also holds the instrument numbers).
constexpr uint16_t snd_opn_operator_offsets = 0x453F; // 4 bytes
constexpr uint16_t snd_fm_operator_offsets = 0x4543;  // 4 bytes
constexpr uint16_t snd_instrument_table_address = 0x45FC; // word

// Sound RAM as the host sees it: index into SoundBoard::ram of a logical address.
constexpr uint32_t snd_ram_index(uint16_t logical) { return logical - 0x2000u; }
