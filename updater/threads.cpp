// The check and download threads and the operations that start and stop them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/https.h"
#include "updater/internal.h"

namespace {

// Emptying the slot lets a repeated join pass over a thread that has already been waited for.
void join(SDL_Thread*& thread) {
    if (thread) SDL_WaitThread(thread, nullptr);
    thread = nullptr;
}

// Starts a worker; state 6 when it cannot run.
void start_worker(SDL_Thread*& slot, SDL_ThreadFunction body, const char* name) {
    // The callers have joined both workers by now. A 1 left here by updater_shutdown would cut the
    // new transfer short.
    SDL_AtomicSet(&updater_record.stop_requested, 0);
    updater_record.failure[0] = 0;
    if (https_global_init()) slot = SDL_CreateThread(body, name, nullptr);
    // The join left the slot null, so this catches a failed HTTPS setup as well as a thread SDL
    // could not create.
    if (!slot) updater_fail("cannot start the thread \"%s\"", name);
}

} // namespace

void updater_start_check(const char* program_folder, const char* repository,
                         const char* package_suffix, const char* running_version) {
    UpdaterRecord& u = updater_record;
    // A running worker reads these fields, so it must end before they are overwritten.
    updater_join_workers();
    snprintf(u.program_folder, sizeof u.program_folder, "%s", program_folder);
    snprintf(u.repository_path, sizeof u.repository_path, "%s", repository);
    snprintf(u.package_suffix, sizeof u.package_suffix, "%s", package_suffix);
    snprintf(u.running_version, sizeof u.running_version, "%s", running_version);
    // Set before the worker starts: the worker may publish its final state at once, and a later
    // store here would overwrite it.
    SDL_AtomicSet(&u.state, updater_checking);
    start_worker(u.check_thread, updater_check_thread, "updater check");
}

void updater_start_download() {
    UpdaterRecord& u = updater_record;
    int state = SDL_AtomicGet(&u.state);
    // After an error, a download may start again as long as the record holds a package address.
    if (state != updater_available && !(state == updater_error && u.package_url[0])) return;
    // A worker that has published its last state may still be finishing.
    updater_join_workers();
    SDL_AtomicSet(&u.progress, 0);
    SDL_AtomicSet(&u.state, updater_downloading);
    start_worker(u.download_thread, updater_download_thread, "updater download");
}

void updater_retry() {
    UpdaterRecord& u = updater_record;
    if (SDL_AtomicGet(&u.state) != updater_error) return;
    // With a package address the download is repeated; otherwise the check is, using the arguments
    // updater_start_check left in the record.
    if (u.package_url[0]) {
        updater_start_download();
        return;
    }
    if (!u.repository_path[0]) return; // no check was ever started
    updater_join_workers();
    SDL_AtomicSet(&u.state, updater_checking);
    start_worker(u.check_thread, updater_check_thread, "updater check");
}

int updater_check_thread(void*) {
    UpdaterRecord& u = updater_record;
    char address[256];
    int n = snprintf(address, sizeof address, "%s/repos/%s/releases/latest",
                     updater_service_address(), u.repository_path);
    size_t size = 0;
    uint8_t* body =
        n > 0 && size_t(n) < sizeof address ? fetch_url(address, &size, false) : nullptr;
    if (!body) {
        updater_fail("cannot fetch the release feed %s", address);
        return 0;
    }
    // The feed comes as counted bytes, so it grows by one for the closing null. When realloc
    // fails, the old block is still ours to free.
    auto* text = static_cast<char*>(realloc(body, size + 1));
    if (!text) {
        free(body);
        updater_fail("not enough memory for the release feed");
        return 0;
    }
    text[size] = 0;
    parse_release(text);
    free(text);
    return 0;
}

int updater_download_thread(void*) {
    UpdaterRecord& u = updater_record;
    size_t size = 0;
    uint8_t* package = fetch_url(u.package_url, &size, true);
    const char* failure = nullptr;
    if (!package || SDL_AtomicGet(&u.stop_requested)) failure = "cannot fetch the package";
    else if (!u.package_digest[0]) failure = "the release feed gives no digest for the package";
    // The digest is compared before unpack_package runs, so a package that does not match writes
    // nothing to the staging folder. Both strings are lower-case hex, which makes strcmp enough.
    if (!failure) {
        char digest[65];
        sha256_hex(package, size, digest);
        if (strcmp(digest, u.package_digest) != 0)
            failure = "the package's digest differs from the release feed's";
    }
    if (!failure && !unpack_package(package, size)) failure = "cannot unpack the package";
    free(package);
    if (failure) updater_fail("%s (%s)", failure, u.package_url);
    else SDL_AtomicSet(&u.state, updater_ready);
    return 0;
}

void updater_join_workers() {
    join(updater_record.check_thread);
    join(updater_record.download_thread);
}

void updater_shutdown() {
    // The flag is set before the joins so that running transfers end early. The HTTPS cleanup
    // comes last, when no worker can still be using it.
    SDL_AtomicSet(&updater_record.stop_requested, 1);
    updater_join_workers();
    https_global_cleanup();
}
