// The updater's record and the steps its files share; for the updater's own files and tests.
#pragma once

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

#include "updater/updater.h"

constexpr int updater_max_staged = 256;
constexpr uint64_t updater_max_body = 268435456; // 256 MiB, also the largest unpacked member

struct UpdaterRecord {
    char program_folder[1024]; // ends with a slash; every path is this plus a relative name
    char repository_path[128]; // owner/name on the release service
    char package_suffix[64];
    char running_version[32];
    char release_version[32];  // tag without a leading "V" or "v"
    char package_url[1024];    // empty when the newest release has no package for us
    char package_digest[65];   // 64 lower-case hex digits, empty when the feed gave none
    char failure[160];         // why the last check or download ended in state 6
    bool installed;
    SDL_atomic_t state;
    SDL_atomic_t progress;
    char* staged_names[updater_max_staged]; // relative to "update_new/", forward slashes
    int32_t staged_count;
    uint64_t strip_length;     // a top folder common to all staged names, dropped on install
    char module_path[1200];    // the running executable, taken when installing
    // Worker control: set to abort the transfers; the threads are joined at shutdown.
    SDL_atomic_t stop_requested;
    SDL_Thread* check_thread;
    SDL_Thread* download_thread;
};

extern UpdaterRecord updater_record;

// record.cpp
// A worker's failure: keeps its reason (cut to fit), names it on standard error and publishes
// state 6.
void updater_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// threads.cpp
int updater_check_thread(void* unused);
int updater_download_thread(void* unused);
// Waits for both worker threads to end.
void updater_join_workers();

// release_service.cpp
// The release service's address ("https://host[:port]", without a trailing slash).
const char* updater_service_address();
// The file of the certificates the service is checked against; null, the system's store.
const char* updater_service_ca_file();

// feed.cpp
// Fetches an https address into memory (caller frees); null with a count of 0 on failure.
uint8_t* fetch_url(const char* address, size_t* size, bool report_progress);
// The string value of the first member `name` in `text`, copied into `out`; returns the
// position after its closing quote, or null (the cut copy stays in `out`).
const char* json_find_string(const char* text, const char* name, char* out, size_t out_size);
// Reads the release feed text into the record and sets state 2, 3 or 6.
void parse_release(const char* text);

// sha256.cpp
void sha256_block(uint32_t words[8], const uint8_t block[64]);
void sha256_hex(const uint8_t* data, size_t size, char out[65]);

// unpack.cpp
bool unpack_package(const uint8_t* data, size_t size);
bool unpack_zip(const uint8_t* data, size_t size);
bool unpack_tar(const uint8_t* data, size_t size);
// Stages one file of an archive; `mode` is its permission bits from the archive (masked to
// 0755). True for a folder name, which writes nothing.
bool stage_file(const char* name, const uint8_t* data, size_t size, unsigned mode);
// Opens the folder that holds `relative`, a name below the program folder with '/' or '\\'
// between its parts: every folder on the way is entered without following a link, and made
// when `make` is set and it is missing. `last` then points at the name's last part. The open
// folder, or -1 with errno (ELOOP where a link stands on the way, ENOTDIR where a file does)
// and, when `stopped_at` is given, the length of the part of `relative` that names what
// could not be entered. `first_made`, when given, receives how many folders on the way were
// entered before the first one made, or -1 when none was made.
int open_updater_folder(const char* relative, bool make, const char** last, int* first_made,
                        size_t* stopped_at);
// Removes the folders on the way to `relative`, from the innermost out, as long as they are
// empty, but keeps the first `kept` of them; never through a link.
void remove_updater_folders(const char* relative, int kept);
void updater_remove_staged();
// True for a relative name that must not be used: empty, absolute, with a colon or a control
// character, or with a ".." component.
bool relative_name_refused(const char* name);
// program_folder + a + b + c, with every separator after the folder made a '/'. False when
// the result would not fit into `size` bytes.
bool compose_updater_path(char* out, size_t size, const char* a, const char* b, const char* c);

// install.cpp
// relaunch_program's process id, or -1 when nothing was started.
pid_t relaunch_program_process(char** argv);
