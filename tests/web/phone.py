"""A phone's browser around the web build: Debian's chromium, headless, with a phone's screen and
touch emulated, reading the game's trace from the browser console."""
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

PHONE = {"width": 412, "height": 915, "pixelRatio": 2.6, "touch": True}


class Services:
    """The local services program serving the built page on a free loopback port."""

    def __init__(self, program, page):
        self.dir = tempfile.TemporaryDirectory()
        port_file = os.path.join(self.dir.name, "port")
        self.process = subprocess.Popen([program, "--port", "0", "--port-file", port_file, "--page", page],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while not os.path.exists(port_file):
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError("velun-services did not start")
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.read())
        self.url = f"http://127.0.0.1:{self.port}/velun.html"

    def close(self):
        self.process.terminate()
        self.process.wait(10)
        self.dir.cleanup()


class Phone:
    """One emulated phone: a fresh browser profile, the page, and the trace seen so far."""

    def __init__(self, autoplay_allowed=True, screen=PHONE):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for arg in ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                    "--disable-gpu-sandbox", "--disable-dev-shm-usage",
                    # The page itself must keep sound off until a touch, even where the browser would allow it.
                    "--autoplay-policy=" + ("no-user-gesture-required" if autoplay_allowed else "user-gesture-required")]:
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # chromium refuses to run as root with its sandbox
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": screen})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(30)
        self.trace = []
        self.console = []

    def close(self):
        self.driver.quit()

    def open(self, url):
        self.trace = []
        self.driver.get(url)

    def reload(self):
        self.read()
        self.trace = []
        self.driver.refresh()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def read(self):
        """Takes in what reached the console since the last look; trace lines are JSON objects."""
        for entry in self.driver.get_log("browser"):
            message = entry["message"]
            self.console.append(message)
            quoted = message.find(' "')
            if quoted < 0:
                continue
            try:
                text = json.loads(message[quoted + 1:])
                line = json.loads(text)
            except (ValueError, TypeError):
                continue
            if isinstance(line, dict) and "ev" in line:
                self.trace.append(line)
        return self.trace

    def wait_for(self, what, timeout=30, message=""):
        """Waits until what() gives something true, and returns it."""
        deadline = time.time() + timeout
        while True:
            self.read()
            found = what()
            if found:
                return found
            if time.time() > deadline:
                tail = "\n".join(self.console[-15:])
                raise AssertionError(f"timed out waiting for {message or what}; console ends with:\n{tail}")
            time.sleep(0.1)

    def event(self, ev, **fields):
        """The first trace line of this kind with these fields, if any."""
        for line in self.trace:
            if line.get("ev") == ev and all(line.get(k) == v for k, v in fields.items()):
                return line
        return None

    def wait_event(self, ev, timeout=30, **fields):
        return self.wait_for(lambda: self.event(ev, **fields), timeout, f"{ev} {fields}")

    def locate(self, name):
        """Where a shown interface object is, in the page's CSS pixels, or None."""
        return self.js("""
            const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
            const at = Module.velunLocate && Module.velunLocate(arguments[0]);
            return at && [r.left + at.x * r.width / c.width, r.top + at.y * r.height / c.height];""", name)

    def settled(self, name, timeout=30):
        """Waits until the named object is shown and has stopped moving; returns its place."""
        last = [None]

        def still():
            here = self.locate(name)
            if here is not None and not (0 <= here[0] <= PHONE["width"] and 0 <= here[1] <= PHONE["height"]):
                here = None  # still waiting off screen to come in
            same = here is not None and last[0] is not None and abs(here[0] - last[0][0]) < 0.5 and \
                abs(here[1] - last[0][1]) < 0.5
            last[0] = here
            return here if same else None
        return self.wait_for(still, timeout, f"{name} to settle")

    def touch(self, x, y):
        """A finger's tap, as a phone's touch screen delivers it."""
        send = self.driver.execute_cdp_cmd
        send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        time.sleep(0.08)
        send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def tap(self, name):
        x, y = self.settled(name)
        self.touch(x, y)

    def audio_state(self):
        return self.js("const c = Module.SDL2 && Module.SDL2.audioContext; return c ? c.state : null")

    def stored_profile(self):
        text = self.js("return localStorage.getItem('velun-profile')")
        return json.loads(text)["values"] if text else None

    def offline(self, off):
        self.driver.set_network_conditions(offline=off, latency=0, download_throughput=-1, upload_throughput=-1)

    def through_tutorial(self):
        """The first visit opens the tutorial over the rooms; its button leads through to the end."""
        self.wait_event("pref", key="velun-tutorials", value=1, timeout=40)
        home = self.settled("next")
        deadline = time.time() + 40
        while time.time() < deadline:
            here = self.locate("next")
            if here is None:
                return
            # Once it moves it is leaving with the tutorial; touches then belong to what lies under it.
            if abs(here[0] - home[0]) < 0.5 and abs(here[1] - home[1]) < 0.5:
                self.touch(*here)
                time.sleep(0.5)
            else:
                time.sleep(0.1)
        raise AssertionError("the tutorial did not close")


class ServedPageTest(unittest.TestCase):
    """Tests of the page that share one services program serving it for the whole class; run_page_tests gives
    every test the program and the page folder named on the command line."""
    program = page = None

    @classmethod
    def setUpClass(cls):
        cls.services = Services(cls.program, cls.page)

    @classmethod
    def tearDownClass(cls):
        cls.services.close()


def run_page_tests(doc):
    """Runs a test file as ctest calls it: SERVICES_PROGRAM PAGE_DIR [unittest arguments]. Without a web build
    it says so and exits 77, which ctest counts as skipped."""
    if len(sys.argv) < 3:
        sys.exit(doc)
    program, page = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(page, "velun.html")):
        print(f"SKIPPED: no web build at {page}: emscripten could not be installed (see scripts/setup.sh)")
        sys.exit(77)
    ServedPageTest.program, ServedPageTest.page = program, page
    unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
