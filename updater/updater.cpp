// The updater subsystem.
