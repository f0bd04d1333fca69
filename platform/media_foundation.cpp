/*
 * Startup returns a fixed reason, so shutdown has nothing to release.
 */
#include "platform/media_foundation.h"

const char* media_foundation_startup() { return "Media Foundation unavailable"; }
void media_foundation_shutdown() {}
