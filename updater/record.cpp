// The updater's record and its status queries.
#include "updater/internal.h"

UpdaterRecord updater_record;

int updater_state() { return SDL_AtomicGet(&updater_record.state); }

int updater_progress() { return SDL_AtomicGet(&updater_record.progress); }

const char* updater_release_version() { return updater_record.release_version; }
