#!/usr/bin/python3
"""Tap to sound, and whether the sound plays without gaps, for several sizes of the audio buffer, in
the web build (the real page in headless chromium, a phone's touches) and on the desktop (the game's
window under Xvfb, playing into a PulseAudio server of the bench's own with a null sink).

Web:
For each buffer size the page is opened with the music off (the settings button), the locked
"roomProMax" room is touched again and again (its press plays "click" at once), and each time the
latency is read on the audio clock: from what the speaker gave out at the touch (getOutputTimestamp)
to the first sample of the click in the buffers the game hands to Web Audio. Then a five-seat match
runs, and every buffer the game fills is checked for being late (its playback time already past when
it was filled): a late buffer is a gap a player hears.

Desktop: the same touches come from a script. The game says how long its started clips waited for
the device to ask for the buffer that holds them; the server says how much the stream holds queued
(buffer latency) and how far its sink is behind (sink latency), sampled every second; its debug log
tells each underrun of the game's stream. Tap to sound is the sum, plus half a 60 Hz frame, the mean
wait of a real touch for the frame that reads it.

  bench/tap_sound.py [--web] [--desktop] [--buffers 256 512 1024 2048] [--taps 15] [--match-seconds 20]
  (after cmake --build build/web and build/release; the desktop part needs pulseaudio and pulseaudio-utils)
"""
import json
import re
import shutil
import subprocess
import tempfile
import argparse
import os
import statistics
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
sys.path.insert(0, os.path.join(root, "tests", "web"))
from phone import Phone, Services  # noqa: E402

# Runs before the page's own script: adds the buffer size to the game's arguments, and watches the
# touches and the audio node the game fills.
PROBE = """
(function() {
  let module;
  Object.defineProperty(window, "Module", {configurable: true, get() { return module; }, set(m) {
    m.arguments.push("--set", "audioBufferFrames=%d");
    module = m;
  }});
  const probe = window.velunProbe = {taps: [], onsets: [], buffers: 0, late: 0, skipped: 0, margins: [], armed: false, last: undefined,
                                     size: 0, rate: 0, base: 0, output: 0};
  function heardNow(context) {
    const stamp = context.getOutputTimestamp();
    return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
  }
  function hook() {
    const sdl = module && module.SDL2;
    const node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
    if (!node || node.velunHooked) return setTimeout(hook, 50);
    node.velunHooked = true;
    const context = sdl.audioContext;
    const own = node.onaudioprocess;
    probe.size = node.bufferSize;
    probe.rate = context.sampleRate;
    node.onaudioprocess = function(e) {
      own(e);
      if (context.state !== "running") return;
      const margin = e.playbackTime - context.currentTime;
      probe.buffers++;
      // Late: its time to play had passed when it was filled; skipped: the one before it never came.
      if (margin < 0) probe.late++;
      if (probe.last !== undefined && e.playbackTime - probe.last > 1.5 * e.outputBuffer.length / context.sampleRate)
        probe.skipped++;
      probe.last = e.playbackTime;
      if (probe.margins.length < 20000) probe.margins.push(margin);
      probe.base = context.baseLatency || 0;
      probe.output = context.outputLatency || 0;
      if (!probe.armed) return;
      const data = e.outputBuffer.getChannelData(0);
      for (let i = 0; i < data.length; ++i)
        if (Math.abs(data[i]) > 0.002) {
          probe.onsets.push({tap: probe.armedAt, sound: e.playbackTime + i / context.sampleRate});
          probe.armed = false;
          break;
        }
    };
    window.addEventListener("touchstart", function() {
      probe.armed = true;
      probe.armedAt = heardNow(context);
    }, true);
  }
  hook();
})();
"""


def measure(url, frames, taps, match_seconds):
    phone = Phone()
    try:
        phone.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE % frames})
        phone.open(url)
        phone.wait_event("scene", name="menu")
        phone.through_tutorial()
        phone.tap("gear")
        time.sleep(1)
        phone.tap("music")
        phone.wait_event("pref", key="music", value=1)
        time.sleep(2)
        phone.js("window.velunProbe.onsets = []")
        for _ in range(taps):
            phone.tap("roomProMax")
            time.sleep(2.5)  # the refusal's toast comes and goes
        probe = phone.js("return window.velunProbe")
        latencies = [(o["sound"] - o["tap"]) * 1000 for o in probe["onsets"]]
        phone.tap("room5")
        phone.wait_event("scene", name="game", timeout=30)
        time.sleep(8)  # the room fills and the first question comes
        phone.js("Module.velunFrameTimes = []; Object.assign(window.velunProbe, {buffers: 0, late: 0, skipped: 0, margins: [], last: undefined})")
        time.sleep(match_seconds)
        during = phone.js("return window.velunProbe")
        during["frames"] = phone.js("return Module.velunFrameTimes")
        return probe, latencies, during
    finally:
        phone.close()


def desktop_script(taps, match_seconds):
    """Through the tutorial, the music off, the locked room touched again and again, then a match."""
    lines, t = [], 4.0
    for _ in range(12):
        lines.append({"t": t, "do": "tap", "target": "next"})
        t += 0.7
    for target in ["gear", "music", "gear"]:
        t += 1.5
        lines.append({"t": t, "do": "tap", "target": target})
    t += 2
    for _ in range(taps):
        lines.append({"t": t, "do": "tap", "target": "roomProMax"})
        t += 2.5
    lines.append({"t": t, "do": "tap", "target": "room5"})
    lines.append({"t": t + 8 + match_seconds, "do": "quit"})
    return "\n".join(json.dumps(line) for line in lines) + "\n", t + 8 + match_seconds


def measure_desktop(binary, frames, taps, match_seconds):
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, PULSE_RUNTIME_PATH=d, HOME=d, XDG_DATA_HOME=d)
        socket = os.path.join(d, "native")
        server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-level=debug", "--log-time=1",
             "--load=module-null-sink sink_name=phone", f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1"],
            env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(d, "pulse.log"), "w"))
        env.update(PULSE_SERVER="unix:" + socket, SDL_AUDIODRIVER="pulseaudio")
        try:
            deadline = time.time() + 10
            while subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode != 0:
                if time.time() > deadline:
                    raise RuntimeError("the PulseAudio server did not start")
                time.sleep(0.2)
            script, seconds = desktop_script(taps, match_seconds)
            with open(os.path.join(d, "taps.jsonl"), "w") as f:
                f.write(script)
            game = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", binary, "--profile",
                                     os.path.join(d, "p.db"), "--script", os.path.join(d, "taps.jsonl"),
                                     "--set", f"audioBufferFrames={frames}", "--set", "logLevel=info"],
                                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            buffered, behind = [], []
            while game.poll() is None:
                listing = subprocess.run(["pactl", "list", "sink-inputs"], env=env, capture_output=True, text=True).stdout
                buffered += [int(v) / 1000 for v in re.findall(r"Buffer Latency: (\d+) usec", listing)]
                behind += [int(v) / 1000 for v in re.findall(r"Sink Latency: (\d+) usec", listing)]
                time.sleep(1)
            log = game.stderr.read()
        finally:
            server.terminate()
            server.wait(10)
        if os.environ.get("VELUN_KEEP_PULSE_LOG"):
            shutil.copy(os.path.join(d, "pulse.log"), os.environ["VELUN_KEEP_PULSE_LOG"] + f".{frames}")
        # Each underrun of the game's stream, but the one as the game closes it.
        stamps = []
        for line in open(os.path.join(d, "pulse.log"), errors="replace"):
            at = re.match(r"\(\s*([\d.]+)\|", line)
            if at:
                end = float(at.group(1))
                if "Implicit underrun" in line or "Underrun on" in line:
                    stamps.append(end)
        underruns = sum(1 for t in stamps if t < end - 1.5)
        waited = re.search(r"audio: (\d+) clips waited ([\d.]+) ms on average, at most ([\d.]+) ms", log)
        return {"clips": int(waited.group(1)) if waited else 0, "wait": float(waited.group(2)) if waited else float("nan"),
                "most": float(waited.group(3)) if waited else float("nan"),
                "buffered": statistics.mean(buffered) if buffered else float("nan"),
                "behind": statistics.mean(behind) if behind else float("nan"), "underruns": underruns}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--web", action="store_true", help="the web build only")
    parser.add_argument("--desktop", action="store_true", help="the desktop build only")
    parser.add_argument("--buffers", type=int, nargs="+", default=[256, 512, 1024, 2048])
    parser.add_argument("--taps", type=int, default=15)
    parser.add_argument("--verbose", action="store_true", help="every touch's figure")
    parser.add_argument("--match-seconds", type=float, default=20)
    parser.add_argument("--page", default=os.path.join(root, "build", "web", "page"))
    parser.add_argument("--release", default=os.path.join(root, "build", "release"))
    args = parser.parse_args()
    if not args.web and shutil.which("pulseaudio"):
        print("desktop: buffer  clips waited ms (mean, most)  stream buffered ms  sink behind ms  underruns"
              "  touch-to-sound ms")
        for frames in args.buffers:
            r = measure_desktop(os.path.join(args.release, "app", "velun"), frames, args.taps, args.match_seconds)
            total = 1000 / 60 / 2 + r["wait"] + r["buffered"] + r["behind"]
            print(f"         {frames:6d}  {r['clips']:5d} {r['wait']:7.1f} {r['most']:7.1f}"
                  f"  {r['buffered']:17.1f}  {r['behind']:14.1f}  {r['underruns']:9d}  {total:16.1f}", flush=True)
    elif not args.web:
        print("desktop: no pulseaudio here; skipped")
    if args.desktop:
        return
    services = Services(os.path.join(args.release, "app", "services", "velun-services"), args.page)
    try:
        print("web: buffer  node  rate   touch-to-sound ms (median, 90 %, n)   base+output ms   match buffers  late skipped  least margin ms"
              "   match frame ms (median, max)")
        for frames in args.buffers:
            probe, lat, during = measure(services.url, frames, args.taps, args.match_seconds)
            med = statistics.median(lat) if lat else float("nan")
            top = sorted(lat)[int(0.9 * (len(lat) - 1))] if lat else float("nan")
            frames_ms = during["frames"] or [float("nan")]
            print(f"     {frames:6d} {probe['size']:5d} {probe['rate']:6.0f}   {med:7.1f} {top:7.1f} {len(lat):4d}"
                  f"                 {1000 * (probe['base'] + probe['output']):6.1f}"
                  f"       {during['buffers']:8d} {during['late']:5d} {during['skipped']:7d}"
                  f"  {1000 * min(during['margins'] or [float('nan')]):15.1f}"
                  f"   {statistics.median(frames_ms):6.1f} {max(frames_ms):6.1f}", flush=True)
            if args.verbose:
                print("        touch to sound:", " ".join(f"{v:.0f}" for v in lat))
    finally:
        services.close()


if __name__ == "__main__":
    main()
