// Placeholders for host routines whose own code is not written yet, one line each. None at
// present.
