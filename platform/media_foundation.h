// The system video encoder service. This machine has none: starting it reports that it is
// unavailable at once, and recordings go through an external ffmpeg.
#pragma once

// Null when the service started, else the reason it did not.
const char* media_foundation_startup();
void media_foundation_shutdown();
