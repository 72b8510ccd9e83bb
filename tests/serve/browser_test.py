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

from serve_lib import (DEADLINE, Server, Terminal, Workspace, check, finish, orv, records,
                       wait_for)
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

ORVIK = os.path.realpath(sys.argv[1])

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
    ("buy", "Bread"), ("figures",), ("done",), ("figures",), ("next",), ("buy", "Apples"),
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
        elif kind == "quantity":
            self.locate(step[1])
            self.term.keys("F3")
            self.term.wait_text("Quantity buying", "F3")
            self.term.keys(*(["BSpace"] * 6))
            self.term.type(step[2])
            self.term.keys("Enter")
        elif kind == "next":
            self.term.keys("F7")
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
        for store in range(2):
            shown = [li.get_attribute("data-item")
                     for li in page.driver.find_elements(By.CSS_SELECTOR, "#list li")]
            check(shown == [data["items"][i]["name"] for i in data["order"][store]],
                  "store %d's order on the page: %s" % (store + 1, shown))
            Select(page.find("#store")).select_by_value(str(store + 1))
        # Looking at other stores first changes nothing the trip books.
        Select(page.find("#store")).select_by_value("0")
        for n, step in enumerate(TRIP):
            if step[0] == "figures":
                want, got = screen.figures(), page.figures()
                check(want is not None and want == got,
                      "step %d: the shop screen shows %s, the page %s" % (n, want, got))
                continue
            screen.step(step)
            page.step(step)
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
        page.book()
        server.stop()
        cream = records(ws.path("SHOPLIST.ORV"))[1]
        check(cream[-5] == ("Dairy", 1.5, 0.0), "store 1 after the trip: %s" % (cream[-5],))
    finally:
        shut(page, server)
        ws.cleanup()


if __name__ == "__main__":
    same_trip()
    offline_trip()
    conflict_trip()
    wide_aisle()
    finish("browser_test")
