// Program entry, through SDL's main shim.
#include <SDL.h>

#include "host/host.h"

int main(int argc, char** argv) { return host_main(argc, argv); }
