"""The web build as a player meets it beyond a plain start: the physical keyboard, the back gesture,
two tabs of the game, and a page whose services do not answer.
Run as: PageHonestyTest.py SERVICES_PROGRAM PAGE_DIR [unittest arguments]"""
import json
import time
import unittest

from phone import Phone, ServedPageTest, Services, run_page_tests

OFFLINE_TOAST = "به اینترنت وصل نیستی :/"
OTHER_TAB = "بازی در زبانهٔ دیگری باز است. برای بازی در اینجا، آن زبانه را ببندید."
# The browser phone of the tap table: 412 x 915 points at 2.625 pixels a point.
PHONE = {"width": 412, "height": 915, "pixelRatio": 2.625, "touch": True}


def key(phone, text=None, name=None, code=0):
    """One key as a physical keyboard sends it: a letter of the layout, or a named key."""
    send = phone.driver.execute_cdp_cmd
    if text is not None:
        for c in text:
            send("Input.dispatchKeyEvent", {"type": "keyDown", "text": c, "unmodifiedText": c, "key": c})
            send("Input.dispatchKeyEvent", {"type": "keyUp", "key": c})
        return
    down = {"type": "rawKeyDown", "key": name, "code": name, "windowsVirtualKeyCode": code,
            "nativeVirtualKeyCode": code}
    send("Input.dispatchKeyEvent", down)
    send("Input.dispatchKeyEvent", dict(down, type="keyUp"))


class PageHonestyTest(unittest.TestCase):
    def setUp(self):
        self.services = Services(ServedPageTest.program, ServedPageTest.page)
        self.addCleanup(lambda: self.services.close())
        self.phone = Phone(screen=PHONE)
        self.addCleanup(lambda: self.phone.close())

    def open_menu(self):
        p = self.phone
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        p.through_tutorial()
        p.settled("room5")
        return p

    def tap_table(self, p, only=None):
        """Taps every button as drawn: its centre and 4 points in from each edge press it, 4 out do not."""
        self.assertEqual(p.js("return Module.velunInspect('inert')"), True)
        left, top, sx, sy = p.js("""const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
            return [r.left, r.top, r.width / c.width, r.height / c.height]""")
        buttons = [b for b in p.js("return Module.velunInspect('buttons')") if only is None or only(b["path"])]
        self.assertTrue(buttons, "no button to tap")
        faults = []
        for b in buttons:
            if (b["right"] - b["left"]) * sx < 24 or (b["bottom"] - b["top"]) * sy < 24:
                continue  # folded away: nothing to aim at
            # Drawn edges in the page's points.
            l, t = left + b["left"] * sx, top + b["top"] * sy
            r, bt = left + b["right"] * sx, top + b["bottom"] * sy
            cx, cy = (l + r) / 2, (t + bt) / 2
            points = [("centre", cx, cy, True), ("top", cx, t + 4, True), ("bottom", cx, bt - 4, True),
                      ("left", l + 4, cy, True), ("right", r - 4, cy, True), ("above", cx, t - 4, False),
                      ("below", cx, bt + 4, False), ("left of", l - 4, cy, False), ("right of", r + 4, cy, False)]
            def drawn_now():
                return next((n for n in p.js("return Module.velunInspect('buttons')") if n["path"] == b["path"]), None)

            for where, x, y, inside in points:
                if not (0 <= x < PHONE["width"] and 0 <= y < PHONE["height"]):
                    continue
                seen = p.js("return Module.velunInspect('touch').touches")
                p.touch(x, y)
                touch = p.wait_for(lambda: (lambda t: t if t["touches"] > seen and t["released"] else None)(
                    p.js("return Module.velunInspect('touch')")), 10, "the touch to arrive")
                hit = touch["pressed"] == b["path"]
                # A button that wiggles now and then (the name key) may have turned between the look and
                # the touch: where it is drawn has moved too, so that point says nothing.
                if hit != inside and drawn_now() != b:
                    continue
                if inside and not (hit and touch["tap"]):
                    faults.append(f"{b['path']} {where} ({x:.1f}, {y:.1f}): pressed {touch['pressed'] or 'nothing'},"
                                  f" tap {touch['tap']}")
                if not inside and hit:
                    faults.append(f"{b['path']} {where} ({x:.1f}, {y:.1f}): pressed from outside")
        return buttons, faults

    def test_taps_land_where_the_menus_buttons_are_drawn_with_and_without_the_banner(self):
        for banner in (True, False):
            with self.subTest(banner=banner):
                self.phone.close()
                self.phone = p = Phone(screen=PHONE)
                p.open(self.services.url + ("" if banner else "?adFail=1"))
                p.wait_event("scene", name="menu")
                p.through_tutorial()
                p.settled("room5")
                if banner:
                    p.wait_event("ad", op="show", placement="banner")
                    time.sleep(1)
                buttons, faults = self.tap_table(p)
                if banner:
                    pixels_high = p.js("return document.getElementById('canvas').height")
                    self.assertLess(max(b["bottom"] for b in buttons), pixels_high * 0.93, "drawn over the banner's strip")
                self.assertEqual(faults, [], "\n".join(faults))

    def test_taps_land_where_the_keyboards_keys_are_drawn(self):
        p = self.open_menu()
        p.tap("editName")
        p.settled("pay")
        # The keys that edit, swap, cancel and confirm (the letter keys share one name, so a touch's
        # report could not tell them apart; the window's table taps them all).
        _, faults = self.tap_table(p, lambda path: path.split("/")[-2] == "keys")
        self.assertEqual(faults, [], "\n".join(faults))

    def test_typed_letters_name_the_player_and_the_back_gesture_closes_the_keyboard_first(self):
        p = self.open_menu()
        p.tap("editName")
        p.wait_for(lambda: p.locate("pay"), message="the keyboard")
        key(p, text="سارا")
        key(p, name="Backspace", code=8)
        key(p, text="ا")
        key(p, name="Enter", code=13)
        p.wait_event("pref", key="velun-playername", value="سارا")
        p.wait_for(lambda: p.locate("pay") is None, message="the keyboard to close")

        # The phone's back closes what is open and leaves the page where it is...
        p.tap("editName")
        p.wait_for(lambda: p.locate("pay"), message="the keyboard again")
        url = p.driver.current_url
        p.driver.back()
        p.wait_for(lambda: p.locate("pay") is None, message="the back gesture to close the keyboard")
        time.sleep(1)
        self.assertEqual(p.driver.current_url, url)
        self.assertEqual(p.stored_profile()["velun-playername"], "سارا")
        # ...and with nothing open it leaves the page, as it would on any other.
        p.wait_for(lambda: p.js("return !!(history.state && history.state.velun)"), message="the game's entry")
        p.driver.back()
        p.wait_for(lambda: p.driver.current_url != url, 10, "the page to be left")

    def test_a_second_tab_waits_without_touching_the_profile_and_takes_over_when_the_first_closes(self):
        p = self.open_menu()
        first = p.driver.current_window_handle
        p.driver.switch_to.new_window("tab")
        second = p.driver.current_window_handle
        p.open(self.services.url)
        p.wait_for(lambda: p.js("return window.velunWaitingForTab === true"), message="the second tab to wait")
        status = p.js("const l = document.getElementById('loader'); "
                      "return {shown: !l.hidden, text: document.getElementById('status').textContent}")
        self.assertEqual(status, {"shown": True, "text": OTHER_TAB})
        time.sleep(3)
        p.read()
        self.assertIsNone(p.event("scene"), "the second tab started a game")

        # The first tab spends and names; the waiting one stores nothing over it.
        p.driver.switch_to.window(first)
        before = p.stored_profile()
        p.tap("editName")
        p.wait_for(lambda: p.locate("pay"), message="the keyboard")
        key(p, text="مینا")
        key(p, name="Enter", code=13)
        p.wait_for(lambda: (p.stored_profile() or {}).get("velun-playername") == "مینا", message="the name stored")
        p.driver.switch_to.window(second)
        time.sleep(2)
        after = p.stored_profile()
        self.assertEqual(after["velun-playername"], "مینا")
        self.assertEqual(after["velun-coins"], before["velun-coins"])

        # Closed, the first tab hands the game over; the second starts on the profile as it was left.
        p.driver.switch_to.window(first)
        p.driver.close()
        p.driver.switch_to.window(second)
        p.wait_event("scene", name="menu", timeout=60)
        p.wait_for(lambda: p.js("return document.getElementById('loader').hidden"), message="the game to show")
        time.sleep(3)
        stored = p.stored_profile()
        self.assertEqual(stored["velun-playername"], "مینا")
        self.assertEqual(stored["velun-coins"], before["velun-coins"])
        self.assertEqual({k: v for k, v in stored.items() if "skin" in k.lower()},
                         {k: v for k, v in before.items() if "skin" in k.lower()})

    def test_with_the_services_unreachable_the_five_seat_room_says_there_is_no_internet(self):
        p = self.open_menu()
        p.wait_for(lambda: p.js("return !!(navigator.serviceWorker && navigator.serviceWorker.controller)"),
                   message="the service worker to take the page")
        entries = p.stored_profile().get("velun-userPlayedRoom5ThreeTime", 0)
        # The page comes from its offline copy; the browser still calls itself online, no server answers.
        self.services.process.terminate()
        self.services.process.wait(10)
        p.reload()
        p.wait_event("scene", name="menu", timeout=30)
        self.assertTrue(p.js("return navigator.onLine"))
        p.wait_for(lambda: next((l for l in p.trace if l.get("ev") == "http" and l.get("ok") is False), None),
                   60, "a request of the menu to fail")
        p.tap("room5")
        p.wait_event("toast", text=OFFLINE_TOAST, timeout=10)
        time.sleep(3)
        p.read()
        self.assertIsNone(p.event("scene", name="game"))
        self.assertIsNone(p.event("pref", key="velun-userPlayedRoom5ThreeTime"))
        self.assertEqual(p.stored_profile().get("velun-userPlayedRoom5ThreeTime", 0), entries)


if __name__ == "__main__":
    run_page_tests(__doc__)
