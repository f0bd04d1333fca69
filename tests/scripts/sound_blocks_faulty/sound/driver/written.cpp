// A hand-written file of the driver, which the check leaves alone.
