"""What the benchmark scripts share: running a program and measuring it, the feeds of
field texts, and the minimum / median / maximum of a set of runs."""

import os
import random
import statistics
import subprocess
import tempfile
from dataclasses import dataclass


def spread(values, form="{:.0f}"):
    """min / median / max of the values, each written with `form`."""
    ordered = sorted(values)
    return " / ".join(form.format(v) for v in (ordered[0], statistics.median(ordered), ordered[-1]))


def page_sizes():
    """The base page size and the transparent huge page setting, as the kernel gives them."""
    text = f"{os.sysconf('SC_PAGE_SIZE') // 1024} KiB base pages"
    try:
        with open("/sys/kernel/mm/transparent_hugepage/enabled") as f:
            mode = f.read().split("[")[1].split("]")[0]
        with open("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") as f:
            huge = int(f.read()) // (1 << 20)
        text += f", {huge} MiB transparent huge pages ({mode})"
    except (OSError, IndexError, ValueError):
        text += ", no transparent huge pages"
    return text


def load():
    """The machine's load as the kernel counts it, for every figure to be read against."""
    with open("/proc/loadavg") as f:
        one, five, fifteen = f.read().split()[:3]
    return f"load average {one} {five} {fifteen} on {os.cpu_count()} CPUs"


@dataclass
class Measured:
    wall: float  # seconds from start to exit
    user: float  # user seconds of the program alone
    system: float  # system seconds of the program alone
    max_rss_kib: int  # peak resident memory of the program alone
    minor_faults: int
    exit_code: int

    @property
    def cpu(self):
        return self.user + self.system


_launcher = None


def use_build(build):
    """Measures every program through the launcher of this build directory."""
    global _launcher
    _launcher = os.path.join(build, "bench/measure/orvane_run_measured")
    if not os.access(_launcher, os.X_OK):
        raise SystemExit(f"{_launcher} is missing; build first")


def build_of(program):
    """The build directory of <build>/app/convert/orvane-convert."""
    return os.path.normpath(os.path.join(os.path.dirname(program), "..", ".."))


def measure(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, small_pages=False):
    """Runs argv to its end and returns its own times and peak memory. A small launcher
    starts it and reads wait4: a program forked from this Python would carry Python's
    peak memory across exec, and the fork's time with it. With small_pages the program
    gets no transparent huge pages."""
    if _launcher is None:
        raise SystemExit("benchlib.use_build() was not called")
    with tempfile.NamedTemporaryFile("r", prefix="orvane-measured-") as result:
        pages = ["--small-pages"] if small_pages else []
        subprocess.run([_launcher, *pages, result.name, *argv], stdin=stdin, stdout=stdout,
                       check=False)
        fields = result.read().split()
    if len(fields) != 6:
        raise SystemExit(f"could not measure {argv[0]}")
    return Measured(float(fields[0]), float(fields[1]), float(fields[2]), int(fields[3]),
                    int(fields[4]), int(fields[5]))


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
