// The program: its record, and its run from start-up through the frame loop to shutdown.
#include "host/program.h"

HostState host;

int host_main(int argc, char** argv) {
    if (int code = start_up(argc, argv)) return code;
    double frequency = double(SDL_GetPerformanceFrequency());
    while (!host.quit_requested)
        if (!run_frame(frequency)) return abandon_start_up();
    shut_down(argv);
    return 0;
}
