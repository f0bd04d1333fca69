// The release service the updater asks, a build setting. It lives alone in this file: the
// tests' support library links its own in its place, one that names a test's server.
#include "updater/internal.h"

const char* updater_service_address() { return VORLANE_RELEASE_SERVICE; }

const char* updater_service_ca_file() { return nullptr; }
