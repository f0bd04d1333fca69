"""The timing check of scripts/check_charge_timing.py: its tables, its reader and its rules."""
