// Placeholders for sound-program routines whose translation is still to come: each entry
// returns at once.
#include "sound/driver/block.h"
#include "sound/driver/blocks.h"

void snd_process_midi_events(SoundCpu* c) { snd::pending_return(c, 0xF84C); }
void snd_tick_midi_voices(SoundCpu* c) { snd::pending_return(c, 0xFC68); }
