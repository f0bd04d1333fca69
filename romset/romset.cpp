// The romset subsystem.
