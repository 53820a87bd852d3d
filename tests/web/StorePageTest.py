"""The rating's way to the store in a phone's browser: offered only where the browser can hand the store's
link to its app (Android's browsers), paid only when the page is hidden right after, as it is when the
store app opens; a desktop browser offers no rating at all.
Run as: StorePageTest.py SERVICES_PROGRAM PAGE_DIR [unittest arguments]"""
import time

from phone import Phone, ServedPageTest, run_page_tests

ANDROID = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
           "Chrome/120.0.0.0 Mobile Safari/537.36")
PAID = "30 سکه دریافت کردی :)"
NOT_OPENED = "فروشگاه باز نشد، بعدا دوباره امتحان کن :("


class StorePageTest(ServedPageTest):
    def setUp(self):
        self.phone = Phone()
        self.addCleanup(lambda: self.phone.close())

    def menu(self, agent=None):
        p = self.phone
        if agent:
            p.driver.execute_cdp_cmd("Network.setUserAgentOverride", {"userAgent": agent})
        p.open(self.services.url)
        p.wait_event("scene", name="menu")
        p.through_tutorial()
        p.settled("roulette", timeout=40)  # the row is up once the clock has loaded
        return p

    def toasts(self):
        return [line["text"] for line in self.phone.read() if line.get("ev") == "toast"]

    def test_a_desktop_browser_offers_no_rating(self):
        p = self.menu()
        time.sleep(1)
        self.assertIsNotNone(p.locate("daily"))
        self.assertIsNone(p.locate("rate"), "no rating button where no store app can open")
        self.assertFalse([t for t in self.toasts() if "30" in t], "no promise of the rating's coins")

    def test_a_phone_browser_pays_when_the_store_app_takes_the_page(self):
        p = self.menu(ANDROID)
        p.tap("rate")
        p.wait_event("intent", data="myket://comment?id=ir.velun.quiz", waiting=True, timeout=10)
        # The store app comes to the front: the game's page is hidden until the player comes back.
        game = p.driver.current_window_handle
        p.driver.switch_to.new_window("tab")
        time.sleep(1.5)
        p.driver.close()
        p.driver.switch_to.window(game)
        p.wait_event("pref", key="velun-rateUs", value=1, timeout=15)
        p.wait_event("toast", text=PAID, timeout=10)
        self.assertEqual(p.stored_profile()["velun-coins"], 90)
        self.assertNotIn(NOT_OPENED, self.toasts())

    def test_a_phone_browser_with_no_store_app_says_so_and_pays_nothing(self):
        p = self.menu(ANDROID)
        p.tap("rate")
        p.wait_event("toast", text=NOT_OPENED, timeout=15)
        self.assertIsNone(p.event("pref", key="velun-rateUs", value=1))
        self.assertEqual(p.stored_profile()["velun-coins"], 60)
        # The offer stands for a later try.
        self.assertIsNotNone(p.locate("rate"))
        self.assertNotIn("velun-rateUs", {k for k, v in p.stored_profile().items() if v == 1})


if __name__ == "__main__":
    run_page_tests(__doc__)
