"""What a phone player sees over a whole session of the web build (the menu at rest, a match, the podium),
compared with the same moment drawn whole; and what the browser's console says about WebGL meanwhile.
Run as: PhonePictureTest.py SERVICES_PROGRAM PAGE_DIR [unittest arguments]"""
import base64
import io
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sdl"))
from PIL import Image  # noqa: E402

from phone import Phone, ServedPageTest, run_page_tests  # noqa: E402
from pictures import assert_whole  # noqa: E402

SCREEN = {"width": 412, "height": 915, "pixelRatio": 2.625, "touch": True}
# What the browser says when a page misuses WebGL (chromium's own lines and those of its GL layer).
WEBGL_WARNINGS = ("WebGL", "GL_INVALID", "GL ERROR")


class PhonePictureTest(ServedPageTest):
    def setUp(self):
        self.phone = Phone(screen=SCREEN)
        self.addCleanup(lambda: self.phone.close())
        self.shots = os.path.join(os.path.dirname(self.page), "shots")
        os.makedirs(self.shots, exist_ok=True)

    def look(self, what):
        """The page's frames held on the one it shows: the screenshot of it against the same frame drawn
        whole by the game off the screen."""
        p = self.phone
        p.js("Module.velunHold(true)")
        try:
            time.sleep(0.1)  # a composite of the last frame, with none after it
            screen = Image.open(io.BytesIO(p.driver.get_screenshot_as_png())).convert("RGB")
            whole = p.js("return Module.velunWholeShot()")
        finally:
            p.js("Module.velunHold(false)")
        self.assertIsNotNone(whole, f"{what}: the game did not draw the frame whole")
        whole = Image.open(io.BytesIO(base64.b64decode(whole))).convert("RGB")
        name = what.replace(" ", "-")
        screen.save(os.path.join(self.shots, f"phone-{name}.png"))
        whole.save(os.path.join(self.shots, f"phone-{name}-whole.png"))
        with self.subTest(what):
            assert_whole(self, screen, whole, what, far_at_most=0.02)

    def test_a_whole_session_stays_whole_on_screen_and_quiet_about_webgl(self):
        p = self.phone
        p.open(self.services.url)
        first = p.wait_for(lambda: p.js("return window.velunFirstFrameAt"), 60, "the first frame")
        opened = time.time() - (p.js("return performance.now()") - first) / 1000
        # A new player's menu left alone, the tutorial open over the rooms.
        for t in (2, 5, 9, 14, 20):
            time.sleep(max(0.0, opened + t - time.time()))
            self.look(f"menu at {t} s")
        # The window's resize events set the canvas's size again, which clears it even where the size stays.
        p.js("window.dispatchEvent(new Event('resize'))")
        time.sleep(1)
        self.look("menu after a resize that kept its size")
        p.through_tutorial()
        p.tap("room5")
        p.wait_event("scene", name="game", timeout=30)
        p.wait_event("cue", name="question", timeout=60)
        time.sleep(2)
        self.look("a question")
        p.wait_event("cue", name="win light 2", timeout=300)
        for t in (2, 6):
            time.sleep(2 if t == 2 else 4)
            self.look(f"the podium after {t} s")
        p.read()
        warnings = [m for m in p.console if any(w in m for w in WEBGL_WARNINGS)]
        self.assertEqual(warnings, [], f"{len(warnings)} WebGL warnings, the first: {warnings[:3]}")


if __name__ == "__main__":
    run_page_tests(__doc__)
