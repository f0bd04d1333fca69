// The updater's record and its status queries.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "updater/internal.h"

UpdaterRecord updater_record;

int updater_state() { return SDL_AtomicGet(&updater_record.state); }

int updater_progress() { return SDL_AtomicGet(&updater_record.progress); }

// The check thread writes the version only in state 1, before the state store that ends the
// check; the copy is taken on the main thread after a state read that follows that store.
const char* updater_release_version() {
    static char copy[sizeof updater_record.release_version];
    int state = updater_state();
    if (state == updater_idle || state == updater_checking) copy[0] = 0;
    else memcpy(copy, updater_record.release_version, sizeof copy);
    copy[sizeof copy - 1] = 0;
    return copy;
}

const char* updater_failure() {
    static char copy[sizeof updater_record.failure];
    if (updater_state() == updater_error) memcpy(copy, updater_record.failure, sizeof copy);
    else copy[0] = 0;
    copy[sizeof copy - 1] = 0;
    return copy;
}

void updater_fail(const char* format, ...) {
    UpdaterRecord& u = updater_record;
    va_list args;
    va_start(args, format);
    vsnprintf(u.failure, sizeof u.failure, format, args);
    va_end(args);
    // A transfer cut off by the shutdown is no failure to report.
    if (!SDL_AtomicGet(&u.stop_requested))
        fprintf(stderr, "vorlane: update failed: %s\n", u.failure);
    SDL_AtomicSet(&u.state, updater_error);
}
