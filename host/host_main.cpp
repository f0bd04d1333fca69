// The program: its record, and its run from start-up through the frame loop to shutdown.
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "host/program.h"

HostState host;

namespace {

struct sigaction hang_up_before;
bool hang_up_taken = false;

// Only what is safe in a signal handler: the terminate signal, sent to the whole process so
// that a thread which does not hold it back takes it, makes SDL's handler note a quit, which
// the next look at the events finds.
void hang_up(int) {
    int saved = errno;
    kill(getpid(), SIGTERM);
    errno = saved;
}

// How often the process was continued (SIGCONT) after it stood stopped: only the handler
// writes it.
volatile sig_atomic_t continues = 0;

void note_continue(int) { continues = continues + 1; }

} // namespace

void count_continues() {
    struct sigaction noted = {};
    noted.sa_handler = note_continue;
    sigemptyset(&noted.sa_mask);
    noted.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &noted, nullptr);
}

uint32_t process_continues() { return uint32_t(continues); }

void take_hang_up_as_quit() {
    struct sigaction terminate, now;
    if (hang_up_taken || sigaction(SIGTERM, nullptr, &terminate) != 0 ||
        sigaction(SIGHUP, nullptr, &now) != 0)
        return;
    bool terminate_caught = (terminate.sa_flags & SA_SIGINFO) ||
                            (terminate.sa_handler != SIG_DFL && terminate.sa_handler != SIG_IGN);
    if (!terminate_caught || (now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL) return;
    struct sigaction taken = {};
    taken.sa_handler = hang_up;
    sigemptyset(&taken.sa_mask);
    taken.sa_flags = SA_RESTART;
    hang_up_taken = sigaction(SIGHUP, &taken, &hang_up_before) == 0;
}

void restore_hang_up() {
    if (hang_up_taken) sigaction(SIGHUP, &hang_up_before, nullptr);
    hang_up_taken = false;
}

int host_main(int argc, char** argv) {
    // A write past the file-size limit (ulimit -f) fails with "File too large" instead of
    // ending the program without a word: each save then reports it and removes its temporary.
    signal(SIGXFSZ, SIG_IGN);
    // A message to a standard error that is gone (a closed pipe, a closed terminal) is lost,
    // and the program goes on to its normal end: the write fails instead of ending it.
    signal(SIGPIPE, SIG_IGN);
    count_continues();
    if (int code = start_up(argc, argv)) return code;
    double frequency = double(SDL_GetPerformanceFrequency());
    // A screenshot that cannot be written ends the run with code 1, through the same shutdown
    // as any quit: the unkept live replay goes and the settings are saved.
    int code = 0;
    while (!host.quit_requested && code == 0)
        if (!run_frame(frequency)) code = 1;
    shut_down(argv);
    // So does a recording "--record" asked for that could not be put in place.
    if (host.files.recording_refused) code = 1;
    return code;
}
