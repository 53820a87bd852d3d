"""The web build in a phone's browser: chromium with a 412 x 915 screen at ratio 2.6 and touch.
Run as: PhonePageTest.py SERVICES_PROGRAM PAGE_DIR [unittest arguments]"""
import json
import os
import time
import urllib.request

from phone import PHONE, Phone, ServedPageTest, run_page_tests

OFFLINE_TOAST = "به اینترنت وصل نیستی :/"


class PhonePageTest(ServedPageTest):
    def setUp(self):
        self.phone = Phone()
        self.addCleanup(lambda: self.phone.close())

    def test_menu_fills_the_phone_screen_in_persian(self):
        p = self.phone
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        p.wait_for(lambda: p.js("return window.velunFirstFrameAt"), message="the first frame")
        page = p.js("""const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
            return {lang: document.documentElement.lang, dir: document.documentElement.dir, w: c.width, h: c.height,
                    cssW: r.width, cssH: r.height, loader: document.getElementById('loader').hidden,
                    status: document.getElementById('status').textContent}""")
        self.assertEqual((page["lang"], page["dir"]), ("fa", "rtl"))
        self.assertTrue(page["loader"], "the loading screen stays after the first frame")
        self.assertIn("بارگیری", page["status"])
        # The whole portrait screen, drawn at the device's pixels, not scaled up from fewer.
        self.assertEqual((page["cssW"], page["cssH"]), (PHONE["width"], PHONE["height"]))
        # 915 x 2.6 is 2378.99..., which the browser floors or rounds as its layout falls: a row either way.
        self.assertAlmostEqual(page["w"], PHONE["width"] * 2.6, delta=1)
        self.assertAlmostEqual(page["h"], PHONE["height"] * 2.6, delta=1)
        p.settled("room5")
        shots = os.path.join(os.path.dirname(self.page), "shots")
        os.makedirs(shots, exist_ok=True)
        p.driver.save_screenshot(os.path.join(shots, "menu.png"))

    def test_a_wide_screen_shows_the_portrait_game_between_empty_sides(self):
        self.phone.close()
        self.phone = p = Phone(screen={"width": 1280, "height": 720, "pixelRatio": 1.5, "touch": False})
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        box = p.js("""const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
            return [r.left, r.top, r.width, r.height, c.width, c.height]""")
        left, top, width, height, pixels_w, pixels_h = box
        self.assertEqual((top, height), (0, 720))
        self.assertAlmostEqual(width, 720 * 9 / 16, delta=1)
        self.assertAlmostEqual(left, (1280 - width) / 2, delta=1)
        self.assertAlmostEqual(pixels_w / pixels_h, width / height, delta=0.01)  # not stretched

    def test_page_installs_as_a_persian_portrait_app(self):
        base = self.services.url.rsplit("/", 1)[0]
        manifest = json.loads(urllib.request.urlopen(base + "/manifest.webmanifest", timeout=10).read())
        for key, value in {"lang": "fa", "dir": "rtl", "display": "standalone", "orientation": "portrait"}.items():
            self.assertEqual(manifest[key], value, key)
        self.assertRegex(manifest["short_name"], "[\u0600-\u06FF]")
        sizes = {icon["sizes"] for icon in manifest["icons"]}
        self.assertTrue({"192x192", "512x512"} <= sizes, sizes)
        # One app however its start address changes; an icon a launcher may cut to its own shape.
        self.assertEqual(manifest["id"], "velun.html")
        self.assertTrue(any(icon.get("purpose") == "maskable" for icon in manifest["icons"]))
        favicon = urllib.request.urlopen(base + "/favicon.ico", timeout=10)
        self.assertEqual((favicon.status, favicon.read(4)), (200, b"\x00\x00\x01\x00"))
        for icon in manifest["icons"]:
            reply = urllib.request.urlopen(base + "/" + icon["src"], timeout=10)
            self.assertEqual(reply.status, 200, icon["src"])
        # The local services answer the page's cross-origin checks: localhost is another origin here.
        p = self.phone
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        status = p.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch('http://localhost:' + location.port + '/generate_204').then(r => done(r.status), e => done(String(e)));""")
        self.assertEqual(status, 204)

    def test_touch_on_the_five_seat_room_starts_a_match_and_the_profile_survives_a_reload(self):
        p = self.phone
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        p.wait_for(lambda: p.locate("room5"), message="the rooms")
        self.assertEqual(p.audio_state(), "suspended", "sound before any touch")
        p.through_tutorial()
        p.wait_for(lambda: p.audio_state() == "running", 10, "sound after the first touch")
        p.tap("room5")
        p.wait_event("scene", name="game", timeout=30)
        p.wait_event("pref", key="velun-userPlayedRoom5ThreeTime", value=1)
        stored = p.wait_for(lambda: (p.stored_profile() or {}).get("velun-userPlayedRoom5ThreeTime") == 1 and
                            p.stored_profile(), message="the stored entry counter")
        coins = stored["velun-coins"]

        p.reload()
        p.wait_event("scene", name="menu")
        self.assertIsNone(p.event("pref", key="itsFirsTimeUserInstallOurGame"), "first-run defaults written again")
        self.assertEqual(p.stored_profile()["velun-coins"], coins)
        p.tap("room5")
        p.wait_event("scene", name="game", timeout=30)
        p.wait_event("pref", key="velun-userPlayedRoom5ThreeTime", value=2)
        self.assertEqual(p.stored_profile()["velun-coins"], coins)

    def test_without_network_the_room_refuses_and_the_game_still_starts(self):
        p = self.phone
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        p.through_tutorial()
        p.settled("room5")
        p.wait_for(lambda: p.js("return !!(navigator.serviceWorker && navigator.serviceWorker.controller)"),
                   message="the service worker to take the page")
        p.offline(True)
        p.wait_for(lambda: p.js("return navigator.onLine === false"), message="the browser to go offline")
        p.tap("room5")
        p.wait_event("toast", text=OFFLINE_TOAST, timeout=10)
        time.sleep(2)
        p.read()
        self.assertIsNone(p.event("scene", name="game"))
        self.assertNotIn("velun-room", p.stored_profile())
        # Started again with no connection at all, the game comes from the service worker's copy.
        p.reload()
        p.wait_event("scene", name="menu", timeout=30)

    def test_a_damaged_stored_profile_is_set_aside_and_the_game_starts_fresh(self):
        p = self.phone
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        p.wait_for(lambda: p.stored_profile(), message="a stored profile")
        # Damaged while no game runs (a running page would store its own copy over it at once).
        p.open(self.services.url.rsplit("/", 1)[0] + "/icons/icon.svg")
        p.js("localStorage.setItem('velun-profile', '{\"velun-profile\": 1, \"values\": {\"velun-coins\": ')")
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        line = p.wait_for(lambda: next((l for l in p.trace if l.get("ev") == "log" and "set aside" in l["line"]), None),
                          message="the log line")
        self.assertEqual(line["level"], "warn")
        kept = p.js("return Object.keys(localStorage).filter(k => k.startsWith('velun-profile.damaged-'))")
        self.assertEqual(len(kept), 1)
        self.assertTrue(p.js("return localStorage.getItem(arguments[0]).endsWith('\"velun-coins\": ')", kept[0]))
        p.wait_for(lambda: (p.stored_profile() or {}).get("velun-coins") == 60, message="a fresh profile stored")

    def test_each_opening_of_the_page_draws_its_own_seed_and_logs_it(self):
        p = self.phone
        seeds = []
        for _ in range(2):
            p.open(self.services.url)
            p.wait_event("scene", name="menu")
            line = p.wait_for(lambda: next((l for l in p.trace if l.get("ev") == "log" and l["line"].startswith("seed ")), None),
                              message="the seed in the log")
            self.assertIn("--seed", line["line"])
            seeds.append(line["line"])
        self.assertNotEqual(seeds[0], seeds[1])


if __name__ == "__main__":
    run_page_tests(__doc__)
