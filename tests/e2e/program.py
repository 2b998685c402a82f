"""How the end-to-end and content checks start the game.

A cross-built program (e.g. for 64-bit ARM) runs under the user-mode emulator named by the
LH_EMULATOR environment variable (e.g. "qemu-aarch64"); unset or empty, it runs directly.
Emulated runs are several times slower, so wall-clock time-outs are scaled by
LH_EMULATOR_SLOWDOWN (default 5) when an emulator is in use. Game time (--seconds) is not
affected: the frame clock is fixed, so a run reaches the same state however fast it goes."""
import os
import shlex


def emulator():
    return shlex.split(os.environ.get("LH_EMULATOR", ""))


def command(game, *args):
    """The argument list that runs GAME with ARGS, under the emulator if one is set."""
    return emulator() + [game, *args]


def timeout(seconds):
    """A wall-clock time-out of SECONDS on this machine, scaled for an emulated run."""
    if not emulator():
        return seconds
    return seconds * float(os.environ.get("LH_EMULATOR_SLOWDOWN", "5"))
