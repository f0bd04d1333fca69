// Placeholders for the recorder, whose own code is not written yet: it reports that it cannot
// record. One line each.
#include <cstdio>

#include "host/services.h"

int recorder_start(const char*, int, const RecordingOptions*, char* error, size_t size) { if (size) snprintf(error, size, "recording is not available in this build"); return 0; }
int recorder_stop() { return 1; }
int recorder_is_active() { return 0; }
int recorder_is_composing() { return 0; }
int recorder_write_frame(const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, const RecordingOptions*) { return 0; }
void recorder_push_audio(int16_t, int16_t) {}
