#!/usr/bin/env python3
"""The phone page in headless Chromium on loopback, against the shop screen in tmux: the same trip
through two stores leaves the same inventory file, record by record, with the same running figures
after every step; a trip made while the server is down is booked once it is back, once however
often it is sent."""
import json
import os
import re
import shutil
import signal
import sys
import tempfile
import time

from serve_lib import (DEADLINE, Server, Terminal, Workspace, axe_source, check, finish, orv,
                       records, wait_for)
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

ORVIK = os.path.realpath(sys.argv[1])
AXE = axe_source()
SIZES = [(390, 844), (360, 640), (412, 915)]

# Taxable and not, coupons at a store and the maker's, an item with no price at all, prices
# known at one store and not another.
PANTRY = [
    orv.item("Apples", "lb", 1, 0.5, 4, 2.00, status=1, qty=3, slots=[("2", 2.50, 0.25)]),
    orv.item("Bread", "loaf", 0, 0.5, 1, 2.50, status=1, qty=2),
    orv.item("Coffee", "can", 0, 0.125, 1, 6.00, status=1, qty=1, manuf=0.50,
             slots=[("7", 0, 0), ("1", 5.50, 1.00)]),
    orv.item("Eggs", "dozen", 0, 0.25, 1, 1.75, status=1, qty=2, taxable=0,
             slots=[("", 0, 0), ("3", 1.60, 0)]),
    orv.item("Mystery", "box", 0, 0, 1, 0.0, status=1, qty=1),
    orv.item("Milk", "gallon", 5, 0.25, 2, 3.00, ago=4, status=1, qty=4,
             slots=[("10", 2.75, 0)]),
    orv.item("Salt", "box", 1, 0, 0, 0.50),
]

TRIP = [
    ("figures",), ("buy", "Apples"), ("figures",), ("price", "Milk", "2.80"), ("figures",),
    ("buy", "Milk"), ("figures",), ("buy", "Mystery"), ("figures",), ("buy", "Eggs"),
    ("figures",), ("next",), ("figures",), ("unbuy", "Apples"), ("figures",),
    ("buy", "Coffee"), ("figures",), ("quantity", "Bread", "3"), ("figures",),
    ("total", "Bread", "7.95"), ("figures",), ("buy", "Bread"), ("figures",), ("done",), ("figures",), ("next",), ("buy", "Apples"),
    ("figures",), ("done",),
]

FIGURES = re.compile(r"Items Bought: (\d+)/(\d+).*Tax: \$ *([\d.#]+)", re.S)
FIGURES2 = re.compile(r"Remaining: \$ *([\d.#]+) +Coupon: \$ *([\d.]+)/\$ *([\d.]+) +"
                      r"Total: \$ *([\d.#]+)")


class Screen:
    """The trip on the shop screen."""

    def __init__(self, ws):
        self.term = Terminal(ws)
        self.term.wait_text("Items in Inventory", "the full screen")
        self.term.keys("F9")
        self.term.wait_text("SHOPPING AT", "the shop screen")

    def settle(self):
        last = None
        for _ in range(100):
            now = self.term.screen()
            if now == last and "Locating" not in now:
                return now
            last = now
            time.sleep(0.1)
        return last

    def locate(self, name):
        self.term.type(name)
        self.term.keys("Escape")
        self.settle()

    def step(self, step):
        kind = step[0]
        if kind in ("buy", "unbuy"):
            self.locate(step[1])
            self.term.keys("Space")
        elif kind == "price":
            self.locate(step[1])
            self.term.keys("F5")
            self.term.wait_text("unit price", "F5")
            self.term.keys(*(["BSpace"] * 6))
            self.term.type(step[2])
            self.term.keys("Enter")
        elif kind == "total":
            self.locate(step[1])
            self.term.keys("F6")
            self.term.wait_text("total price", "F6")
            self.term.keys(*(["BSpace"] * 7))
            self.term.type(step[2])
            self.term.keys("Enter")
        elif kind == "quantity":
            self.locate(step[1])
            self.term.keys("F3")
            self.term.wait_text("Quantity buying", "F3")
            self.term.keys(*(["BSpace"] * 6))
            self.term.type(step[2])
            self.term.keys("Enter")
        elif kind == "next":
            # The page's Next store passes over stores not in use; the screen's F7 goes through
            # every one, so it is pressed until it reaches the page's.
            for _ in range(5):
                self.term.keys("F7")
                if "SHOPPING AT " + step[1] in self.settle():
                    break
            check("SHOPPING AT " + step[1] in self.settle(), "F7 to " + step[1])
        elif kind == "done":
            self.term.keys("F8")
        self.settle()

    def figures(self):
        rows = self.settle().splitlines()
        a = FIGURES.search(rows[1])
        b = FIGURES2.search(rows[2])
        if not (a and b):
            return None
        return (a.group(1), a.group(2), a.group(3), b.group(1), b.group(2), b.group(3),
                b.group(4))

    def save_and_quit(self):
        # A Done that empties the list has gone back to the inventory screen already.
        if "Items in Inventory" not in self.settle():
            self.term.keys("F9")
        self.term.wait_text("Items in Inventory", "back on the inventory screen")
        self.term.keys("F10")
        self.term.wait_text("Recommend", "the menu")
        self.term.type("s")
        time.sleep(0.5)
        self.settle()
        self.term.keys("F10")
        self.term.wait_text("Recommend", "the menu")
        self.term.type("q")
        wait_for(lambda: "Items in Inventory" not in self.term.screen(), "the full screen ends")
        self.term.close()


class Page:
    """The trip on the phone page."""

    def __init__(self, url):
        self.profile = tempfile.mkdtemp(prefix="orvik-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for a in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--window-size=390,844",
                  "--user-data-dir=" + self.profile]:
            options.add_argument(a)
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_page_load_timeout(DEADLINE)
        self.url = url
        self.open()

    def open(self):
        self.driver.get(self.url)
        wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, "#list li"), "the list")

    def find(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def row(self, name):
        return self.find('#list li[data-item="%s"]' % name)

    def edit(self, name, field, value):
        self.row(name).find_element(By.CSS_SELECTOR, ".more").click()
        box = self.find(field)
        box.clear()
        box.send_keys(value)
        self.find("#save").click()

    def step(self, step):
        kind = step[0]
        if kind in ("buy", "unbuy"):
            self.row(step[1]).find_element(By.CSS_SELECTOR, ".item").click()
        elif kind == "price":
            self.edit(step[1], "#e-price", step[2])
        elif kind == "total":
            self.edit(step[1], "#e-total", step[2])
        elif kind == "quantity":
            self.edit(step[1], "#e-quantity", step[2])
        elif kind == "next":
            self.find("#next").click()
        elif kind == "done":
            self.find("#done").click()
            self.find("#ask-yes").click()

    def figures(self):
        text = lambda css: self.find(css).text
        bought = re.search(r"(\d+)/(\d+)", text("#bought"))
        coupons = text("#coupons").split("/$")
        return (bought.group(1), bought.group(2), text("#tax"), text("#remaining"), coupons[0],
                coupons[1], text("#total"))

    def view(self, width, height, scheme):
        """A phone's viewport and its light or dark setting, as Chromium emulates them."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": scheme}]})

    def violations(self):
        """What axe-core finds against WCAG 2.1 A and AA in the page as it is now."""
        if not AXE:
            return ["axe-core missing"]
        self.driver.execute_script(AXE)
        found = self.driver.execute_async_script("""
            const done = arguments[0];
            axe.run(document, {runOnly: {type: "tag",
                                         values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]}})
               .then(r => done(r.violations.map(v => v.id + ": " + v.nodes.map(
                         n => n.target.join(" ")).slice(0, 4).join(", "))),
                     e => done(["axe: " + e]));""")
        return found

    def opened(self, dialog):
        return bool(self.find(dialog).get_attribute("open"))

    def book(self):
        button = wait_for(lambda: self.find("#book").is_displayed() and self.find("#book"),
                          "the Book button")
        if button:
            button.click()
        return wait_for(lambda: "Booked" in self.find("#status").text and self.find("#status").text,
                        "the booking")

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


def pantry_workspace():
    """A folder of its own holding the pantry inventory."""
    ws = Workspace(ORVIK, None)
    with open(ws.path("SHOPLIST.ORV"), "wb") as f:
        f.write(orv.inventory(PANTRY))
    return ws


def shut(page, server):
    """The browser and the server closed on every way out of a test."""
    if page:
        page.close()
    if server.proc.poll() is None:
        server.stop()


def same_trip():
    screen_ws, page_ws = pantry_workspace(), pantry_workspace()
    server = Server(page_ws)
    page = None
    try:
        if not check(server.url is not None, "no address"):
            return
        screen = Screen(screen_ws)
        page = Page(server.url)
        # Each store's list in the order the server sends, which is the shop screen's.
        data = json.loads(server.get("data")[2])
        # Stores 3 to 5 keep their default names and no prices: not offered.
        offered = [o.text for o in Select(page.find("#store")).options]
        check(offered == ["NoName Store 1", "NoName Store 2"], "the stores offered: %s" % offered)
        for store in range(2):
            shown = [li.get_attribute("data-item")
                     for li in page.driver.find_elements(By.CSS_SELECTOR, "#list li")]
            check(shown == [data["items"][i]["name"] for i in data["order"][store]],
                  "store %d's order on the page: %s" % (store + 1, shown))
            Select(page.find("#store")).select_by_value(str((store + 1) % 2))
        # Looking at other stores first changes nothing the trip books.
        Select(page.find("#store")).select_by_value("0")
        for n, step in enumerate(TRIP):
            if step[0] == "figures":
                want, got = screen.figures(), page.figures()
                check(want is not None and want == got,
                      "step %d: the shop screen shows %s, the page %s" % (n, want, got))
                continue
            page.step(step)
            if step[0] == "next":
                step = ("next", Select(page.find("#store")).first_selected_option.text)
            screen.step(step)
        screen.save_and_quit()
        page.book()
        server.stop()
        a, b = records(screen_ws.path("SHOPLIST.ORV")), records(page_ws.path("SHOPLIST.ORV"))
        check(len(a) == len(b), "record counts differ")
        for x, y in zip(a, b):
            check(x == y, "the shop screen's record %s\n  the page's %s" % (x, y))
        history = [open(ws.path("SHOPLIST.ORV.history")).read() for ws in (screen_ws, page_ws)]
        check(history[0] == history[1] and history[0].count("\n") == 7,
              "the purchase histories differ:\n%s\n%s" % tuple(history))
    finally:
        shut(page, server)
        screen_ws.cleanup()
        page_ws.cleanup()


def offline_trip():
    ws = pantry_workspace()
    server = Server(ws)
    page = None
    try:
        page = Page(server.url)
        server.stop(signal.SIGTERM)
        # In the store: no server.
        for step in [("buy", "Apples"), ("price", "Milk", "2.80"), ("buy", "Milk"), ("done",)]:
            page.step(step)
        wait_for(lambda: not page.find("#book").is_displayed(), "Book offered with no server")
        before = records(ws.path("SHOPLIST.ORV"))
        # At home: the server again, the page reopened with its trip kept.
        server = Server(ws)
        page.open()
        check(page.find("#list li[data-item=Bread]") is not None, "the trip's list is gone")
        # The answer to a first send is lost on the way: the page sends the same trip again.
        sent = page.driver.execute_async_script("""
            const done = arguments[0];
            const kept = JSON.parse(localStorage.getItem("orvik-trip:" + location.pathname));
            fetch("book", {method: "POST", body: JSON.stringify({trip: kept.tripId,
                           steps: kept.steps})}).then(r => r.json()).then(done, e => done(null));
        """)
        check(sent and sent.get("booked") == 2, "the first send: %s" % sent)
        once = records(ws.path("SHOPLIST.ORV"))
        check(once != before, "the first send booked nothing")
        status = page.book()
        check(status and "booked before" in status, "the second send: %s" % status)
        check(records(ws.path("SHOPLIST.ORV")) == once, "the trip was booked twice")
    finally:
        shut(page, server)
        ws.cleanup()


def conflict_trip():
    """An item renamed at home while the phone was out: the page asks which item it is now."""
    ws = pantry_workspace()
    server = Server(ws)
    page = None
    try:
        page = Page(server.url)
        for step in [("buy", "Bread"), ("buy", "Milk"), ("done",)]:
            page.step(step)
        server.stop()
        exported = ws.run("--export", "json")
        renamed = re.sub(rb'"name": *"Bread"', b'"name": "Sourdough"', exported.stdout)
        check(renamed != exported.stdout, "the export names no Bread")
        imported = ws.run("-q", "--import", "-", "--format", "json", stdin=renamed)
        check(imported.returncode == 0, "the rename at home: %r" % imported.stderr)
        server = Server(ws)
        page.open()
        page.find("#book").click()
        pick = wait_for(lambda: page.driver.find_elements(By.CSS_SELECTOR, "#ask-more select"),
                        "the question about Bread")
        if pick:
            check("Bread" in page.find("#ask-more").text, "the conflict names no Bread")
            Select(pick[0]).select_by_visible_text("Sourdough")
            page.find("#ask-yes").click()
        status = wait_for(lambda: "Booked" in page.find("#status").text and
                          page.find("#status").text, "the settled booking")
        check(status and "2 item" in status, "the settled booking: %s" % status)
        booked = {r[0]: r for r in records(ws.path("SHOPLIST.ORV"))[1:-1]}
        check(booked["Sourdough"][8] == 0 and booked["Sourdough"][4] == 2.0,
              "Sourdough was not booked as Bread: %s" % (booked["Sourdough"],))
    finally:
        shut(page, server)
        ws.cleanup()


def wide_aisle():
    """An aisle an import kept at five characters: the page shows it whole, saves the item's other
    changes without it, and takes at most three characters for a new one."""
    ws = Workspace(ORVIK, None)
    with open(ws.path("SHOPLIST.ORV"), "wb") as f:
        f.write(orv.inventory([orv.item("Cream", "pint", 0, 0.5, 1, 1.00, status=1, qty=1,
                                        slots=[("Dairy", 1.00, 0)])]))
    server = Server(ws)
    page = None
    try:
        page = Page(server.url)
        shown = page.row("Cream").find_element(By.CSS_SELECTOR, ".aisle").text
        check(shown == "Dairy", "the aisle shows as %r" % shown)
        page.edit("Cream", "#e-price", "1.50")
        check(not page.find("#edit").get_attribute("open"),
              "the price was refused: %s" % page.find("#e-error").text)
        page.row("Cream").find_element(By.CSS_SELECTOR, ".more").click()
        box = page.find("#e-aisle")
        check(box.get_attribute("value") == "Dairy", "the edit shows %r" % box.get_attribute("value"))
        box.clear()
        box.send_keys("Dair")
        check(box.get_attribute("value") == "Dai", "a new aisle typed: %r" % box.get_attribute("value"))
        page.driver.execute_script("document.getElementById('edit').close()")
        page.step(("buy", "Cream"))
        page.step(("done",))
        page.book()
        server.stop()
        cream = records(ws.path("SHOPLIST.ORV"))[1]
        check(cream[-5] == ("Dairy", 1.5, 0.0), "store 1 after the trip: %s" % (cream[-5],))
    finally:
        shut(page, server)
        ws.cleanup()


def draft_workspace():
    """Items to edit, two names with accents, a line too dear for the 80-column screen's
    columns, and of the unnamed stores only one with a price."""
    ws = Workspace(ORVIK, None)
    with open(ws.path("SHOPLIST.ORV"), "wb") as f:
        f.write(orv.inventory([
            orv.item("Butter", "lb", 0, 0.25, 1, 3.00, status=1, qty=1,
                     slots=[("4", 3.29, 0), ("", 0, 0), ("2", 3.10, 0)]),
            orv.item("Cream", "carton", 0, 0.5, 1, 3.29, status=1, qty=3, slots=[("6", 3.29, 0)]),
            orv.item("Crème fraîche", "tub", 0, 0, 1, 2.00),
            orv.item("Lobster", "lb", 0, 0, 1, 99.99, status=1, qty=99, slots=[("9", 99.99, 0)]),
            orv.item("Pâté", "tub", 0, 0, 1, 4.00),
            orv.item("Patty", "box", 0, 0, 1, 5.00),
            orv.item("Yogurt", "cup", 0, 1, 4, 0.89, status=1, qty=9, slots=[("10", 0.79, 0.5)]),
        ], stores=["Corner Shop", "NoName Store 2", "NoName Store 3", "", "NoName Store 5"]))
    return ws


def draft_dialog():
    """The ⋯ dialog edits a copy: nothing changes until Save, − never takes an item off the list,
    unit and total price follow each other as typed. Lines are buttons, the figures whole, the
    search blind to accents and case, only stores in use offered."""
    ws = draft_workspace()
    server = Server(ws)
    page = None
    try:
        page = Page(server.url)
        steps = lambda: page.driver.execute_script(
            "const k = localStorage.getItem('orvik-trip:' + location.pathname);"
            "return k ? JSON.parse(k).steps.length : 0;")
        sub = lambda name: page.row(name).find_element(By.CSS_SELECTOR, ".sub").text
        offered = [o.text for o in Select(page.find("#store")).options]
        check(offered == ["Corner Shop", "NoName Store 3"], "the stores offered: %s" % offered)
        page.find("#next").click()
        check(Select(page.find("#store")).first_selected_option.text == "NoName Store 3",
              "Next store went to %s" % Select(page.find("#store")).first_selected_option.text)
        page.find("#next").click()
        check(not page.find("#book").is_displayed(), "Book trip offered with no store's Done")

        # + + and Cancel, then Escape: as it was.
        before = steps()
        page.row("Yogurt").find_element(By.CSS_SELECTOR, ".more").click()
        page.find("#plus").click()
        page.find("#plus").click()
        check(page.find("#e-quantity").get_attribute("value") == "11.0", "+ + in the dialog")
        check(sub("Yogurt") == "9.0 cup", "the line changed before Save: %s" % sub("Yogurt"))
        page.find("#cancel").click()
        check(sub("Yogurt") == "9.0 cup", "Cancel kept %s" % sub("Yogurt"))
        page.row("Yogurt").find_element(By.CSS_SELECTOR, ".more").click()
        page.find("#plus").click()
        page.find("#e-quantity").send_keys(Keys.ESCAPE)
        check(not page.opened("#edit") and sub("Yogurt") == "9.0 cup", "Escape kept the change")
        check(steps() == before, "Cancel and Escape left %d steps" % (steps() - before))

        # − at the smallest quantity does nothing.
        bought = page.find("#bought").text
        page.row("Butter").find_element(By.CSS_SELECTOR, ".more").click()
        check(not page.find("#minus").is_enabled(), "− offered at 1.0")
        page.driver.execute_script("document.getElementById('minus').click()")
        check(page.opened("#edit") and page.find("#e-quantity").get_attribute("value") == "1.0",
              "− at 1.0 acted")
        page.find("#cancel").click()
        check(page.find("#bought").text == bought, "− at 1.0: %s, was %s" % (
            page.find("#bought").text, bought))

        # Unit and total price follow each other as typed; the quantity keeps the unit price.
        page.row("Cream").find_element(By.CSS_SELECTOR, ".more").click()
        for field, typed, other, want in [("#e-price", "3.50", "#e-total", "10.50"),
                                          ("#e-total", "12.00", "#e-price", "4.00"),
                                          ("#e-price", "3.29", "#e-total", "9.87")]:
            page.find(field).clear()
            page.find(field).send_keys(typed)
            got = page.find(other).get_attribute("value")
            check(got == want, "%s typed as %r: %s shows %s, not %s" % (field, typed, other,
                                                                        got, want))
        page.find("#e-total").clear()
        page.find("#e-total").send_keys("12.00")
        page.find("#plus").click()
        check(page.find("#e-total").get_attribute("value") == "16.00", "the total after +")
        check(page.row("Cream").find_element(By.CSS_SELECTOR, ".price").text == "9.87",
              "the line changed before Save")
        page.find("#save").click()
        check(page.row("Cream").find_element(By.CSS_SELECTOR, ".price").text == "16.00" and
              sub("Cream") == "4.0 carton", "Save: %s" % page.row("Cream").text)

        # Take off list: the one way off the list, refused for a bought item.
        page.row("Yogurt").find_element(By.CSS_SELECTOR, ".more").click()
        page.find("#remove").click()
        check(not page.driver.find_elements(By.CSS_SELECTOR, '#list li[data-item="Yogurt"]'),
              "Take off list left Yogurt")

        # A line is a button: the keyboard buys it.
        line = page.row("Butter").find_element(By.CSS_SELECTOR, ".item")
        check(line.tag_name == "button", "a line is a %s" % line.tag_name)
        line.send_keys(Keys.SPACE)
        check("bought" in page.row("Butter").get_attribute("class") and
              line.get_attribute("aria-pressed") == "true", "Space did not buy Butter")
        page.row("Butter").find_element(By.CSS_SELECTOR, ".more").click()
        check(not page.find("#remove").is_enabled(), "Take off list offered for a bought item")
        page.find("#cancel").click()

        # Whole figures, however many columns they need.
        price = page.row("Lobster").find_element(By.CSS_SELECTOR, ".price").text
        remaining = page.find("#remaining").text
        check(price == "9899.01" and re.fullmatch(r"\d{5}\.\d\d", remaining),
              "figures: a line %s, Remaining %s" % (price, remaining))

        # Add item finds names without regard to accents and case, and keeps them as they are.
        page.find("#add").click()
        for typed, want in [("PÂTÉ", ["Pâté (tub)"]), ("creme", ["Crème fraîche (tub)"]),
                            ("fraiche", ["Crème fraîche (tub)"]), ("xyz", []),
                            ("pat", ["Pâté (tub)", "Patty (box)"])]:
            page.find("#f-name").clear()
            page.find("#f-name").send_keys(typed)
            found = [b.text for b in page.driver.find_elements(By.CSS_SELECTOR, "#f-list button")]
            check(found == want, "%r finds %s" % (typed, found))
        page.find('#f-list button[data-item="Pâté"]').click()
        check(page.row("Pâté").find_element(By.CSS_SELECTOR, ".name").text == "Pâté",
              "Pâté on the list as %r" % page.row("Pâté").text)

        page.step(("done",))
        wait_for(lambda: page.find("#book").is_displayed(), "Book trip after Done")
    finally:
        shut(page, server)
        ws.cleanup()


def server_back():
    """The server stopped and started again while the page stays open: the page sees it go and
    come back by itself, and offers the booking as soon as it answers."""
    ws = pantry_workspace()
    server = Server(ws)
    page = None
    try:
        page = Page(server.url)
        page.driver.execute_script("localStorage.setItem('orvik-poll-ms', '100')")
        page.open()
        for step in [("buy", "Apples"), ("done",)]:
            page.step(step)
        wait_for(lambda: page.find("#book").is_displayed(), "Book trip after Done")
        page.driver.execute_script("window.notReloaded = true")
        server.stop()
        wait_for(lambda: not page.find("#book").is_displayed(), "the page sees the server gone")
        server = Server(ws)
        check(wait_for(lambda: page.find("#book").is_displayed(), "the page sees the server back"),
              "Book trip not offered again")
        check(page.driver.execute_script("return window.notReloaded === true"),
              "the page was reloaded")
        page.book()
        apples = records(ws.path("SHOPLIST.ORV"))[1]
        check(apples[0] == "Apples" and apples[8] == 0, "Apples not booked: %s" % (apples,))
    finally:
        shut(page, server)
        ws.cleanup()


def readable():
    """axe-core finds nothing against WCAG 2.1 AA, light and dark, at the phones' sizes: the list
    with a bought line and a coupon, and each dialog open."""
    ws = draft_workspace()
    server = Server(ws)
    page = None
    try:
        page = Page(server.url)
        page.step(("buy", "Yogurt"))
        for scheme in ["light", "dark"]:
            for width, height in SIZES:
                page.view(width, height, scheme)
                found = page.violations()
                check(not found, "%s %dx%d: %s" % (scheme, width, height, found))
            for opener, dialog, closer in [
                    ('#list li[data-item="Cream"] .more', "#edit", "#cancel"),
                    ("#add", "#find", "#f-cancel"), ("#done", "#ask", "#ask-no")]:
                page.find(opener).click()
                found = page.violations()
                check(not found, "%s, %s open: %s" % (scheme, dialog, found))
                page.find(closer).click()
        heading = page.driver.find_elements(By.CSS_SELECTOR, "h1")
        check(len(heading) == 1 and heading[0].get_attribute("textContent"), "no heading")
    finally:
        shut(page, server)
        ws.cleanup()


if __name__ == "__main__":
    draft_dialog()
    server_back()
    readable()
    same_trip()
    offline_trip()
    conflict_trip()
    wide_aisle()
    finish("browser_test")
