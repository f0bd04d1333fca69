// Helpers for the host's real-window tests: the program binary started with a chosen
// environment, an X server of a known screen size on a free display, the few Xlib calls that
// look at its windows, and the program started in the case's own process on that display.
#pragma once

#include <gtest/gtest.h>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host/program.h"
#include "tests/support/required_tools.h"
#include "updater/updater.h"

inline std::string program_path() {
    char self[1024];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = 0;
    std::string dir(self);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../host/vorlane";
}

// Starts `args` with the environment, less the entries named in `dropped` and with `extra`
// entries in place of those of their names, and its standard error into `error_path` when one
// is given; returns the process id or -1. The process is killed when the test process ends, so
// that a test program that was stopped leaves no X server or program running.
inline pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& extra,
            const std::vector<std::string>& dropped = {}, const std::string& error_path = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool drop = false;
        for (const std::string& x : extra)
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) drop = true;
        for (const std::string& name : dropped)
            if (entry.compare(0, name.size() + 1, name + "=") == 0) drop = true;
        if (!drop) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid != 0) return pid < 0 ? -1 : pid;
    // Only calls that are safe between fork and exec from here on.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    if (!error_path.empty()) {
        int fd = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, 2) < 0) _exit(127);
        close(fd);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

inline std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The exit code of `pid` once it has ended, however long that takes; -1 when it cannot be
// waited for.
inline int wait_exit(pid_t pid) {
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// True while `pid` runs; once it has ended, false with its exit code in `code`.
inline bool still_running(pid_t pid, int& code) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == 0) return true;
    code = done != pid ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

// The few Xlib calls the capture needs, loaded at run time.
struct Xlib {
    void* library = dlopen("libX11.so.6", RTLD_NOW);
    template <typename F> F get(const char* name) {
        return reinterpret_cast<F>(dlsym(library, name));
    }
    decltype(&XOpenDisplay) open_display =
        library ? get<decltype(&XOpenDisplay)>("XOpenDisplay") : nullptr;
    decltype(&XCloseDisplay) close_display =
        library ? get<decltype(&XCloseDisplay)>("XCloseDisplay") : nullptr;
    decltype(&XQueryTree) query_tree = library ? get<decltype(&XQueryTree)>("XQueryTree") : nullptr;
    decltype(&XFetchName) fetch_name = library ? get<decltype(&XFetchName)>("XFetchName") : nullptr;
    decltype(&XFree) free = library ? get<decltype(&XFree)>("XFree") : nullptr;
    decltype(&XGetWindowAttributes) attributes =
        library ? get<decltype(&XGetWindowAttributes)>("XGetWindowAttributes") : nullptr;
    decltype(&XGetImage) get_image = library ? get<decltype(&XGetImage)>("XGetImage") : nullptr;
    decltype(&XSetErrorHandler) set_error_handler =
        library ? get<decltype(&XSetErrorHandler)>("XSetErrorHandler") : nullptr;
    decltype(&XSelectInput) select_input =
        library ? get<decltype(&XSelectInput)>("XSelectInput") : nullptr;
    decltype(&XSync) sync = library ? get<decltype(&XSync)>("XSync") : nullptr;
    decltype(&XPending) pending = library ? get<decltype(&XPending)>("XPending") : nullptr;
    decltype(&XNextEvent) next_event =
        library ? get<decltype(&XNextEvent)>("XNextEvent") : nullptr;
    decltype(&XMapWindow) map_window =
        library ? get<decltype(&XMapWindow)>("XMapWindow") : nullptr;
    decltype(&XUnmapWindow) unmap_window =
        library ? get<decltype(&XUnmapWindow)>("XUnmapWindow") : nullptr;
    decltype(&XGrabServer) grab_server =
        library ? get<decltype(&XGrabServer)>("XGrabServer") : nullptr;
    decltype(&XUngrabServer) ungrab_server =
        library ? get<decltype(&XUngrabServer)>("XUngrabServer") : nullptr;
    decltype(&XInternAtom) intern_atom =
        library ? get<decltype(&XInternAtom)>("XInternAtom") : nullptr;
    decltype(&XSendEvent) send_event =
        library ? get<decltype(&XSendEvent)>("XSendEvent") : nullptr;
    // A window that goes away while it is looked at is an error the test reports itself; Xlib's
    // own handler would end the test process and leave its X server running.
    bool ok() {
        if (set_error_handler) set_error_handler([](Display*, XErrorEvent*) { return 0; });
        return open_display && query_tree && fetch_name && attributes && get_image &&
               set_error_handler && select_input && sync && pending && next_event && map_window &&
               unmap_window && grab_server && ungrab_server;
    }

    Window find(Display* d, Window w, const char* title) {
        char* name = nullptr;
        if (fetch_name(d, w, &name) && name) {
            bool match = !strcmp(name, title);
            free(name);
            if (match) return w;
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!query_tree(d, w, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) found = find(d, children[i], title);
        if (children) free(children);
        return found;
    }

    // The viewable window of that title, 0 when there is none.
    Window viewable(Display* d, const char* title, XWindowAttributes& a) {
        Window w = find(d, DefaultRootWindow(d), title);
        return w && attributes(d, w, &a) && a.map_state == IsViewable ? w : 0;
    }
};

// An X server of a known screen size on a free display number, stopped at the end. The server
// picks the number itself and reports it once it takes connections, so test runs side by side
// never meet on one display.
struct XvfbServer {
    Xlib& x;
    pid_t pid = -1;
    Display* display = nullptr;
    std::string name;
    XvfbServer(Xlib& xlib, const char* screen) : x(xlib) {
        int ends[2];
        if (pipe(ends) != 0) return;
        fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        pid = spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", screen,
                     "-nolisten", "tcp"},
                    {});
        close(ends[1]);
        // The number comes once the server takes connections, however long it takes to start;
        // the end of the pipe without it means the server has ended.
        std::string number;
        char c;
        while (pid > 0 && read(ends[0], &c, 1) == 1 && c != '\n') number += c;
        close(ends[0]);
        if (number.empty()) {
            // Ended: pid -1 when there is no Xvfb to run, else 0.
            pid = pid > 0 && wait_exit(pid) == 127 ? -1 : pid > 0 ? 0 : pid;
            return;
        }
        name = ":" + number;
        display = x.open_display(name.c_str());
    }
    // Why the server cannot be used, or null when it is running and connected.
    const char* unavailable() const {
        return pid < 0 ? "Xvfb is not available" : !display ? "Xvfb did not start" : nullptr;
    }
    ~XvfbServer() {
        if (display) x.close_display(display);
        if (pid > 0) kill(pid, SIGTERM);
        if (pid > 0) wait_exit(pid);
    }
};

// The game window's title: the program's name and the version the build gives it.
inline std::string game_window_title() {
    return std::string("Vorlane Trevik v") + program_version();
}

// A real-window test that cannot reach Xvfb fails under scripts/test.sh (required_tools.h).
#define SKIP_WITHOUT_XVFB(reason) SKIP_WITHOUT_TOOL(reason)

// The colour at (5, 5) of the window, the margin beside the picture: the dark background once a
// frame was presented, whatever lies below the window before that. -1 when it cannot be had.
inline long window_margin(Xlib& x, Display* d, Window w) {
    XImage* image = x.get_image(d, w, 0, 0, 8, 8, AllPlanes, ZPixmap);
    if (!image) return -1;
    long colour = long(XGetPixel(image, 5, 5) & 0xFFFFFF);
    XDestroyImage(image);
    return colour;
}

// Waits, on the window system's own connection, until SDL has the window's expose event
// queued: each time the connection brings more, it is read into SDL's queue and looked at.
inline bool wait_for_expose(Display* program_display) {
    for (;;) {
        SDL_PumpEvents();
        SDL_Event events[64];
        int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int i = 0; i < n; ++i)
            if (events[i].window.event == SDL_WINDOWEVENT_EXPOSED) return true;
        if (n == 64) return false; // the queue is full of other window events
        pollfd connection = {ConnectionNumber(program_display), POLLIN, 0};
        if (poll(&connection, 1, -1) < 0 && errno != EINTR) return false;
    }
}

// The program started in this process (a child of the case's) on the X server's display, with
// the X11 driver and the dummy audio driver, `args` after the program's name; its window's X11
// ids, and the case's own connection to the display. What start() gives: 0 when it started, 1
// when the start-up failed, 2 when no X11 window came.
struct ProgramOnDisplay {
    std::vector<std::string> args;
    std::vector<char*> argv;
    Display* mine = nullptr;            // the case's own connection
    Display* program_display = nullptr; // SDL's
    Window window = 0;

    int start(Xlib& x, const XvfbServer& server, std::vector<std::string> program_args) {
        setenv("DISPLAY", server.name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        args = {"vorlane"};
        args.insert(args.end(), program_args.begin(), program_args.end());
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (start_up(int(args.size()), argv.data()) != 0) return 1;
        mine = x.open_display(server.name.c_str());
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!mine || !SDL_GetWindowWMInfo(host.window, &info) || info.subsystem != SDL_SYSWM_X11)
            return 2;
        program_display = info.info.x11.display;
        window = info.info.x11.window;
        return 0;
    }
    // Closes the case's connection and shuts the program down.
    void end(Xlib& x) {
        if (mine) x.close_display(mine);
        shut_down(argv.data());
    }
};

// The set-up of a real-window case: Xlib and an X server of the screen size given.
// unavailable() says why the case cannot run, null when it can.
struct XvfbCase {
    Xlib x;
    std::optional<XvfbServer> server;
    explicit XvfbCase(const char* screen) {
        if (x.ok()) server.emplace(x, screen);
    }
    const char* unavailable() const {
        return !server ? "libX11 is not available" : server->unavailable();
    }
};
