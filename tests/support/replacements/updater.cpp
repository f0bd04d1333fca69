// Linked in place of updater/release_service.cpp.
#include "tests/support/replacements/updater.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "updater/internal.h"

namespace {

// An empty string means unset, which is how both buffers start.
char service_address[256];
char service_ca_file[1024];

} // namespace

void updater_set_service_address(const char* address) {
    // Copied, so the caller's string may go away; cut at 255 characters.
    snprintf(service_address, sizeof service_address, "%s", address ? address : "");
}

void updater_set_service_ca_file(const char* path) {
    snprintf(service_ca_file, sizeof service_ca_file, "%s", path ? path : "");
}

const char* updater_service_address() {
    return service_address[0] ? service_address : VORLANE_RELEASE_SERVICE;
}

const char* updater_service_ca_file() { return service_ca_file[0] ? service_ca_file : nullptr; }

void updater_reset() {
    // Must precede the frees, while threads may still use the record. The memset then drops the
    // freed pointers and their count; the service settings above stay.
    updater_shutdown();
    UpdaterRecord& u = updater_record;
    for (int i = 0; i < u.staged_count; ++i) free(u.staged_names[i]);
    memset(&u, 0, sizeof u);
}
