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
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
        if renders:
            print("render_ms %.1f" % statistics.median(renders))
    except Exception as e:  # a bench reports what it can
        print("chromium: %s" % e, file=sys.stderr)
finally:
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
    shutil.rmtree(work, ignore_errors=True)
