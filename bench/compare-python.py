#!/usr/bin/env python3
"""The Python package against the C++ layer, as whole processes, side by side on one file.

    bench/compare-python.py [--build DIR] [--runs N] [--mb N] [--one-by-one-runs N]

Each process reads the generated drawing of N MB (UTF-8 with a byte-order mark, the default
100) and sums the coordinates of every line segment: bench/sum_lines (C++, OpenTempFile and the
span of the segments), bench/sum_lines_c (C, through the C interface with one bulk copy), and
bench/sum_lines.py through the Python package run by Debian's python3, with the columns of one
bulk copy (the fast way) and by iterating over the records. On 1, 2 and all the processors this
process may use (taskset), the processes alternate, in an order that rotates from round to
round; the script prints the medians of their wall, user and system times, of their peak
memory, and of each one's ratio to the C++ process of the same round. Then the slow path:
``lines[i]`` for every segment, a call into the library each, on all processors.

DIR is a Release build with -DJWW_BUILD_BENCH=ON (default build/bench-release, configured and
built here when missing); the generated file is kept in DIR/bench-data, the one that
bench/compare-program.py uses.
"""
import argparse
import importlib.util
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = "/usr/bin/python3"

# The timing, the generator and the processor sets of the program's own benchmark.
_spec = importlib.util.spec_from_file_location(
    "compare_program", os.path.join(ROOT, "bench", "compare-program.py"))
compare_program = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(compare_program)
timed, generate, cpu_sets = compare_program.timed, compare_program.generate, compare_program.cpu_sets


def build(build_dir):
    need = [os.path.join(build_dir, "bench", name)
            for name in ("sum_lines", "sum_lines_c", "generate_handover")]
    need.append(os.path.join(build_dir, "python", "jwwgaibu", "libjwwgaibu.so.1"))
    if all(os.path.exists(p) for p in need):
        return
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DJWW_BUILD_BENCH=ON", "-DJWW_BUILD_TESTS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "4", "--target", "sum_lines",
                    "sum_lines_c", "generate_handover", "jww_python"], check=True,
                   stdout=subprocess.DEVNULL)


def result(args, env):
    """What a process printed: the number of segments and their sum."""
    out = subprocess.run(args, check=True, env=env, capture_output=True, text=True).stdout
    count, _, total = out.split()[0], None, float(out.split()[-1])
    return int(count), total


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench-release"))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--mb", type=int, default=100)
    parser.add_argument("--one-by-one-runs", type=int, default=3)
    args = parser.parse_args()
    build(args.build)
    data = os.path.join(args.build, "bench-data")
    os.makedirs(data, exist_ok=True)
    path = generate(args.build, data, f"utf8-{args.mb}.txt", ["--mb", str(args.mb)])
    env = dict(os.environ, PYTHONPATH=os.path.join(args.build, "python"))
    env.pop("JWWGAIBU_LIBRARY", None)
    bench = os.path.join(args.build, "bench")
    script = os.path.join(ROOT, "bench", "sum_lines.py")
    ways = [("C++", [os.path.join(bench, "sum_lines"), path]),
            ("C", [os.path.join(bench, "sum_lines_c"), path]),
            ("Python, columns", [PYTHON, script, path, "--way", "columns"]),
            ("Python, records", [PYTHON, script, path, "--way", "records"])]

    # Every way reads the same segments and sums them to the same value (in its own order).
    want = result(ways[0][1], env)
    for name, command in ways[1:] + [("one by one", ways[2][1][:3] + ["--way", "one-by-one"])]:
        count, total = result(command, env)
        if count != want[0] or abs(total - want[1]) > 1e-9 * abs(want[1]):
            raise SystemExit(f"{name} read {count} segments summing to {total}, not {want}")
    print(f"{os.path.getsize(path) / 2**20:.0f} MB, {want[0]} line segments; "
          f"{args.runs} rounds, the order rotating (medians):")
    print(f"  {'processors':12} {'way':18} {'wall':>8} {'/ C++':>7} {'user':>8} {'system':>8} "
          f"{'peak memory':>12}")
    for cores, cpus in cpu_sets():
        times = {name: [] for name, _ in ways}
        for k in range(args.runs):
            order = ways[k % len(ways):] + ways[:k % len(ways)]
            for name, command in order:
                times[name].append(timed(["taskset", "-c", cpus] + command, env=env))
        for name, _ in ways:
            runs = times[name]
            ratio = statistics.median(r[0] / c[0] for r, c in zip(runs, times["C++"]))
            print(f"  {cores:12} {name:18} {statistics.median(r[0] for r in runs):7.3f}s "
                  f"{ratio:7.2f} {statistics.median(r[2] for r in runs):7.3f}s "
                  f"{statistics.median(r[3] for r in runs):7.3f}s "
                  f"{statistics.median(r[1] for r in runs) / 2**20:8.1f} MiB")
    allcpus = cpu_sets()[-1][1]
    slow = [timed(["taskset", "-c", allcpus, PYTHON, script, path, "--way", "one-by-one"],
                  env=env)[0] for _ in range(args.one_by_one_runs)]
    fast = [timed(["taskset", "-c", allcpus] + ways[0][1], env=env)[0]
            for _ in range(args.one_by_one_runs)]
    wall = statistics.median(slow)
    print(f"One by one (lines[i]), all processors: {wall:.2f} s, {wall / statistics.median(fast):.1f}"
          f" x the C++ process; {1e6 * (wall - statistics.median(fast)) / want[0]:.2f} µs per "
          "segment beyond it")


if __name__ == "__main__":
    sys.exit(main())
