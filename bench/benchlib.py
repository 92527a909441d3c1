"""What the benchmark scripts share: running a program and measuring it, the feeds of
field texts, and the minimum / median / maximum of a set of runs."""

import os
import random
import statistics
import subprocess
import time
from dataclasses import dataclass


def spread(values, form="{:.0f}"):
    """min / median / max of the values, each written with `form`."""
    ordered = sorted(values)
    return " / ".join(form.format(v) for v in (ordered[0], statistics.median(ordered), ordered[-1]))


def load():
    """The machine's load as the kernel counts it, for every figure to be read against."""
    with open("/proc/loadavg") as f:
        one, five, fifteen = f.read().split()[:3]
    return f"load average {one} {five} {fifteen} on {os.cpu_count()} CPUs"


@dataclass
class Measured:
    wall: float  # seconds from start to exit
    cpu: float  # user + system seconds of the program alone
    max_rss_kib: int
    exit_code: int


def measure(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL):
    """Runs argv to its end and returns its own times and peak memory (wait4), whatever
    else shares the pipeline."""
    start = time.monotonic()
    process = subprocess.Popen(argv, stdin=stdin, stdout=stdout)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    return Measured(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, process.returncode)


# Texts that are not numbers, and how a field would hold them.
JUNK = ["abc", "n/a", "12 kg", "1.2.3", "--5", "e5", "0x1F", "12,5", "1e5.5", "five", "-",
        "12345.678x", "\t7", "3.5e+-2", "INF"]


def _number(rng):
    kind = rng.randrange(4)
    if kind == 0:
        return str(rng.randrange(100000))
    if kind == 1:
        return f"{rng.random() * 1000:.{1 + rng.randrange(6)}f}"
    if kind == 2:
        return f"{rng.random() * 10:.{1 + rng.randrange(3)}f}"
    return f"{rng.random() * 10:.{rng.randrange(8)}f}e{rng.randrange(60) - 30}"


def texts(count, seed, bad=0.0, beyond=0.0):
    """`count` field texts, each with the answer it must get: integers, decimals,
    negatives and exponents; a share `bad` that are not numbers and a share `beyond`
    outside the double range. The same seed gives the same texts."""
    rng = random.Random(seed)
    result = []
    for _ in range(count):
        sign = "-" if rng.random() < 0.25 else ""
        r = rng.random()
        if r < bad:
            result.append(("bad-input", rng.choice(JUNK)))
        elif r < bad + beyond:
            exponent = 309 + rng.randrange(90)
            result.append(("overflow", f"{sign}{1 + rng.randrange(9)}.{rng.randrange(1000)}e{exponent}"))
        else:
            result.append(("ok", sign + _number(rng)))
    return result


def answer_counts(program, args, feed_path):
    """How many lines of each answer (ok, bad-input, ...) the program gives the feed."""
    with open(feed_path, "rb") as feed:
        done = subprocess.run([program, *args], stdin=feed, capture_output=True, check=False)
    if done.returncode not in (0, 3):
        raise SystemExit(f"{program} {' '.join(args)} failed on {feed_path}: exit {done.returncode}")
    counts = {}
    for line in done.stdout.split(b"\n")[:-1]:
        answer = line.split(b"\t", 1)[0].decode()
        counts[answer] = counts.get(answer, 0) + 1
    return counts
