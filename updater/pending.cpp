// Placeholders for the updater, whose own code is not written yet: it never finds an update.
// One line each.
#include "host/services.h"

void updater_cleanup_old(const char*) {}
void updater_start_check(const char*, const char*, const char*, const char*) {}
int updater_state() { return 0; }
int updater_progress() { return 0; }
const char* updater_release_version() { return ""; }
void updater_start_download() {}
bool updater_install() { return false; }
bool relaunch_program(char**) { return false; }
