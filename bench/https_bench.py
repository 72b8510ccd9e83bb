#!/usr/bin/env python3
"""The phone page over HTTPS on loopback: a new TLS connection's handshake and the page, trusting
only Orvik's own root (median of 21). Prints "name value" lines; a figure that cannot be taken is
left out.
  https_bench.py ORVIK INVENTORY"""
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

orvik, inventory = os.path.realpath(sys.argv[1]), sys.argv[2]
work = tempfile.mkdtemp(prefix="orvik-https-bench-")
home = tempfile.mkdtemp(prefix="orvik-https-home-")
os.symlink(orvik, os.path.join(work, "orvik"))
shutil.copy(inventory, os.path.join(work, "SHOPLIST.ORV"))
with open(os.path.join(work, "orvik.cfg"), "w") as f:
    f.write("[Serve]\nNames = orvik.home.arpa\n")
env = dict(os.environ, HOME=home)
env.pop("XDG_DATA_HOME", None)
env.pop("XDG_CONFIG_HOME", None)
proc = subprocess.Popen(["./orvik", "--serve", "127.0.0.1:0", "--https", "127.0.0.1:0"], cwd=work,
                        env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
try:
    url = None
    said = ""
    end = time.monotonic() + 20
    # Read as it comes, never past what the server has said: it says nothing more once serving.
    while url is None and time.monotonic() < end:
        if not select.select([proc.stdout], [], [], end - time.monotonic())[0]:
            break
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            break
        said += chunk.decode("utf-8", "replace")
        found = re.search(r"https://orvik\.home\.arpa:(\d+)(/\S+/)", said)
        if found:
            url = (int(found.group(1)), found.group(2))
    if url:
        port, path = url
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                        "serve"))
        from serve_lib import https_get
        root = os.path.join(home, ".local", "share", "orvik", "authority", "root.crt")
        page = "https://orvik.home.arpa:%d%s" % (port, path)
        took = []
        for _ in range(21):
            t0 = time.perf_counter()
            https_get(root, page, "")
            took.append((time.perf_counter() - t0) * 1000)
        print("https_page_ms %.2f" % statistics.median(took))
        # What an installed page keeps: the page, its worker, manifest and icon.
        total = sum(len(https_get(root, page, part)[1])
                    for part in ["", "sw.js", "manifest.webmanifest", "icon.svg"])
        print("app_bytes %d" % total)
finally:
    proc.terminate()
    proc.wait(timeout=20)
    shutil.rmtree(work, ignore_errors=True)
    shutil.rmtree(home, ignore_errors=True)
