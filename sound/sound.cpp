// The sound subsystem.
