#!/usr/bin/env python3
"""The phone page's server from a second process on loopback: the page's bytes, the data of 250
items, the page's answer while 200 clients stall, the server's peak memory, the first render in
headless Chromium. Prints "name value" lines; a figure that cannot be taken is left out.
  serve_bench.py ORVIK INVENTORY"""
import http.client
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

orvik, inventory = os.path.realpath(sys.argv[1]), sys.argv[2]
work = tempfile.mkdtemp(prefix="orvik-serve-bench-")
os.symlink(orvik, os.path.join(work, "orvik"))
shutil.copy(inventory, os.path.join(work, "SHOPLIST.ORV"))
proc = subprocess.Popen(["./orvik", "--serve", "127.0.0.1:0"], cwd=work, stdout=subprocess.PIPE,
                        stderr=subprocess.DEVNULL, text=True)


def phone_page(driver):
    """250 lines on the list, measured in the page with the CPU as it is and slowed 4x (Chromium's
    mid-range phone): navigation to the lines drawn, a tap's handler (the figures updated), a tap
    to the next frame."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                    "serve"))
    from serve_lib import Server, Workspace, orv
    ws = Workspace(orvik, None)
    items = [orv.item("Item %03d" % k, "box", 0, 0.25, 1, 1.00 + k % 7, taxable=k % 2,
                      status=1, qty=1 + k % 4, manuf=0.25 * (k % 5 == 0),
                      slots=[(str(k % 20), 0.99 + k % 9, 0.1 * (k % 3))]) for k in range(250)]
    with open(ws.path("SHOPLIST.ORV"), "wb") as f:
        f.write(orv.inventory(items))
    server = Server(ws)
    try:
        driver.set_window_size(390, 844)
        for rate, suffix in [(1, ""), (4, "_4x")]:
            driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": rate})
            opens, taps, frames = [], [], []
            for _ in range(5):
                driver.get(server.url)
                end = time.monotonic() + 20
                drawn = None
                while drawn is None and time.monotonic() < end:
                    drawn = driver.execute_script(
                        "const m = performance.getEntriesByName('orvik-list-drawn');"
                        "return m.length && document.querySelectorAll('#list li').length === 250"
                        " ? m[0].startTime : null;")
                if drawn is not None:
                    opens.append(drawn)
                for k in range(0, 250, 25):
                    took = driver.execute_async_script("""
                        const done = arguments[arguments.length - 1];
                        const line = document.querySelectorAll('#list li .item')[arguments[0]];
                        const t0 = performance.now();
                        line.click();
                        const t1 = performance.now();
                        requestAnimationFrame(() => setTimeout(
                            () => done([t1 - t0, performance.now() - t0]), 0));""", k)
                    taps.append(took[0])
                    frames.append(took[1])
                driver.execute_script("localStorage.clear()")
            if opens:
                print("open%s_ms %.1f" % (suffix, statistics.median(opens)))
            if taps:
                print("tap%s_ms %.2f" % (suffix, statistics.median(taps)))
                print("frame%s_ms %.1f" % (suffix, statistics.median(frames)))
        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 1})
    finally:
        server.stop()
        ws.cleanup()


try:
    url = None
    end = time.monotonic() + 20
    while time.monotonic() < end and url is None:
        line = proc.stdout.readline()
        if not line:
            break
        if line.startswith("Open "):
            url = line.split()[1]
    if not url:
        sys.exit(1)
    parts = urllib.parse.urlsplit(url)
    host, port, base = parts.hostname, parts.port, parts.path

    def timed_get(path):
        conn = http.client.HTTPConnection(host, port, timeout=10)
        start = time.perf_counter()
        conn.request("GET", path)
        body = conn.getresponse().read()
        took = (time.perf_counter() - start) * 1000
        conn.close()
        return took, body

    print("page_bytes", len(timed_get(base)[1]))
    data = [timed_get(base + "data")[0] for _ in range(50)]
    print("data_ms %.2f" % statistics.median(data))

    stalled = []
    for _ in range(200):
        s = socket.create_connection((host, port))
        s.sendall(b"GET " + base.encode() + b"data HTTP/1.1\r\nHo")
        stalled.append(s)
    time.sleep(0.2)
    print("stalled_ms %.2f" % statistics.median(timed_get(base)[0] for _ in range(20)))
    for s in stalled:
        s.close()

    with open("/proc/%d/status" % proc.pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                print("peak_kib", line.split()[1])

    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        profile = tempfile.mkdtemp(prefix="orvik-chromium-")
        for a in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                  "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--window-size=390,844",
                  "--user-data-dir=" + profile]:
            options.add_argument(a)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        renders = []
        for _ in range(5):
            driver.get(url)
            time.sleep(0.3)
            paint = driver.execute_script(
                "const p = performance.getEntriesByName('first-contentful-paint');"
                "return p.length ? p[0].startTime : null;")
            if paint is not None:
                renders.append(paint)
            driver.execute_script("localStorage.clear()")
        if renders:
            print("render_ms %.1f" % statistics.median(renders))
        phone_page(driver)
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    except Exception as e:  # a bench reports what it can
        print("chromium: %s" % e, file=sys.stderr)
finally:
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
    shutil.rmtree(work, ignore_errors=True)
