#!/usr/bin/env python3
"""The whole program against mawk, as processes, side by side on the same generated files.

    bench/compare-program.py [--build DIR] [--runs N] [--mb N] [--skip-scaling] [--earlier EXE]

For each encoding of a generated drawing (UTF-8 with a byte-order mark, UTF-16LE with its mark,
and Shift_JIS read through the ANSI code page of a Japanese locale), and on 1, 2 and all the
processors this process may use (taskset), it runs the program as the host does, a fresh
JWC_TEMP.TXT beside it, alternating with mawk '{n+=NF} END{print n}' on the same file, and prints
the median of the ratios of their wall times, with the medians of the times themselves and of the
program's user and system time. A third process in the same alternation only writes as much fresh
memory as the program's peak (bench/fresh_memory): its ratio to mawk is the part of a run that is
the system's handing out of memory, which no reader that keeps its records avoids. Then:

  - the peak memory of the program on each file, against the file's size;
  - whether the program reads the UTF-8 file whole under an address-space limit of three times
    its size, with threads and without (one processor);
  - the time per megabyte from 1 MB to 1 GB, and two kinds of one line of 100 MB against 100 MB
    of lines;
  - the program on a typical file of 50 lines against an empty C++ program.

With --earlier, another build of the program (an earlier version, say) runs in the same
alternation and in the memory measurement, so that the two are compared under the same conditions;
its wall, ratio to mawk, user and system time are printed after the program's.

DIR is a Release build with -DJWW_BUILD_BENCH=ON (default build/bench-release, configured and
built here when missing). The generated files are kept in DIR/bench-data.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(args, **kw):
    return subprocess.run(args, check=True, **kw)


def build(build_dir):
    need = [os.path.join(build_dir, "app", "CentreLine"),
            os.path.join(build_dir, "bench", "generate_handover"),
            os.path.join(build_dir, "bench", "fresh_memory")]
    if all(os.path.exists(p) for p in need):
        return
    run(["cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
         "-DJWW_BUILD_BENCH=ON", "-DJWW_BUILD_TESTS=OFF"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 2), "--target",
         "CentreLine", "generate_handover", "fresh_memory"], stdout=subprocess.DEVNULL)


def generate(build_dir, data, name, args):
    path = os.path.join(data, name)
    if not os.path.exists(path):
        run([os.path.join(build_dir, "bench", "generate_handover"), path] + args,
            stdout=subprocess.DEVNULL)
    return path


def sjis_locale(data):
    """A Shift_JIS locale of our own, so that the program's ANSI code page is 932."""
    path = os.path.join(data, "locale")
    if not os.path.isdir(os.path.join(path, "ja_JP.SJIS")):
        os.makedirs(path, exist_ok=True)
        # localedef warns that Shift_JIS is no ISO C character set; -c writes the locale anyway.
        subprocess.run(["localedef", "-c", "-i", "ja_JP", "-f", "SHIFT_JIS",
                        os.path.join(path, "ja_JP.SJIS")], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    if not os.path.isdir(os.path.join(path, "ja_JP.SJIS")):
        return None
    return {"LOCPATH": path, "LC_ALL": "ja_JP.SJIS"}


def timed(args, env=None, limit_as=None):
    """Wall time in seconds, peak memory in bytes, and user and system time in seconds of one
    process."""
    def limits():
        if limit_as:
            resource.setrlimit(resource.RLIMIT_AS, (limit_as, limit_as))
    start = time.perf_counter()
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, preexec_fn=limits)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{args[0]} ended with status {status}")
    return wall, usage.ru_maxrss * 1024, usage.ru_utime, usage.ru_stime


class Folder:
    """The program in a folder of its own, and a fresh hand-over file beside it for each run: a
    hard link, which the reply replaces without touching the generated file."""

    def __init__(self, program, where):
        self.dir = where
        shutil.rmtree(where, ignore_errors=True)
        os.makedirs(where)
        self.program = os.path.join(where, "CentreLine")
        shutil.copy2(program, self.program)
        self.handover = os.path.join(where, "JWC_TEMP.TXT")

    def place(self, source):
        if os.path.exists(self.handover):
            os.remove(self.handover)
        os.link(source, self.handover)

    def run(self, source, cpus, env=None, limit_as=None):
        self.place(source)
        return timed(["taskset", "-c", cpus, self.program], env=env, limit_as=limit_as)

    def reply(self):
        with open(self.handover, "rb") as f:
            return f.read()


def cpu_sets():
    cpus = sorted(os.sched_getaffinity(0))
    sets = [("1", str(cpus[0]))]
    if len(cpus) >= 2:
        sets.append(("2", f"{cpus[0]},{cpus[1]}"))
    if len(cpus) > 2:
        sets.append((f"all ({len(cpus)})", ",".join(map(str, cpus))))
    return sets


def side_by_side(folder, earlier, fresh, files, runs):
    print(f"The program against mawk, {runs} runs each, alternating (medians):")
    print("  (user, system: the program's processor time; fresh memory: a process that only")
    print("   writes as much fresh memory as the program's peak, against mawk)")
    extra = f" {'earlier':>9} {'ratio':>7} {'user':>7} {'system':>7}" if earlier else ""
    print(f"  {'file':24} {'processors':12} {'program':>9} {'mawk':>9} {'ratio':>7} "
          f"{'user':>7} {'system':>7} {'fresh memory':>13}{extra}")
    for label, path, env in files:
        for cores, cpus in cpu_sets():
            ours, theirs, floor, before = [], [], [], []
            for k in range(runs):
                # The earlier build runs before the program in every other round, so that
                # neither always follows the same process.
                if earlier and k % 2:
                    before.append(earlier.run(path, cpus, env))
                ours.append(folder.run(path, cpus, env))
                theirs.append(timed(["taskset", "-c", cpus, "mawk", "{n+=NF} END{print n}",
                                     path])[0])
                floor.append(timed(["taskset", "-c", cpus, fresh,
                                    str(max(1, ours[-1][1] >> 20))])[0])
                if earlier and k % 2 == 0:
                    before.append(earlier.run(path, cpus, env))
            ratio = statistics.median(a[0] / b for a, b in zip(ours, theirs))
            line = (f"  {label:24} {cores:12} {statistics.median(o[0] for o in ours):8.3f}s "
                    f"{statistics.median(theirs):8.3f}s {ratio:7.2f} "
                    f"{statistics.median(o[2] for o in ours):6.3f}s "
                    f"{statistics.median(o[3] for o in ours):6.3f}s "
                    f"{statistics.median(a / b for a, b in zip(floor, theirs)):13.2f}")
            if earlier:
                line += (f" {statistics.median(b[0] for b in before):8.3f}s "
                         f"{statistics.median(b[0] / t for b, t in zip(before, theirs)):7.2f} "
                         f"{statistics.median(b[2] for b in before):6.3f}s "
                         f"{statistics.median(b[3] for b in before):6.3f}s")
            print(line)


def memory(folders, files):
    print("Peak memory (the most of three runs):")
    for name, folder in folders:
        for label, path, env in files:
            size = os.path.getsize(path)
            peak = max(folder.run(path, "0-" + str(os.cpu_count() - 1), env)[1] for _ in range(3))
            print(f"  {name:8} {label:24} {peak / 2**20:7.1f} MiB = {peak / size:.2f} x the file "
                  f"({size / 2**20:.1f} MiB)")


def address_space(folder, path):
    size = os.path.getsize(path)
    cpus = sorted(os.sched_getaffinity(0))
    folder.run(path, ",".join(map(str, cpus)))
    want = folder.reply()
    print(f"Under an address-space limit of 3 x the file ({3 * size / 2**20:.0f} MiB):")
    for label, chosen in (("with threads", ",".join(map(str, cpus))), ("on one processor", str(cpus[0]))):
        try:
            folder.run(path, chosen, limit_as=3 * size)
            ok = folder.reply() == want
        except RuntimeError:
            ok = False
        print(f"  {label:18} {'read whole' if ok else 'NOT read whole'}")


def scaling(build_dir, data, folder, runs):
    print("Time per MB, all processors (medians):")
    allcpus = ",".join(map(str, sorted(os.sched_getaffinity(0))))
    for mb in (1, 10, 100, 1000):
        path = generate(build_dir, data, f"utf8-{mb}.txt", ["--mb", str(mb)])
        walls = [folder.run(path, allcpus)[0] for _ in range(runs if mb < 1000 else 3)]
        wall = statistics.median(walls)
        print(f"  {mb:5} MB  {wall:7.3f} s  {1000 * wall / mb:6.2f} ms/MB")
        if mb == 1000:
            os.remove(path)
    # One line of 100 MB, two ways: the drawing's lines joined by blanks, so that the line is
    # the file-name record of the header and its text is the whole rest of the file (kept whole,
    # in UTF-16: 200 MB); and the same without the header's first line, a line of some 20 million
    # fields of which a record takes at most 400.
    lines = generate(build_dir, data, "utf8-100.txt", ["--mb", "100"])
    one_text = os.path.join(data, "one-line-text-100.txt")
    one_fields = os.path.join(data, "one-line-fields-100.txt")
    if not os.path.exists(one_text) or not os.path.exists(one_fields):
        with open(lines, "rb") as src:
            body = src.read()
        with open(one_text, "wb") as dst:
            dst.write(body.replace(b"\r\n", b" "))
        with open(one_fields, "wb") as dst:
            dst.write(b"\xef\xbb\xbf" + body[body.index(b"\r\n") + 2:].replace(b"\r\n", b" "))
    for label, path in (("100 MB of lines", lines), ("one line, a 100 MB text", one_text),
                        ("one line of fields", one_fields)):
        for cores, cpus in cpu_sets()[:1] + cpu_sets()[-1:]:
            wall = statistics.median(folder.run(path, cpus)[0] for _ in range(runs))
            print(f"  {label:24} {cores:10} {wall:7.3f} s")


def start_up(build_dir, data, folder, runs):
    empty = os.path.join(data, "empty")
    if not os.path.exists(empty):
        src = os.path.join(data, "empty.cpp")
        with open(src, "w") as f:
            f.write("int main() {}\n")
        run(["c++", "-O2", "-o", empty, src])
    typical = generate(build_dir, data, "typical-50.txt", ["--lines", "50"])
    cpu = str(sorted(os.sched_getaffinity(0))[0])
    ours = statistics.median(folder.run(typical, cpu)[0] for _ in range(runs * 5))
    base = statistics.median(timed(["taskset", "-c", cpu, empty])[0] for _ in range(runs * 5))
    print(f"A typical file of 50 lines: {1000 * ours:.2f} ms; an empty C++ program: "
          f"{1000 * base:.2f} ms; ratio {ours / base:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench-release"))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--mb", type=int, default=100)
    parser.add_argument("--skip-scaling", action="store_true")
    parser.add_argument("--earlier", help="another build of CentreLine to run alongside")
    args = parser.parse_args()
    build(args.build)
    data = os.path.join(args.build, "bench-data")
    os.makedirs(data, exist_ok=True)
    mb = str(args.mb)
    files = [("UTF-8 with mark", generate(args.build, data, f"utf8-{mb}.txt", ["--mb", mb]),
              None),
             ("UTF-16LE with mark", generate(args.build, data, f"utf16-{mb}.txt",
                                             ["--mb", mb, "--utf16"]), None)]
    sjis = sjis_locale(data)
    if sjis:
        files.append(("Shift_JIS (code page)", generate(args.build, data, f"sjis-{mb}.txt",
                                                        ["--mb", mb, "--sjis"]),
                      dict(os.environ, **sjis)))
    else:
        print("no Shift_JIS locale could be made (localedef, package locales): skipped")
    folder = Folder(os.path.join(args.build, "app", "CentreLine"), os.path.join(data, "run"))
    earlier = Folder(args.earlier, os.path.join(data, "run-earlier")) if args.earlier else None
    fresh = os.path.join(args.build, "bench", "fresh_memory")
    side_by_side(folder, earlier, fresh, files, args.runs)
    memory([("program", folder)] + ([("earlier", earlier)] if earlier else []), files)
    address_space(folder, files[0][1])
    if not args.skip_scaling:
        scaling(args.build, data, folder, args.runs)
    start_up(args.build, data, folder, args.runs)


if __name__ == "__main__":
    sys.exit(main())
