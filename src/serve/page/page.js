"use strict";
// The shop screen on a phone. The trip is the list of steps the user took, kept in the page's
// storage; the figures are worked out again from the inventory as loaded and those steps, with
// the program's own float32 rounding points (fround), and the server books the same steps.
const f = Math.fround;
const $ = (id) => document.getElementById(id);
const KEY = "orvik-trip:" + location.pathname;
// Code page 437's upper half, for the aisle order's byte comparison.
const CP437 = "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";

let base = null;   // the inventory as loaded when the trip began
let steps = [];    // the trip's steps, as sent to be booked
let tripId = "";
let T = null;      // the trip worked out from base and steps
let online = false;
let editing = -1;

// -1 for a character code page 437 lacks, which no inventory holds.
function byte(c) {
  const k = c.charCodeAt(0);
  if (k < 128) return k;
  const at = CP437.indexOf(c);
  return at < 0 ? -1 : 128 + at;
}
function fold(c) {
  const b = byte(c);
  return b >= 97 && b <= 122 ? b - 32 : b;
}
function compareEntries(items, store, a, b) {
  const x = items[a].slots[store][0], y = items[b].slots[store][0];
  if (x.length !== y.length) return x.length - y.length;
  for (let k = 0; k < x.length; k++) {
    const d = byte(x[k]) - byte(y[k]);
    if (d) return d;
  }
  const m = items[a].name, n = items[b].name;
  for (let k = 0; k < m.length && k < n.length; k++) {
    const d = fold(m[k]) - fold(n[k]);
    if (d) return d;
  }
  return m.length - n.length;
}

// ---- the shop's arithmetic, step for step as the program does it ----
function fresh() {
  const items = base.items.map((it) => ({ ...it, slots: it.slots.map((s) => s.slice()) }));
  return { items, taxRate: f(base.taxRate), store: 0, list: [], count: 0, total: 0, tax: 0, purchases: {} };
}
function priceAt(it, s) {
  const own = it.slots[s][1];
  return own === 0 ? it.avg : own;
}
function taxOf(it, cost) {
  return it.taxable ? f(cost * T.taxRate) : 0;
}
function known(i) {
  let p = T.purchases[i];
  if (!p) {
    const it = T.items[i];
    const cost = f(priceAt(it, T.store) * it.quantity);
    p = T.purchases[i] = { store: T.store, cost, tax: taxOf(it, cost) };
  }
  return p;
}
function purchaseStore(i) {
  return T.items[i].status !== 2 ? T.store : known(i).store;
}
function sumPurchases() {
  T.total = 0;
  T.tax = 0;
  T.items.forEach((it, i) => {
    if (it.status !== 2) return;
    const p = known(i);
    T.tax = f(p.tax + T.tax);
    T.total = f(p.cost + p.tax + T.total);
  });
}
function rebuild() {
  T.count = 0;
  T.list = [];
  T.items.forEach((it, i) => {
    if (it.status !== 2) delete T.purchases[i];
    if (it.status === 1 || it.status === 2) T.list.push(i);
    if (it.status === 2) T.count++;
  });
  sumPurchases();
}
function sortList() {
  T.list.sort((a, b) => compareEntries(T.items, T.store, a, b));
}
function markBought(i) {
  const it = T.items[i];
  it.status = 2;
  let p = it.slots[T.store][1];
  if (!(p > 0)) {
    p = it.avg;
    it.slots[T.store][1] = p;
  }
  T.count++;
  const cost = f(it.quantity * p);
  const tax = taxOf(it, cost);
  T.total = f(T.total + cost + tax);
  T.tax = f(T.tax + tax);
  T.purchases[i] = { store: T.store, cost, tax };
}
function markUnbought(i) {
  const p = known(i);
  T.items[i].status = 1;
  if (T.count > 0) T.count--;
  T.total = f(T.total - p.cost - p.tax);
  T.tax = f(T.tax - p.tax);
  delete T.purchases[i];
}
function setPrice(i, x) {
  const it = T.items[i];
  const paidHere = it.status === 2 && known(i).store === T.store;
  const old = priceAt(it, T.store);
  const delta = f(x - old);
  const taxDelta = it.taxable ? f(it.quantity * delta * T.taxRate) : 0;
  it.slots[T.store][1] = x;
  if (paidHere) {
    T.tax = f(T.tax + taxDelta);
    T.total = f(it.quantity * delta + T.total + taxDelta);
    const p = T.purchases[i];
    p.cost = f(it.quantity * delta + p.cost);
    p.tax = f(p.tax + taxDelta);
  }
}
function setQuantity(i, x) {
  const it = T.items[i];
  const delta = f(x - it.quantity);
  const p = priceAt(it, purchaseStore(i));
  const taxDelta = it.taxable ? f(p * delta * T.taxRate) : 0;
  it.quantity = x;
  if (it.status === 2) {
    T.tax = f(T.tax + taxDelta);
    T.total = f(delta * p + T.total + taxDelta);
    const b = T.purchases[i];
    b.cost = f(delta * p + b.cost);
    b.tax = f(b.tax + taxDelta);
  }
}
function remaining() {
  let sum = 0;
  for (const i of T.list) {
    const it = T.items[i];
    if (it.status === 2) continue;
    const p = priceAt(it, T.store);
    let a = f(it.quantity * p);
    if (it.taxable) a = f((1 + T.taxRate) * a);
    a = f(a - it.maker - it.slots[T.store][2]);
    sum = f(sum + a);
  }
  return sum < 0 ? 0 : sum;
}
function itemCoupon(i) {
  const it = T.items[i];
  const slot = it.slots[purchaseStore(i)];
  let p = f(slot[1] * it.quantity);
  if (p === 0) p = f(it.quantity * it.avg);
  const c = f(slot[2] + it.maker);
  return c <= p ? c : p;
}
function couponSum(boughtOnly) {
  let sum = 0;
  for (const i of T.list) {
    const s = T.items[i].status;
    if (boughtOnly ? s === 2 : s === 1 || s === 2) sum = f(sum + itemCoupon(i));
  }
  return sum;
}

// ---- the steps: each is applied here as the server will apply it ----
function index(name) {
  return T.items.findIndex((it) => it.name === name);
}
function apply(step) {
  const i = step.item === undefined ? -1 : index(step.item);
  switch (step.op) {
    case "store":
      if (!T.started) {
        T.started = true;
        T.purchases = {};
        T.store = step.store;
        rebuild();
      }
      T.store = step.store;
      break;
    case "buy": markBought(i); break;
    case "unbuy": markUnbought(i); break;
    case "price": setPrice(i, f(step.price)); break;
    case "total": setPrice(i, f(f(step.total) / T.items[i].quantity)); break;
    case "quantity": setQuantity(i, f(step.quantity)); break;
    case "aisle": T.items[i].slots[T.store][0] = step.aisle; break;
    case "add":
      T.items[i].quantity = f(step.quantity);
      T.items[i].status = 1;
      rebuild();
      break;
    case "remove":
      T.items[i].status = 0;
      rebuild();
      break;
    case "done":
      T.list.forEach((k) => {
        const it = T.items[k];
        if (it.status !== 2) return;
        const slot = it.slots[purchaseStore(k)];
        it.maker = 0;
        slot[2] = 0;
        if (slot[1] !== 0) it.avg = it.avg !== 0 ? f((slot[1] + it.avg) / 2) : slot[1];
        it.status = 0;
        it.quantity = 0;
      });
      T.purchases = {};
      rebuild();
      break;
  }
  sortList();
}
function replay() {
  T = fresh();
  T.started = false;
  rebuild();
  sortList();
  for (const s of steps) apply(s);
}
function act(step) {
  if (!tripId) tripId = newId();
  if (!steps.length && step.op !== "store") {
    const first = { op: "store", store: T.store };
    steps.push(first);
    apply(first);
  }
  steps.push(step);
  apply(step);
  keep();
  draw();
}
function newId() {
  const b = new Uint8Array(16);
  crypto.getRandomValues(b);
  return Array.from(b, (x) => x.toString(16).padStart(2, "0")).join("");
}
function keep() {
  try {
    localStorage.setItem(KEY, JSON.stringify({ base, steps, tripId }));
  } catch (e) {
    say("This phone could not keep the trip: " + e.message);
  }
}

// ---- figures as the shop screen writes them ----
function fixed(x, places) {
  const scale = places === 1 ? 10 : 100;
  const c = x * scale;
  // printf rounds an exact half to even; toFixed rounds it up.
  if (Number.isInteger(c * 2) && !Number.isInteger(c)) {
    let n = Math.floor(c);
    if (n % 2) n++;
    return (n / scale).toFixed(places);
  }
  return x.toFixed(places);
}
function money(x) {
  return x > 9999.99 ? "####.##" : fixed(x, 2);
}
function linePrice(it) {
  let p = it.slots[T.store][1];
  let mark = "";
  if (p < 0.01) {
    p = it.avg;
    mark = "~";
  }
  if (p < 0.01) return "**.**";
  const t = it.quantity * p;
  if (t > 999.99) return "###.##";
  return mark + fixed(t, 2);
}
function couponMark(it) {
  return it.maker !== 0 || it.slots[T.store][2] > 0;
}

// ---- drawing ----
function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}
function draw() {
  const sel = $("store");
  if (sel.options.length !== 5) {
    sel.textContent = "";
    base.stores.forEach((n, s) => {
      const o = el("option", "", n || "Store " + (s + 1));
      o.value = s;
      sel.append(o);
    });
  }
  sel.value = T.store;
  $("bought").textContent = "Items Bought: " + T.count + "/" + T.list.length;
  if (T.tax < 0) T.tax = 0;
  $("tax").textContent = money(T.tax);
  $("remaining").textContent = money(remaining());
  const boughtCoupons = couponSum(true);
  $("coupons").textContent = fixed(boughtCoupons, 2) + "/$" + fixed(couponSum(false), 2);
  const t = f(T.total - boughtCoupons);
  $("total").textContent = money(t < 0 ? 0 : t);
  const list = $("list");
  list.textContent = "";
  for (const i of T.list) {
    const it = T.items[i];
    const li = el("li", it.status === 2 ? "bought" : "");
    li.dataset.item = it.name;
    const row = el("div", "item");
    row.append(el("span", "check", "✓"), el("span", "aisle", it.slots[T.store][0]));
    const what = el("div", "what");
    const name = el("div", "name", it.name);
    if (couponMark(it)) name.append(" ", el("span", "mark", "‼"));
    what.append(name, el("div", "sub", fixed(it.quantity, 1) + " " + it.unit));
    row.append(what, el("span", "price", linePrice(it)));
    // A purchase carries what the phone had for it: home may have booked the item meanwhile.
    row.addEventListener("click", () =>
      act(it.status === 2 ? { op: "unbuy", item: it.name }
        : { op: "buy", item: it.name, quantity: it.quantity, price: it.slots[T.store][1] }));
    const more = el("button", "more", "⋯");
    more.type = "button";
    more.setAttribute("aria-label", "Change " + it.name);
    more.addEventListener("click", () => openEdit(i));
    li.append(row, more);
    list.append(li);
  }
  $("note").textContent = T.list.length ? "" : "Nothing on the list" + (steps.length ? ": book the trip at home." : ".");
  $("done").disabled = T.count === 0;
  $("book").hidden = !(online && steps.length);
}
function say(text) {
  $("status").textContent = text;
}

// ---- dialogs ----
function number(text) {
  const t = text.trim();
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(t)) return NaN;
  return f(parseFloat(t));
}
function openEdit(i) {
  editing = i;
  const it = T.items[i];
  $("edit-name").textContent = it.name;
  $("e-quantity").value = fixed(it.quantity, 1);
  const p = it.slots[T.store][1];
  $("e-price").value = p === 0 ? "" : fixed(p, 2);
  const t = f(p * it.quantity);
  $("e-total").value = t === 0 ? "" : fixed(t, 2);
  $("e-aisle").value = it.slots[T.store][0];
  $("e-error").textContent = "";
  $("remove").disabled = it.status === 2;
  $("edit").showModal();
}
function stepQuantity(by) {
  const it = T.items[editing];
  const q = f(it.quantity + by);
  if (by > 0 && q >= 99.91) return ($("e-error").textContent = "Input is out of range.");
  if (by < 0 && q < 0.1) return takeOff();
  act({ op: "quantity", item: it.name, quantity: q });
  $("e-quantity").value = fixed(q, 1);
  $("e-total").value = it.slots[T.store][1] === 0 ? "" : fixed(f(it.slots[T.store][1] * q), 2);
}
function takeOff() {
  const it = T.items[editing];
  if (it.status === 2) return ($("e-error").textContent = 'You should "unbuy" the item first.');
  act({ op: "remove", item: it.name });
  $("edit").close();
}
function saveEdit() {
  const it = T.items[editing];
  const err = (text) => ($("e-error").textContent = text);
  const q = number($("e-quantity").value);
  if (isNaN(q)) return err("Bad input");
  if (q < 0.01 || q >= 99.91) return err("Input is out of range.");
  const priceText = $("e-price").value.trim();
  const totalText = $("e-total").value.trim();
  const p = it.slots[T.store][1];
  const oldTotal = p === 0 ? "" : fixed(f(p * it.quantity), 2);
  let price = null, total = null;
  if (totalText !== oldTotal && totalText !== "") {
    total = number(totalText);
    if (isNaN(total)) return err("Bad input.");
    if (total < 0 || total > 999.99) return err("Price is out of range.");
  } else if (priceText !== (p === 0 ? "" : fixed(p, 2)) && priceText !== "") {
    price = number(priceText);
    if (isNaN(price)) return err("Bad input.");
    if (price < 0 || price > 99.99) return err("Price is out of range.");
  }
  // An aisle the inventory holds (an import keeps up to 5 characters) goes back only when changed.
  const kept = it.slots[T.store][0];
  const typed = $("e-aisle").value;
  const aisle = typed === kept ? kept : typed.trim().split(/\s+/)[0] || "";
  if (aisle !== kept && [...aisle].length > 3) return err("An aisle is at most 3 characters.");
  if (aisle !== kept && [...aisle].some((c) => byte(c) < 32 || byte(c) === 127)) return err("An aisle cannot hold that character.");
  if (q !== it.quantity) act({ op: "quantity", item: it.name, quantity: q });
  if (price !== null) act({ op: "price", item: it.name, price });
  if (total !== null) act({ op: "total", item: it.name, total });
  if (aisle !== kept) act({ op: "aisle", item: it.name, aisle });
  $("edit").close();
}
function openFind() {
  $("f-name").value = "";
  $("f-quantity").value = "1";
  $("f-error").textContent = "";
  listFound();
  $("find").showModal();
  $("f-name").focus();
}
function listFound() {
  const want = $("f-name").value.trim().toUpperCase();
  const ul = $("f-list");
  ul.textContent = "";
  T.items.forEach((it, i) => {
    if (it.status === 1 || it.status === 2) return;
    if (want && !it.name.toUpperCase().includes(want)) return;
    const li = el("li", "", it.name + " (" + it.unit + ")");
    li.addEventListener("click", () => addItem(i));
    ul.append(li);
  });
}
function addItem(i) {
  const q = number($("f-quantity").value);
  if (isNaN(q)) return ($("f-error").textContent = "Bad input");
  if (q < 0.01 || q >= 99.91) return ($("f-error").textContent = "Input is out of range.");
  act({ op: "add", item: T.items[i].name, quantity: q });
  $("find").close();
}
function ask(text, more) {
  return new Promise((done) => {
    $("ask-text").textContent = text;
    $("ask-more").textContent = "";
    if (more) $("ask-more").append(more);
    const d = $("ask");
    const finish = (yes) => {
      d.close();
      $("ask-yes").onclick = $("ask-no").onclick = null;
      done(yes);
    };
    $("ask-yes").onclick = () => finish(true);
    $("ask-no").onclick = () => finish(false);
    d.showModal();
  });
}
function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return d.getFullYear() + "-" + two(d.getMonth() + 1) + "-" + two(d.getDate());
}
async function done() {
  const name = base.stores[T.store] || "this store";
  if (!(await ask("Done shopping at " + name + "? " + T.count + " bought item(s) will be booked."))) return;
  act({ op: "done", store: T.store, date: today() });
  say("Done at " + name + ". Book the trip when Orvik can be reached.");
  await load();
  draw();
}

// ---- the server ----
async function load() {
  try {
    const r = await fetch("data", { cache: "no-store" });
    if (!r.ok) throw new Error("HTTP " + r.status);
    const data = await r.json();
    online = true;
    return data;
  } catch (e) {
    online = false;
    return null;
  }
}
async function book(settle) {
  $("book").disabled = true;
  try {
    const r = await fetch("book", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ trip: tripId, steps, settle: settle || {} }),
    });
    const answer = await r.json();
    if (r.status === 409 && answer.conflicts) return settleConflicts(answer);
    if (!r.ok) return say("Not booked: " + (answer.error || "HTTP " + r.status));
    steps = [];
    tripId = "";
    localStorage.removeItem(KEY);
    await start(true);
    let told = "Booked: " + answer.booked + " item(s)" + (answer.again ? " (this trip was booked before)." : ".");
    // What home said beside the booking: a file changed there, a history that waits.
    if (answer.changed) told += " " + answer.changed + ".";
    if (answer.history) told += " Purchase history not written: " + answer.history + ".";
    say(told);
  } catch (e) {
    online = false;
    say("Orvik cannot be reached: the trip stays on this phone.");
  } finally {
    $("book").disabled = false;
    draw();
  }
}
// An item renamed or deleted at home: the user says which item it is now, or to leave it out.
async function settleConflicts(answer) {
  const box = el("div");
  const picks = {};
  for (const c of answer.conflicts) {
    const l = el("label", "", c.item + ": " + c.reason);
    const s = el("select");
    s.append(el("option", "", "Leave it out"));
    s.options[0].value = "";
    for (const n of answer.names) s.append(el("option", "", n));
    l.append(s);
    box.append(l);
    picks[c.item] = s;
  }
  if (!(await ask("Some items of this trip cannot be found at home (each says why):", box))) return say("Not booked yet.");
  const settle = {};
  for (const k in picks) settle[k] = picks[k].value || null;
  return book(settle);
}
async function start(reload) {
  const data = await load();
  let kept = null;
  try {
    kept = JSON.parse(localStorage.getItem(KEY) || "null");
  } catch (e) {
    kept = null;
  }
  if (kept && kept.steps && kept.steps.length && !reload) {
    base = kept.base;
    steps = kept.steps;
    tripId = kept.tripId;
  } else if (data) {
    base = data;
    steps = [];
    tripId = "";
  } else if (kept) {
    base = kept.base;
    steps = [];
  } else {
    $("note").textContent = "Orvik cannot be reached, and this phone keeps no trip yet. Open the page at home first.";
    return;
  }
  replay();
  if (!steps.length) keep();
  say(online ? (steps.length ? "Orvik is reachable: the trip can be booked." : "") : "Offline: the trip is kept on this phone.");
  draw();
}

$("store").addEventListener("change", (e) => act({ op: "store", store: Number(e.target.value) }));
$("next").addEventListener("click", () => act({ op: "store", store: (T.store + 1) % 5 }));
$("add").addEventListener("click", openFind);
$("done").addEventListener("click", done);
$("book").addEventListener("click", () => book());
$("minus").addEventListener("click", () => stepQuantity(-1));
$("plus").addEventListener("click", () => stepQuantity(1));
$("remove").addEventListener("click", takeOff);
$("cancel").addEventListener("click", () => $("edit").close());
$("save").addEventListener("click", saveEdit);
$("f-name").addEventListener("input", listFound);
$("f-cancel").addEventListener("click", () => $("find").close());
for (const id of ["e-quantity", "e-price", "e-total", "e-aisle"]) {
  $(id).addEventListener("keydown", (e) => e.key === "Enter" && saveEdit());
}
window.addEventListener("online", () => start(false));
document.addEventListener("visibilitychange", () => document.visibilityState === "hidden" && base && keep());
start(false);
