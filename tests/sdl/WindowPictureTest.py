"""The desktop window under an X server of its own, looked at over time: what the screen itself holds
(the server's framebuffer) against the same frame drawn whole off the screen by the game.
Run as: WindowPictureTest.py GAME_BINARY [unittest arguments]"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

try:
    from PIL import Image

    from pictures import Xvfb, assert_whole
except ImportError:
    print("SKIPPED: no PIL here (scripts/setup.sh installs python3-pil)")
    sys.exit(77)

SIZE = (540, 960)


class WindowPictureTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="velun-window-picture-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.screen = Xvfb(SIZE)
        self.addCleanup(self.screen.close)
        # A profile whose first-run tutorial is behind it, as a player's after the first visit.
        self.profile = os.path.join(self.dir, "profile.sqlite")
        subprocess.run([GAME, "--headless", "--profile", self.profile, "--room", "room10", "--max-time", "12",
                        "--trace", os.devnull, "--set", "logLevel=off"], check=True, timeout=120)

    def look(self, args, moments):
        """Runs the window with these arguments; at each virtual second of moments the game draws its
        frame whole off the screen, and once it has said so (a frame later) it is stopped while the
        screen is read. Returns [(moment, screen, whole)] and the trace."""
        script, trace = os.path.join(self.dir, "script.jsonl"), os.path.join(self.dir, "trace.jsonl")
        files = {os.path.join(self.dir, f"whole-{t:05.1f}.png"): t for t in moments}
        with open(script, "w") as f:
            for file, t in files.items():
                f.write(json.dumps({"t": t, "do": "screenshot", "file": file, "whole": True}) + "\n")
        env = dict(os.environ, DISPLAY=self.screen.display, SDL_AUDIODRIVER="dummy")
        log = open(os.path.join(self.dir, "log"), "w")
        self.addCleanup(log.close)
        game = subprocess.Popen([GAME, "--window", f"{SIZE[0]}x{SIZE[1]}", "--http", "sim", "--profile", self.profile,
                                 "--script", script, "--trace", trace, "--max-time", str(max(moments) + 0.5),
                                 "--set", "logLevel=info"] + args,
                                env=env, stdout=subprocess.DEVNULL, stderr=log)
        self.addCleanup(lambda: game.poll() is None and game.kill())
        screens, lines, done = {}, [], 0
        deadline = time.time() + max(moments) * 3 + 60
        while game.poll() is None or done < os.path.getsize(trace):
            if time.time() > deadline:
                game.kill()
                self.fail("the window did not finish in time")
            if os.path.exists(trace):
                with open(trace, "rb") as f:
                    f.seek(done)
                    chunk = f.read()
                end = chunk.rfind(b"\n") + 1
                done += end
                for text in chunk[:end].splitlines():
                    line = json.loads(text)
                    lines.append(line)
                    said = line.get("line", "")
                    if line.get("ev") == "log" and said.startswith("screenshot "):
                        game.send_signal(signal.SIGSTOP)
                        try:
                            screens[said[len("screenshot "):]] = self.screen.shot()
                        finally:
                            game.send_signal(signal.SIGCONT)
            if game.poll() is not None and not os.path.exists(trace):
                break
            time.sleep(0.01)
        with open(os.path.join(self.dir, "log")) as f:
            self.assertEqual(game.wait(), 0, "the window run failed:\n" + f.read()[-2000:])
        self.assertEqual(set(screens), set(files), "whole pictures the game did not draw")
        return [(files[file], screens[file], Image.open(file).convert("RGB")) for file in sorted(files)], lines

    def test_the_menu_at_rest_stays_whole_for_twenty_seconds(self):
        shots, _ = self.look([], [3, 5, 9, 14, 20])
        for t, screen, whole in shots:
            assert_whole(self, screen, whole, f"the menu at {t} s")

    def test_a_question_and_the_podium_are_whole(self):
        moments = {26: "a question", 31: "the answers' last seconds", 196: "the podium", 202: "the podium"}
        shots, lines = self.look(["--scene", "game", "--room", "room5", "--seed", "2"], list(moments))
        cue = {line["name"]: line["t"] for line in reversed(lines) if line.get("ev") == "cue"}
        # The moments are where this seed's match has them.
        self.assertLess(cue.get("question", 99), 26)
        self.assertLess(cue.get("win light 2", 999), 196)
        for t, screen, whole in shots:
            assert_whole(self, screen, whole, f"{moments[t]} at {t} s")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    GAME = sys.argv[1]
    if not shutil.which("Xvfb"):
        print("SKIPPED: no Xvfb here (scripts/setup.sh installs it)")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
