#!/usr/bin/env python3
"""Where the phone's bookings meet the rest of the pantry, through the real server on loopback:
two phones that bought one item, a trip with more conflicts than an object has members, a
history that cannot be written, the inventory replaced while serving, a number too small to
show."""
import datetime
import os
import shutil
import signal
import sys

from serve_lib import Server, Workspace, check, finish, new_trip_id, records

ORVIK = os.path.realpath(sys.argv[1])


def history(ws):
    try:
        with open(ws.path("SHOPLIST.ORV.history"), encoding="utf-8") as f:
            return f.read().splitlines()[1:]
    except (FileNotFoundError, IsADirectoryError):
        return []


# The fixture's stock was counted today (Milk 4 days ago): a Done is booked on today's date.
TODAY = datetime.date.today().isoformat()


def trip(*steps, date=TODAY):
    return {"trip": new_trip_id(),
            "steps": [{"op": "store", "store": 0}, *steps,
                      {"op": "done", "store": 0, "date": date}]}


def two_phones_one_item(ws, server):
    """Phone A books Coffee first; phone B bought Coffee too, and is booked as well."""
    status, a = server.book(trip({"op": "buy", "item": "Coffee", "quantity": 1, "price": 5.5}))
    check(status == 200 and a.get("booked") == 1, "phone A: %d %s" % (status, a))
    status, b = server.book(trip({"op": "quantity", "item": "Coffee", "quantity": 2},
                                 {"op": "buy", "item": "Coffee", "quantity": 2, "price": 4.75}))
    check(status == 200 and b.get("booked") == 1, "phone B: %d %s" % (status, b))
    coffee = [line for line in history(ws) if ",Coffee," in line]
    check(len(coffee) == 2 and coffee[1].startswith(TODAY + ",1,") and ",Coffee,2,4.75," in
          coffee[1], "both purchases in the history: %s" % coffee)
    # A name the inventory lacks is still a conflict, and says so.
    status, c = server.book(trip({"op": "buy", "item": "Tea"}))
    check(status == 409 and "no longer in the inventory" in c["conflicts"][0]["reason"],
          "a missing name: %d %s" % (status, c))


def many_conflicts(server):
    """More conflicting items than 64: the page's settle answer is taken."""
    names = ["Gone %d" % k for k in range(80)]
    t = trip(*[{"op": "buy", "item": n} for n in names])
    status, answer = server.book(t)
    check(status == 409 and len(answer.get("conflicts", [])) == 80,
          "80 conflicts: %d %s" % (status, str(answer)[:200]))
    t["settle"] = {n: None for n in names}
    status, answer = server.book(t)
    check(status == 200 and answer.get("booked") == 0, "80 settled: %d %s" % (status, answer))


def unwritable_history(ws, server):
    """The booking stands, both ends are told, and the lines wait for the next booking."""
    before = len(history(ws))
    shutil.move(ws.path("SHOPLIST.ORV.history"), ws.path("kept.history"))
    os.mkdir(ws.path("SHOPLIST.ORV.history"))
    status, answer = server.book(trip({"op": "buy", "item": "Eggs"}))
    check(status == 200 and answer.get("booked") == 1 and "history" in answer.get("history", ""),
          "booked, the history not written: %d %s" % (status, answer))
    os.rmdir(ws.path("SHOPLIST.ORV.history"))
    shutil.move(ws.path("kept.history"), ws.path("SHOPLIST.ORV.history"))
    status, answer = server.book(trip({"op": "buy", "item": "Milk"}))
    check(status == 200 and "history" not in answer, "the next booking: %d %s" % (status, answer))
    lines = history(ws)
    check(len(lines) == before + 2 and lines[-2].startswith(TODAY + ",1,") and
          ",Eggs," in lines[-2] and ",Milk," in lines[-1], "the waiting lines: %s" % lines[-3:])


def replaced_while_serving(ws, server):
    """cp X.bak t && mv t X: the server notices, books against the new file, piles up nothing."""
    shutil.copy(ws.path("SHOPLIST.ORV.bak"), ws.path("t"))
    os.replace(ws.path("t"), ws.path("SHOPLIST.ORV"))
    t = trip({"op": "buy", "item": "Bread"})
    status, answer = server.book(t)
    check(status == 200 and answer.get("booked") == 1 and "changed" in answer.get("changed", ""),
          "booked against the new file: %d %s" % (status, answer))
    status, again = server.book(t)
    check(status == 200 and again.get("again"), "sent again: %d %s" % (status, again))
    copies = [n for n in os.listdir(ws.dir) if ".save" in n]
    check(not copies, "copies piled up: %s" % copies)


def too_small_a_number(ws, server):
    status, answer = server.book(trip({"op": "price", "item": "Apples", "price": 1e-45},
                                      {"op": "buy", "item": "Apples"}))
    check(status == 200, "a subnormal price: %d %s" % (status, answer))
    apples = [line for line in history(ws) if ",Apples," in line]
    check(len(apples) == 1 and "e-" not in apples[0], "the price stored: %s" % apples)
    r = ws.run("--history", "--export", "csv")
    check(r.returncode == 0 and b"Apples" in r.stdout, "the purchase left --history: %r" % r)


def history_waiting_at_stop(ws):
    """A server that stops with lines waiting keeps them beside an emergency copy."""
    server = Server(ws)
    os.rename(ws.path("SHOPLIST.ORV.history"), ws.path("kept.history"))
    os.mkdir(ws.path("SHOPLIST.ORV.history"))
    status, answer = server.book(trip({"op": "buy", "item": "Salt", "quantity": 1, "price": 0.5}))
    check(status == 200 and answer.get("booked") == 1, "Salt: %d %s" % (status, answer))
    code, _, err = server.stop(signal.SIGTERM)
    check(code == 0 and "SHOPLIST.ORV.save" in err, "the stop: %d %r" % (code, err))
    check("purchase history not written" in err, "the console was not told: %r" % err)
    with open(ws.path("SHOPLIST.ORV.save.history"), encoding="utf-8") as f:
        kept = f.read()
    check(",Salt,1,0.5," in kept, "the copy's history: %r" % kept)
    check(records(ws.path("SHOPLIST.ORV.save")) == records(ws.path("SHOPLIST.ORV")),
          "the copy is not the booked inventory")


def main():
    ws = Workspace(ORVIK)
    try:
        server = Server(ws)
        if not check(server.url is not None, "no address printed: %s" % server.lines):
            print(server.stop())
            return
        two_phones_one_item(ws, server)
        many_conflicts(server)
        unwritable_history(ws, server)
        replaced_while_serving(ws, server)
        server.stop()
        server = Server(ws)
        too_small_a_number(ws, server)
        server.stop()
        history_waiting_at_stop(ws)
    finally:
        ws.cleanup()


if __name__ == "__main__":
    main()
    finish("bookings_meet_test")
