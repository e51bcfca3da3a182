"""hardening-check on programs, for the package's and the build's tests."""
import os
import platform
import shutil
import subprocess
import tempfile

PROGRAMS = ("korqun", "korqun-check", "korqun-test")


def cet_marks_possible(compiler):
    """Whether a program linked here can carry the marks of control-flow
    protection: on x86 only, and only where the C library's start files are
    marked too (they are not on every system, and one unmarked object leaves
    the whole program unmarked)."""
    if platform.machine() not in ("x86_64", "i386", "i686"):
        return False
    with tempfile.TemporaryDirectory(prefix="korqun-cet-") as scratch:
        source = os.path.join(scratch, "main.cpp")
        with open(source, "w") as f:
            f.write("int main() { return 0; }\n")
        program = os.path.join(scratch, "main")
        subprocess.run([compiler, "-O2", "-fcf-protection", source, "-o", program], check=True)
        return "Control flow integrity: yes" in run([program]).stdout


def run(programs, fortify=True, cfprotection=True):
    """hardening-check on the programs: PIE, stack protector, fortified calls,
    RELRO and immediate binding, control-flow marks; the CompletedProcess."""
    options = [] if fortify else ["--nofortify"]
    if not cfprotection:
        options.append("--nocfprotection")
    return subprocess.run(["hardening-check", *options, *programs], capture_output=True,
                          text=True)


def tool():
    return shutil.which("hardening-check")
