// The media subsystem.
