#!/usr/bin/env python3
"""The page over HTTPS in headless Chromium that trusts Orvik's root through an NSS database, with
orvik.home.arpa mapped to 127.0.0.1 (http://localhost would be a secure context already): plain
HTTP to that name is no secure context and HTTPS is; a trip carried from plain HTTP to HTTPS is
booked once; the page's service worker opens it with the server down, in a reload and a new tab,
and the trip is booked once the server is back; a new page version takes over at the next load
with the server reachable and the open trip kept; the manifest passes Chromium's installability
check; a certificate for a name outside the constraints, signed with the intermediate's key, is
refused."""
import os
import re
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time

from serve_lib import DEADLINE, Server, Workspace, check, finish, records, wait_for
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

ORVIK = os.path.realpath(sys.argv[1])
NAME = "orvik.home.arpa"


class App:
    """orvik --serve with HTTPS under NAME, and a browser trusting the workspace's root."""

    def __init__(self):
        self.ws = Workspace(ORVIK)
        with open(self.ws.path("orvik.cfg"), "a") as f:
            f.write("[Serve]\nNames = %s\n" % NAME)
        self.server = None
        self.driver = None
        self.browser_home = tempfile.mkdtemp(prefix="orvik-chromium-")
        self.start("127.0.0.1:0", "127.0.0.1:0")
        self.authority = os.path.join(self.ws.home, ".local", "share", "orvik", "authority")

    def start(self, plain, https):
        self.server = Server(self.ws, plain, "--https", https)
        shown = ""
        while "fingerprint" not in shown:
            line = self.server.proc.stdout.readline()
            if not line:
                break
            shown += line
        found = re.search(r"https://\S+/", shown)
        self.https = found.group(0) if found else None
        # The page under its name rather than the address the server prints.
        self.plain = self.server.url.replace("127.0.0.1", NAME) if self.server.url else None

    def restart(self):
        """The server again on the same ports: the same origins."""
        plain, https = self.server.port, int(re.search(r":(\d+)/", self.https).group(1))
        self.server.stop()
        self.start("127.0.0.1:%d" % plain, "127.0.0.1:%d" % https)

    def browser(self, *more):
        nssdb = os.path.join(self.browser_home, ".pki", "nssdb")
        os.makedirs(nssdb, exist_ok=True)
        subprocess.run(["certutil", "-N", "-d", "sql:" + nssdb, "--empty-password"], check=True,
                       capture_output=True)
        subprocess.run(["certutil", "-A", "-d", "sql:" + nssdb, "-n", "Orvik", "-t", "C,,", "-i",
                        os.path.join(self.authority, "root.crt")], check=True,
                       capture_output=True)
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for a in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--window-size=390,844",
                  "--host-resolver-rules=MAP %s 127.0.0.1%s" % (NAME, "".join(more)),
                  "--user-data-dir=" + os.path.join(self.browser_home, "profile")]:
            options.add_argument(a)
        env = dict(os.environ, HOME=self.browser_home)
        self.driver = webdriver.Chrome(
            service=Service("/usr/bin/chromedriver", env=env), options=options)
        self.driver.set_page_load_timeout(DEADLINE)
        return self.driver

    def open(self, url):
        self.driver.get(url)
        return wait_for(lambda: self.driver.find_elements(By.CSS_SELECTOR, "#list li"),
                        "the list at " + url)

    def find(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def tap(self, name):
        self.find('#list li[data-item="%s"] .item' % name).click()

    def bought(self):
        return [e.get_attribute("data-item")
                for e in self.driver.find_elements(By.CSS_SELECTOR, "#list li.bought")]

    def done(self):
        self.find("#done").click()
        self.find("#ask-yes").click()

    def book(self, told=True):
        button = wait_for(lambda: self.find("#book").is_displayed() and self.find("#book"),
                          "the Book button")
        if button:
            button.click()
        if not told:
            return ""
        return wait_for(lambda: "Booked" in self.find("#status").text and self.find("#status").text,
                        "the booking") or ""

    def controlled(self):
        """Whether the page's service worker controls the page, after a reload if need be."""
        self.driver.execute_async_script(
            "navigator.serviceWorker.ready.then(() => arguments[0]())")
        if not self.driver.execute_script("return !!navigator.serviceWorker.controller"):
            self.open(self.driver.current_url)
        return self.driver.execute_script("return !!navigator.serviceWorker.controller")

    def apples(self):
        return records(self.ws.path("SHOPLIST.ORV"))[1]

    def close(self):
        if self.driver:
            self.driver.quit()
        if self.server and self.server.proc.poll() is None:
            self.server.stop()
        shutil.rmtree(self.browser_home, ignore_errors=True)
        self.ws.cleanup()


def ready(app, worker=True):
    """Whether the server offers what the page over HTTPS needs; a server that serves no service
    worker yet leaves the worker's cases out, said."""
    if not check(app.https and app.plain, "no HTTPS address"):
        return False
    status, _, _ = app.server.get("sw.js")
    if worker and status == 404:
        print("SKIPPED: the server serves no sw.js, manifest or icon yet", flush=True)
        return False
    return True


def carried():
    """A trip begun over plain HTTP goes to HTTPS in the address's fragment, and is booked once."""
    app = App()
    try:
        if not ready(app, worker=False):
            return
        app.browser()
        app.open(app.plain)
        check(app.driver.execute_script("return window.isSecureContext") is False,
              "plain HTTP to %s is a secure context" % NAME)
        check(re.fullmatch(r"([0-9A-F]{2}:){31}[0-9A-F]{2}",
                           app.find("#s-print").get_attribute("textContent")),
              "the fingerprint offered: %r" % app.find("#s-print").get_attribute("textContent"))
        # Offered in the open once the page sees the root trusted; under the section's heading
        # while the server's policy does not let the page ask.
        switch = wait_for(lambda: app.find("#switch").get_attribute("hidden") is None and
                          app.find("#switch"), "the switch once the root is trusted")
        if switch and not switch.is_displayed():
            app.find("#secure summary").click()
        app.tap("Apples")
        before = app.apples()
        if not switch:
            return
        app.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", switch)
        switch.click()
        wait_for(lambda: app.driver.current_url.startswith("https://"), "the HTTPS page")
        wait_for(lambda: app.bought() == ["Apples"], "the trip carried")
        check(app.driver.current_url == app.https, "the fragment left in %s" %
              app.driver.current_url)
        check(app.driver.execute_script("return window.isSecureContext") is True,
              "HTTPS is no secure context")
        check(app.bought() == ["Apples"], "carried: %s" % app.bought())
        app.done()
        told = app.book()
        after = app.apples()
        check(after != before, "Apples not booked: %s" % (after,))
        # The plain page still holds the trip it sent on, and says where it went; finished and sent
        # from there too, it is not booked again.
        app.open(app.plain)
        check("HTTPS" in app.find("#status").text, "the plain page: %r" % app.find("#status").text)
        app.done()
        told = app.book()
        check("booked before" in told and app.apples() == after, "booked twice: %r" % told)
    finally:
        app.close()


def offline():
    """The service worker keeps the page: the server down, a reload and a new tab show the trip,
    ticks and Done work, and the trip books once when the server is back."""
    app = App()
    try:
        if not ready(app):
            return
        app.browser()
        app.open(app.https)
        app.driver.execute_script("localStorage.setItem('orvik-poll-ms', '100')")
        check(app.controlled(), "no service worker controls the page")
        errors = app.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        check(errors.get("installabilityErrors") == [], "not installable: %s" % errors)
        app.tap("Apples")
        before = app.apples()
        app.server.stop(signal.SIGKILL)
        app.open(app.https)
        check(app.bought() == ["Apples"], "reloaded offline: %s" % app.bought())
        first = app.driver.current_window_handle
        app.driver.switch_to.new_window("tab")
        app.open(app.https)
        check(app.bought() == ["Apples"], "a new tab offline: %s" % app.bought())
        app.tap("Milk")
        app.done()
        wait_for(lambda: "Done at" in app.find("#status").text, "Done offline")
        app.restart()
        check(app.https, "the server again: %s" % app.server.lines)
        # What the inventory holds tells; the page's own words may already have moved on (a
        # poll's) when the tab that went offline sees the server again.
        app.book(told=False)
        after = wait_for(lambda: app.apples() != before and app.apples(), "the booking")
        check(after and after != before, "booked: %s" % (after,))
        app.driver.switch_to.window(first)
        app.open(app.https)
        check(app.bought() == [] and app.apples() == after, "booked twice from the first tab")
    finally:
        app.close()


def new_version():
    """A page kept by the worker gives way to the server's at the next load it answers; an open
    trip goes on in the new page."""
    app = App()
    try:
        if not ready(app):
            return
        app.browser()
        app.open(app.https)
        check(app.controlled(), "no service worker controls the page")
        app.tap("Apples")
        # The kept copy made an older version, as one kept last week would be.
        app.driver.execute_async_script("""
            const done = arguments[0];
            caches.open("orvik-page").then(async (c) => {
              const r = await c.match(location.href);
              const t = (await r.text()).replace("<title>Orvik", "<title>Old Orvik");
              await c.put(location.href, new Response(t, {headers: r.headers}));
            }).then(done, (e) => done(String(e)));""")
        app.server.stop(signal.SIGKILL)
        app.open(app.https)
        check(app.driver.title == "Old Orvik", "the kept page offline: %r" % app.driver.title)
        app.restart()
        app.open(app.https)
        check(app.driver.title == "Orvik" and app.bought() == ["Apples"],
              "the new version with the trip: %r %s" % (app.driver.title, app.bought()))
        app.server.stop(signal.SIGKILL)
        app.open(app.https)
        check(app.driver.title == "Orvik", "the new version kept: %r" % app.driver.title)
    finally:
        app.close()


def outside_name():
    """The intermediate's constraints hold in Chromium: a certificate it signed for example.com is
    refused, one for a name under .home.arpa from the same server is not."""
    app = App()
    work = tempfile.mkdtemp(prefix="orvik-leaf-")
    servers = []
    try:
        if not check(app.https, "no HTTPS address"):
            return
        app.server.stop()
        intermediate = os.path.join(app.authority, "intermediate")
        for name in ["example.com", "leaf.home.arpa"]:
            key, csr, crt = (os.path.join(work, name + ext) for ext in (".key", ".csr", ".crt"))
            subprocess.run(["openssl", "req", "-new", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:P-256", "-nodes", "-keyout", key, "-out", csr,
                            "-subj", "/CN=" + name], check=True, capture_output=True)
            ext = os.path.join(work, name + ".ext")
            with open(ext, "w") as f:
                f.write("subjectAltName=DNS:%s\nextendedKeyUsage=serverAuth\n" % name)
            subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", intermediate + ".crt",
                            "-CAkey", intermediate + ".key", "-CAcreateserial", "-days", "30",
                            "-extfile", ext, "-out", crt], check=True, capture_output=True)
            with open(crt, "a") as chain:
                chain.write(open(intermediate + ".crt").read())
            servers.append((name, tls_server(crt, key)))
        rules = "".join(", MAP %s 127.0.0.1" % name for name, _ in servers)
        app.browser(rules)
        for (name, port), trusted in zip(servers, [False, True]):
            app.driver.get("https://%s:%d/" % (name, port))
            shown = app.driver.find_element(By.TAG_NAME, "body").text
            check(("hello" in shown) == trusted and
                  (trusted or "ERR_CERT" in app.driver.page_source),
                  "%s: %r" % (name, shown[:200]))
    finally:
        app.close()
        shutil.rmtree(work, ignore_errors=True)


def tls_server(chain, key):
    """A one-line HTTPS server on 127.0.0.1 for the certificate; its port. Its thread ends with
    the test."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(chain, key)
    import socket
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    listener.settimeout(DEADLINE)

    def serve():
        end = time.monotonic() + DEADLINE * 3
        while time.monotonic() < end:
            try:
                raw, _ = listener.accept()
            except OSError:
                return
            try:
                with context.wrap_socket(raw, server_side=True) as tls:
                    tls.settimeout(5)
                    tls.recv(65536)
                    tls.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                b"Content-Length: 5\r\nConnection: close\r\n\r\nhello")
            except (OSError, ssl.SSLError):
                pass
    threading.Thread(target=serve, daemon=True).start()
    return listener.getsockname()[1]


if __name__ == "__main__":
    carried()
    offline()
    new_version()
    outside_name()
    finish("app_test")
