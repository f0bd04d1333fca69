// The translated sound-program blocks, each named after its routine, with its entry address.
// blocks.cpp lists them for the dispatch tables.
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
// tempo.cpp
void snd_tempo_divider(SoundCpu* c); // $E667
// arithmetic.cpp
void snd_play_adpcm_note(SoundCpu* c); // $E7FB
void snd_multiply(SoundCpu* c);        // $E834, with snd_multiply_4bit at $E82C
void snd_divide(SoundCpu* c);          // $E849
// pending.cpp
void snd_tick_tracks(SoundCpu* c);         // $E5C9
void snd_scale_volume(SoundCpu* c);        // $F4DA
void snd_trigger_adpcm_sample(SoundCpu* c); // $F62F
void snd_update_adpcm_voices(SoundCpu* c); // $F71D
void snd_process_midi_events(SoundCpu* c); // $F84C
void snd_tick_midi_voices(SoundCpu* c);    // $FC68
