#!/usr/bin/python3
"""The web build against its targets: what the browser receives from the project's own server (under 2 MB),
navigation to the first frame in headless chromium (under 3 s on a 10 Mbit/s, 40 ms link) beside the
desktop build's cold start measured in the same run, the time of a match frame (update and draw) against a
60 Hz frame, and the same with the CPU slowed four times as on a phone (first frame under 2 s, a match
frame's p95 under 8 ms, the longest stalls in the menu's first second).

  bench/web.py [--runs 5] [--before PAGE_DIR]   (after cmake --build build/web and build/release; needs xvfb-run)

With --before (a copy of build/web/page from before a change), both pages are measured in the same run,
round by round in turn, and every browser figure is given for each as min / median / max.
"""
import argparse
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
sys.path.insert(0, os.path.join(root, "tests", "web"))
from phone import Phone, Services  # noqa: E402

FRAME_BUDGET_MS = 1000 / 60


def download(page):
    """Every file the page fetches, gzipped at the highest level as a server would send it."""
    raw = packed = 0
    rows = []
    for dirpath, _, names in os.walk(page):
        for name in sorted(names):
            if name.endswith((".gz", ".br")):
                continue  # the copies a server may send in place of the file
            path = os.path.join(dirpath, name)
            data = open(path, "rb").read()
            size = len(gzip.compress(data, 9))
            raw += len(data)
            packed += size
            rows.append((os.path.relpath(path, page), len(data), size))
    return raw, packed, rows


def received(url):
    """Bytes the browser took over the wire for the page and everything it fetched (headers included)."""
    phone = Phone()
    try:
        phone.open(url)
        phone.wait_for(lambda: phone.js("return window.velunFirstFrameAt"), 60, "the first frame")
        entries = phone.js("return performance.getEntriesByType('navigation').concat("
                           "performance.getEntriesByType('resource')).map("
                           "e => [e.name, e.transferSize, e.encodedBodySize, e.decodedBodySize])")
        return entries
    finally:
        phone.close()


# A 10 Mbit/s link with 40 ms of latency each way, as a phone on a fair mobile network has.
SLOW_LINK = {"offline": False, "latency": 40, "downloadThroughput": 10e6 / 8, "uploadThroughput": 10e6 / 8}


def throttled(phone, link=None, cpu=None):
    send = phone.driver.execute_cdp_cmd
    if link:
        send("Network.enable", {})
        send("Network.emulateNetworkConditions", link)
    if cpu:
        send("Emulation.setCPUThrottlingRate", {"rate": cpu})


def desktop_cold_start(binary, runs):
    """Spawn to the first frame presented (the game quits right after it), under Xvfb, fresh profile."""
    times = []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as d:
            env = dict(os.environ, XDG_DATA_HOME=d)
            start = time.perf_counter()
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", binary, "--profile",
                            os.path.join(d, "p.db"), "--max-time", "0.001", "--set", "logLevel=off"],
                           env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times.append((time.perf_counter() - start) * 1000)
    return times


def xvfb_alone(runs):
    """What xvfb-run itself takes to start and stop, taken off the desktop figures."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", "true"], check=True)
        times.append((time.perf_counter() - start) * 1000)
    return times


def web_first_frames(url, runs, link=None, cpu=None):
    times = []
    for _ in range(runs):
        phone = Phone()  # a fresh browser: nothing cached, no profile
        try:
            throttled(phone, link, cpu)
            phone.open(url)
            times.append(phone.wait_for(lambda: phone.js("return window.velunFirstFrameAt"), 60, "the first frame"))
        finally:
            phone.close()
    return times


def menu_stalls(url, cpu):
    """The longest gaps between frames in the menu's first second, CPU slowed."""
    phone = Phone()
    try:
        throttled(phone, cpu=cpu)
        phone.open(url)
        phone.wait_for(lambda: phone.js("return window.velunFirstFrameAt"), 60, "the first frame")
        gaps = phone.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const start = performance.now(), stamps = [start];
            function frame(t) {
              stamps.push(t);
              if (t - start < 1000) requestAnimationFrame(frame);
              else done(stamps.slice(1).map((v, i) => v - stamps[i]));
            }
            requestAnimationFrame(frame);""")
        return sorted(gaps, reverse=True)[:2]
    finally:
        phone.close()


def match_frames(url, cpu=None):
    phone = Phone()
    try:
        throttled(phone, cpu=cpu)
        phone.open(url)
        phone.wait_event("scene", name="menu")
        phone.through_tutorial()
        phone.tap("room5")
        phone.wait_event("scene", name="game", timeout=30)
        time.sleep(8 * (cpu or 1))  # the room fills and the first question comes
        phone.js("Module.velunFrameTimes = []")
        time.sleep(6)
        return phone.js("return Module.velunFrameTimes")
    finally:
        phone.close()


def spread(values, digits=0):
    """min / median / max of a figure's rounds, in ms."""
    return " / ".join(f"{v:.{digits}f}" for v in (min(values), statistics.median(values), max(values))) + " ms"


def verdict(value, goal):
    return "within target" if value < goal else "OVER target"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--match-runs", type=int, default=1, help="rounds of the match frame figures")
    parser.add_argument("--page", default=os.path.join(root, "build", "web", "page"))
    parser.add_argument("--before", help="the page before a change, measured beside --page in the same run")
    parser.add_argument("--release", default=os.path.join(root, "build", "release"))
    args = parser.parse_args()
    services_program = os.path.join(args.release, "app", "services", "velun-services")
    game = os.path.join(args.release, "app", "velun")
    pages = [("before", args.before), ("after", args.page)] if args.before else [("", args.page)]

    for label, page in pages:
        raw, packed, rows = download(page)
        print(f"the page's files{' ' + label if label else ''} (gzip -9 here, for comparison):")
        for name, size, gz in sorted(rows, key=lambda r: -r[2])[:6]:
            print(f"  {name:28s} {size / 1e6:6.2f} MB -> {gz / 1e6:6.2f} MB")

    servers = {label: Services(services_program, page) for label, page in pages}
    figures = {label: {"web": [], "slow": [], "cpu": [], "stall1": [], "stall2": [], "frames": [], "phone": []}
               for label, _ in pages}
    try:
        for label, _ in pages:
            entries = received(servers[label].url)
            print(f"received by the browser from the project's server{' ' + label if label else ''} "
                  "(transfer size, body as sent, body decoded):")
            for name, transfer, encoded, decoded in sorted(entries, key=lambda e: -e[1])[:6]:
                print(f"  {name.rsplit('/', 1)[-1]:28s} {transfer / 1e6:6.2f} MB  {encoded / 1e6:6.2f}  {decoded / 1e6:6.2f}")
            wire = sum(e[1] for e in entries)
            print(f"  whole page over the wire: {wire / 1e6:.2f} MB (target: under 2 MB): " + verdict(wire, 2e6))
        # Round by round, each page in turn, so that a busier moment of the machine falls on both.
        for _ in range(args.runs):
            for label, _ in pages:
                url, f = servers[label].url, figures[label]
                f["web"] += web_first_frames(url, 1)
                f["slow"] += web_first_frames(url, 1, link=SLOW_LINK)
                f["cpu"] += web_first_frames(url, 1, cpu=4)
                gaps = menu_stalls(url, 4)
                f["stall1"].append(gaps[0])
                f["stall2"].append(gaps[1] if len(gaps) > 1 else 0)
        for _ in range(args.match_runs):
            for label, _ in pages:
                url, f = servers[label].url, figures[label]
                f["frames"].append(match_frames(url))
                f["phone"].append(match_frames(url, cpu=4))
    finally:
        for server in servers.values():
            server.close()
    desktop = desktop_cold_start(game, args.runs)
    xvfb = xvfb_alone(args.runs)
    d, x = statistics.median(desktop), statistics.median(xvfb)
    print(f"desktop cold start to the first frame under Xvfb (median of {args.runs}): {d - x:.0f} ms "
          f"({d:.0f} ms with xvfb-run's own {x:.0f} ms)")
    print(f"browser figures, min / median / max of {args.runs} rounds (match frames: {args.match_runs}):")
    for label, _ in pages:
        f = figures[label]
        head = f"[{label}] " if label else ""
        w, s_, c = (statistics.median(f[k]) for k in ("web", "slow", "cpu"))
        print(f"{head}navigation to the first frame, headless chromium, 412x915 at 2.6: {spread(f['web'])} "
              f"(target: under 3000 ms): " + verdict(w, 3000))
        print(f"{head}first frame on a 10 Mbit/s, 40 ms link: {spread(f['slow'])} (target: under 3000 ms): "
              + verdict(s_, 3000))
        print(f"{head}first frame with the CPU slowed 4 times: {spread(f['cpu'])} (target: under 2000 ms): "
              + verdict(c, 2000))
        print(f"{head}longest gaps between frames in the menu's first second, CPU slowed 4 times: "
              f"longest {spread(f['stall1'])}, second {spread(f['stall2'])}")
        for name, rounds, goal in (("", f["frames"], None), (", CPU slowed 4 times", f["phone"], 8)):
            means, p95s, counts = [], [], []
            for times in rounds:
                times.sort()
                means.append(statistics.mean(times))
                p95s.append(times[int(len(times) * 0.95)])
                counts.append(len(times))
            mean = statistics.median(means)
            goal_text = "" if goal is None else f" (target: p95 under {goal} ms): " + verdict(statistics.median(p95s), goal)
            print(f"{head}match frame in the browser{name} (update and draw, {min(counts)}+ frames a round): "
                  f"mean {spread(means, 2)}, p95 {spread(p95s, 2)}, {100 * mean / FRAME_BUDGET_MS:.0f}% of a 60 Hz frame"
                  + goal_text)


if __name__ == "__main__":
    main()
