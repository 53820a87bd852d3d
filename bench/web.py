#!/usr/bin/python3
"""The web build against its targets: what the browser receives from the project's own server (under 2 MB),
navigation to the first frame in headless chromium (under 3 s on a 10 Mbit/s, 40 ms link) beside the
desktop build's cold start measured in the same run, the time of a match frame (update and draw) against a
60 Hz frame, and the same with the CPU slowed four times as on a phone (first frame under 2 s, a match
frame's p95 under 8 ms, the longest stalls in the menu's first second).

  bench/web.py [--runs 5]   (after cmake --build build/web and build/release; needs xvfb-run)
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--page", default=os.path.join(root, "build", "web", "page"))
    parser.add_argument("--release", default=os.path.join(root, "build", "release"))
    args = parser.parse_args()
    services_program = os.path.join(args.release, "app", "services", "velun-services")
    game = os.path.join(args.release, "app", "velun")

    raw, packed, rows = download(args.page)
    print("the page's files (gzip -9 here, for comparison):")
    for name, size, gz in sorted(rows, key=lambda r: -r[2])[:6]:
        print(f"  {name:28s} {size / 1e6:6.2f} MB -> {gz / 1e6:6.2f} MB")

    services = Services(services_program, args.page)
    try:
        entries = received(services.url)
        print("received by the browser from the project's server (transfer size, body as sent, body decoded):")
        for name, transfer, encoded, decoded in sorted(entries, key=lambda e: -e[1])[:6]:
            print(f"  {name.rsplit('/', 1)[-1]:28s} {transfer / 1e6:6.2f} MB  {encoded / 1e6:6.2f}  {decoded / 1e6:6.2f}")
        wire = sum(e[1] for e in entries)
        print(f"  whole page over the wire: {wire / 1e6:.2f} MB (target: under 2 MB): "
              + ("within target" if wire < 2e6 else "OVER target"))
        web = web_first_frames(services.url, args.runs)
        slow = web_first_frames(services.url, args.runs, link=SLOW_LINK)
        phone_cpu = web_first_frames(services.url, args.runs, cpu=4)
        stalls = menu_stalls(services.url, 4)
        frames = match_frames(services.url)
        phone_frames = match_frames(services.url, cpu=4)
    finally:
        services.close()
    desktop = desktop_cold_start(game, args.runs)
    xvfb = xvfb_alone(args.runs)
    w, d, x = statistics.median(web), statistics.median(desktop), statistics.median(xvfb)
    print(f"navigation to the first frame, headless chromium, 412x915 at 2.6 (median of {args.runs}): "
          f"{w:.0f} ms (target: under 3000 ms): " + ("within target" if w < 3000 else "OVER target"))
    print(f"desktop cold start to the first frame under Xvfb (median of {args.runs}): {d - x:.0f} ms "
          f"({d:.0f} ms with xvfb-run's own {x:.0f} ms)")
    s, c = statistics.median(slow), statistics.median(phone_cpu)
    print(f"first frame on a 10 Mbit/s, 40 ms link (median of {args.runs}): {s:.0f} ms (target: under 3000 ms): "
          + ("within target" if s < 3000 else "OVER target"))
    print(f"first frame with the CPU slowed 4 times (median of {args.runs}): {c:.0f} ms (target: under 2000 ms): "
          + ("within target" if c < 2000 else "OVER target"))
    print("longest gaps between frames in the menu's first second, CPU slowed 4 times: "
          + ", ".join(f"{g:.0f} ms" for g in stalls))
    for label, times, goal in (("", frames, None), (", CPU slowed 4 times", phone_frames, 8)):
        times.sort()
        mean = statistics.mean(times)
        p95 = times[int(len(times) * 0.95)]
        verdict = "" if goal is None else f" (target: p95 under {goal} ms): " + (
            "within target" if p95 < goal else "OVER target")
        print(f"match frame in the browser{label} (update and draw, {len(times)} frames): mean {mean:.2f} ms, "
              f"p95 {p95:.2f} ms, {100 * mean / FRAME_BUDGET_MS:.0f}% of a 60 Hz frame" + verdict)


if __name__ == "__main__":
    main()
