// Placeholders for sound-program routines whose translation is still to come: each entry
// returns at once.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"

void snd_tick_tracks(SoundCpu* c) { snd::pending_return(c, 0xE5C9); }
void snd_tempo_divider(SoundCpu* c) { snd::pending_return(c, 0xE667); }
void snd_update_adpcm_voices(SoundCpu* c) { snd::pending_return(c, 0xF71D); }
void snd_process_midi_events(SoundCpu* c) { snd::pending_return(c, 0xF84C); }
void snd_tick_midi_voices(SoundCpu* c) { snd::pending_return(c, 0xFC68); }
