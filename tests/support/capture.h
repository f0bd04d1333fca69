// Capturing what the code under test writes to standard error or standard output, in place of
// GoogleTest's own capture (which puts its files in the system's temporary folder whatever the
// environment says). The text goes to a file below the tests' temporary root (TMPDIR) that is
// removed as soon as it is made: nothing is left anywhere, also by a case killed mid-capture.
#pragma once

#include <string>

// Each call flushes every output stream first, as GoogleTest's capture does.
// Starts capturing standard error; a capture of it still running is ended first.
void capture_stderr();
// Ends the capture and returns what was written to standard error meanwhile.
std::string captured_stderr();
void capture_stdout();
std::string captured_stdout();
