// The program: its record, and its run from start-up through the frame loop to shutdown.
#include <csignal>

#include "host/program.h"

HostState host;

int host_main(int argc, char** argv) {
    // A write past the file-size limit (ulimit -f) fails with "File too large" instead of
    // ending the program without a word: each save then reports it and removes its temporary.
    signal(SIGXFSZ, SIG_IGN);
    if (int code = start_up(argc, argv)) return code;
    double frequency = double(SDL_GetPerformanceFrequency());
    // A screenshot that cannot be written ends the run with code 1, through the same shutdown
    // as any quit: the unkept live replay goes and the settings are saved.
    int code = 0;
    while (!host.quit_requested && code == 0)
        if (!run_frame(frequency)) code = 1;
    shut_down(argv);
    return code;
}
