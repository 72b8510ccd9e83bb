#!/usr/bin/env python3
"""orvik --serve on loopback over HTTP: the token, the lock both ways, a trip booked once however
often it is sent, the address kept from one start to the next, a clean stop on SIGTERM/SIGINT."""
import json
import os
import signal
import stat
import sys

from serve_lib import (Server, Terminal, Workspace, check, finish, lock_free, new_trip_id,
                       records, wait_for)

ORVIK = os.path.realpath(sys.argv[1])


def token_refused(server):
    for path in ["/", "/favicon.ico", "/0123456789abcdef0123456789abcdef/",
                 server.base[:-2] + "/", server.base[:-1] + "0/", server.base + "../"]:
        status, _, body = server.request("GET", path)
        check(status in (403, 404) and b"Apples" not in body, "%s answered %d" % (path, status))
        check(status == 403 or path.startswith(server.base), "%s: %d" % (path, status))
    status, _, _ = server.request("POST", "/nope/book", json.dumps({"trip": "x", "steps": []}))
    check(status == 403, "a booking without the token: %d" % status)


def host_checked(server):
    # Someone else's name pointed at this machine (DNS rebinding) gets no answer of the page's.
    for host, want in [("evil.example", 421), ("evil.example:%d" % server.port, 421),
                       ("localhost:%d" % server.port, 200), ("127.0.0.1:%d" % server.port, 200)]:
        status, _, body = server.request("GET", server.base + "data", headers={"Host": host})
        check(status == want and (want == 200 or b"Apples" not in body),
              "Host %s: %d" % (host, status))


def page_and_data(server):
    status, headers, body = server.get()
    check(status == 200, "the page: %d" % status)
    policy = headers.get("Content-Security-Policy", "")
    check("script-src 'sha256-" in policy and "default-src 'none'" in policy,
          "the page's policy: " + policy)
    check(headers.get("Referrer-Policy") == "no-referrer", "no referrer for the token")
    check(len(body) <= 40 * 1024, "the page is %d bytes" % len(body))
    status, headers, body = server.get("data")
    data = json.loads(body)
    check(status == 200 and [i["name"] for i in data["items"]][:2] == ["Apples", "Bread"],
          "the data: %d" % status)
    # Store 1's aisle order: no aisle first, then 2, 7, 10.
    names = [data["items"][i]["name"] for i in data["order"][0]]
    check(names == ["Bread", "Eggs", "Apples", "Coffee", "Milk"], "store 1's order: %s" % names)


def list_formats(ws):
    """--list --format, from the real program: the print file's text stays the default."""
    text = ws.run("--list")
    check(text.returncode == 0 and b"Total No. of Items" in text.stdout, "--list: %r" % text)
    cases = {"text": text.stdout,
             "markdown": b"## Aisle 2\n\n- [ ] Apples \xe2\x80\x94 3.0 lb, $7.50\n",
             "todo": b" Apples (3.0 lb, $7.50) +groceries @NoName_Store_1 aisle:2\n",
             "ics": b"BEGIN:VTODO\r\nUID:orvik-1-4170706c6573\r\n"}
    for name, want in cases.items():
        r = ws.run("--list", "--format", name)
        check(r.returncode == 0 and want in r.stdout, "--list --format %s: %r" % (name, r.stdout))
    r = ws.run("--list", "--format", "pdf")
    check(r.returncode == 2 and b"unknown list format 'pdf'" in r.stderr, "--format pdf: %r" % r)


def backup_not_kept():
    """A backup name that cannot be replaced: the booking goes on and the server says why."""
    ws = Workspace(ORVIK)
    try:
        os.mkdir(ws.path("SHOPLIST.ORV.bak"))
        open(ws.path("SHOPLIST.ORV.bak/kept"), "w").close()
        server = Server(ws)
        status, answer = server.book({"trip": new_trip_id(),
                                      "steps": [{"op": "buy", "item": "Apples"},
                                                {"op": "done", "store": 0, "date": "2026-01-01"}]})
        code, _, err = server.stop()
        check(status == 200 and answer.get("booked") == 1, "booked without a backup: %s" % answer)
        check("SHOPLIST.ORV.bak: no backup copy kept: Is a directory" in err,
              "the backup not kept was not said: %r" % err)
    finally:
        ws.cleanup()


def main():
    ws = Workspace(ORVIK)
    try:
        list_formats(ws)
        server = Server(ws)
        if not check(server.url is not None, "no address printed: %s" % server.lines):
            print(server.stop())
            return
        # A loopback address is none a phone can open: said after the address, with the way to one.
        reach = server.proc.stdout.readline()
        check(reach.startswith("A phone cannot open 127.0.0.1") and
              reach.endswith("orvik --serve 0.0.0.0:%d\n" % server.port),
              "no word on reaching a phone: %r" % reach)
        token_file = ws.path("SHOPLIST.ORV.serve")
        check(stat.S_IMODE(os.stat(token_file).st_mode) == 0o600, "the token file's mode")
        token_refused(server)
        host_checked(server)
        page_and_data(server)

        # The lock, this way: neither a command that writes nor a second server gets the file.
        r = ws.run("-q", "--import", "-", "--format", "csv", stdin=b"name\nTea\n")
        check(r.returncode == 2 and b"in use by another Orvik" in r.stderr,
              "an import while serving: %r" % r.stderr)
        second = Server(ws)
        code, _, err = second.stop()
        check(code == 2 and "in use by another Orvik" in err, "a second server: %r" % err)
        term = Terminal(ws)
        term.wait_text("is using SHOPLIST.ORV", "the full screen while serving")
        term.close()

        # A trip sent twice is booked once; the second send gets the first answer.
        before = records(ws.path("SHOPLIST.ORV"))
        trip = {"trip": new_trip_id(),
                "steps": [{"op": "store", "store": 0}, {"op": "buy", "item": "Apples"},
                          {"op": "price", "item": "Apples", "price": 2.25},
                          {"op": "buy", "item": "Eggs"},
                          {"op": "done", "store": 0, "date": "2026-01-01"}]}
        status, first = server.book(trip)
        check(status == 200 and first.get("booked") == 2, "the booking: %d %s" % (status, first))
        once = records(ws.path("SHOPLIST.ORV"))
        check(once != before, "the booking changed nothing")
        check(os.path.exists(ws.path("SHOPLIST.ORV.bak")), "no .bak kept")
        status, again = server.book(trip)
        check(status == 200 and again.get("again") and again.get("booked") == 2,
              "the repeated send: %d %s" % (status, again))
        check(records(ws.path("SHOPLIST.ORV")) == once, "the repeated send booked again")

        # A second phone's trip is a trip of its own: booked too, once.
        other = {"trip": new_trip_id(),
                 "steps": [{"op": "buy", "item": "Milk"},
                           {"op": "done", "store": 0, "date": "2026-01-01"}]}
        status, answer = server.book(other)
        check(status == 200 and answer.get("booked") == 1 and "again" not in answer,
              "the second phone's trip: %d %s" % (status, answer))
        twice = records(ws.path("SHOPLIST.ORV"))
        status, answer = server.book(other)
        check(answer.get("again") and records(ws.path("SHOPLIST.ORV")) == twice,
              "the second phone's trip sent again: %s" % answer)

        # An item renamed at home is a conflict, and nothing is booked.
        status, answer = server.book({"trip": new_trip_id(),
                                      "steps": [{"op": "buy", "item": "Bread!"}]})
        check(status == 409 and answer["conflicts"][0]["item"] == "Bread!",
              "a conflict: %d %s" % (status, answer))
        status, answer = server.book({"trip": "nope", "steps": []})
        check(status == 400 and "trip" in answer.get("error", ""), "a bad request: %s" % answer)

        # SIGTERM: a clean stop, the lock given back.
        code, out, _ = server.stop(signal.SIGTERM)
        check(code == 0 and "stopped serving" in out, "SIGTERM: %d %r" % (code, out))

        check(not os.path.exists(ws.path("SHOPLIST.ORV.lock")), "the lock file is left")
        check(records(ws.path("SHOPLIST.ORV")) == twice, "the stop changed the inventory")

        # The lock, the other way: the full screen holds it, the server is refused.
        term = Terminal(ws)
        term.wait_text("Items in Inventory", "the full screen")
        refused = Server(ws)
        code, _, err = refused.stop()
        check(code == 2 and "in use by another Orvik" in err, "serving under the full screen")
        term.close()
        wait_for(lambda: lock_free(ws.path("SHOPLIST.ORV.lock")), "the full screen ended")

        # The same address on the next start (port 0: the kept port); --new-token changes it.
        again = Server(ws)
        check(again.url == server.url, "the address moved: %s %s" % (again.url, server.url))
        code, _, _ = again.stop(signal.SIGINT)
        check(code == 0, "SIGINT: %d" % code)

        fresh = Server(ws, "127.0.0.1:0", "--new-token")
        check(fresh.url and fresh.url != server.url and fresh.port == server.port,
              "--new-token: %s" % fresh.url)
        status, _, _ = fresh.request("GET", server.base)
        check(status == 403, "the old token still works")
        fresh.stop()
    finally:
        ws.cleanup()


if __name__ == "__main__":
    main()
    backup_not_kept()
    finish("serve_test")
