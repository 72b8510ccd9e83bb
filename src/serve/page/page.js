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
let baseText = ""; // base as stored, written once per base rather than on every step
let away = false;  // the trip was carried to the HTTPS address, and kept here as well
let draft = null;  // the ⋯ dialog's copy of an item: nothing changes until Save
// The wait between asks while a booking waits; tests shorten it through this key.
const POLL = Number(localStorage.getItem("orvik-poll-ms")) || 5000;
let pollWait = POLL;
let pollTimer = 0;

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
  // The order follows the store, the aisles and what is listed; a purchase or a price leaves it.
  if (!ORDERLESS.has(step.op)) sortList();
}
const ORDERLESS = new Set(["buy", "unbuy", "price", "total", "quantity"]);
function replay() {
  T = fresh();
  T.started = false;
  // A new trip starts at the first store in use.
  if (!steps.length) T.store = Math.max(0, [0, 1, 2, 3, 4].findIndex(inUse));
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
  away = false;
  keep();
  draw();
  if (step.op === "done") poll(true);
}
function newId() {
  const b = new Uint8Array(16);
  crypto.getRandomValues(b);
  return Array.from(b, (x) => x.toString(16).padStart(2, "0")).join("");
}
function keep() {
  try {
    if (!baseText) baseText = JSON.stringify(base);
    localStorage.setItem(KEY, '{"base":' + baseText + ',"steps":' + JSON.stringify(steps) + ',"tripId":' + JSON.stringify(tripId) + (away ? ',"carried":true}' : "}"));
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
// The page has room for every figure whole; the 80-column screen's #### is not needed here.
function money(x) {
  return fixed(x, 2);
}
function linePrice(it) {
  let p = it.slots[T.store][1];
  let mark = "";
  if (p < 0.01) {
    p = it.avg;
    mark = "~";
  }
  if (p < 0.01) return "**.**";
  return mark + fixed(it.quantity * p, 2);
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
// A store left at its default name where no item has a price is one the household does not use.
function inUse(s) {
  const name = (base.stores[s] || "").trim();
  if (name && name !== "NoName Store " + (s + 1)) return true;
  return T.items.some((it) => it.slots[s][1] > 0);
}
function drawStores() {
  const shown = [0, 1, 2, 3, 4].filter((s) => s === T.store || inUse(s));
  const sel = $("store");
  const key = shown.join() + "|" + shown.map((s) => base.stores[s]).join("|");
  if (sel.dataset.key !== key) {
    sel.dataset.key = key;
    sel.textContent = "";
    for (const s of shown) {
      const o = el("option", "", base.stores[s] || "Store " + (s + 1));
      o.value = s;
      sel.append(o);
    }
  }
  sel.value = T.store;
  $("next").disabled = nextStore() === T.store;
}
function nextStore() {
  for (let k = 1; k < 5; k++) {
    const s = (T.store + k) % 5;
    if (inUse(s)) return s;
  }
  return T.store;
}
// Lines are kept by item and rewritten only where what they show has changed: a tap on a long
// list touches one line and the figures.
const lines = new Map();
let drawnOrder = [];
function line(i) {
  let l = lines.get(i);
  if (l) return l;
  const li = el("li");
  const item = el("button", "item");
  item.type = "button";
  item.dataset.i = i;
  const check = el("span", "check", "✓");
  check.setAttribute("aria-hidden", "true");
  const aisle = el("span", "aisle");
  const what = el("span", "what");
  const name = el("span", "name");
  const sub = el("span", "sub");
  what.append(name, sub);
  const price = el("span", "price");
  item.append(check, aisle, what, price);
  const more = el("button", "more", "⋯");
  more.type = "button";
  more.dataset.i = i;
  li.append(item, more);
  l = { li, item, aisle, name, sub, price, more, shown: "" };
  lines.set(i, l);
  return l;
}
function fill(l, i) {
  const it = T.items[i];
  const bought = it.status === 2;
  const aisle = it.slots[T.store][0];
  const mark = couponMark(it);
  const sub = fixed(it.quantity, 1) + " " + it.unit;
  const price = linePrice(it);
  const shown = [bought, aisle, it.name, mark, sub, price].join("\u0001");
  if (shown === l.shown) return;
  l.shown = shown;
  l.li.className = bought ? "bought" : "";
  l.li.dataset.item = it.name;
  l.item.setAttribute("aria-pressed", bought ? "true" : "false");
  l.aisle.textContent = aisle;
  l.name.textContent = it.name;
  if (mark) {
    const m = el("span", "mark", "‼");
    m.setAttribute("aria-hidden", "true");
    l.name.append(" ", m, el("span", "hidden", " (coupon)"));
  }
  l.sub.textContent = sub;
  l.price.textContent = price;
  l.more.setAttribute("aria-label", "Change " + it.name);
}
function waiting() {
  return steps.some((s) => s.op === "done");
}
function draw() {
  drawStores();
  $("bought").textContent = "Items Bought: " + T.count + "/" + T.list.length;
  if (T.tax < 0) T.tax = 0;
  $("tax").textContent = money(T.tax);
  $("remaining").textContent = money(remaining());
  const boughtCoupons = couponSum(true);
  $("coupons").textContent = fixed(boughtCoupons, 2) + "/$" + fixed(couponSum(false), 2);
  const t = f(T.total - boughtCoupons);
  $("total").textContent = money(t < 0 ? 0 : t);
  for (const i of T.list) fill(line(i), i);
  if (T.list.length !== drawnOrder.length || T.list.some((i, k) => drawnOrder[k] !== i)) {
    $("list").replaceChildren(...T.list.map((i) => lines.get(i).li));
    drawnOrder = T.list.slice();
    if (T.list.length) performance.mark("orvik-list-drawn");
  }
  $("note").textContent = T.list.length ? "" : "Nothing on the list" + (steps.length ? ": book the trip at home." : ".");
  $("done").disabled = T.count === 0;
  // Booking is for a trip with a store's Done behind it; a trip still going has nothing to book.
  $("book").hidden = !(online && waiting());
  awake();
}
function say(text) {
  $("status").textContent = text;
}
function tap(i) {
  const it = T.items[i];
  // A purchase carries what the phone had for it: home may have booked the item meanwhile.
  act(it.status === 2 ? { op: "unbuy", item: it.name }
    : { op: "buy", item: it.name, quantity: it.quantity, price: it.slots[T.store][1] });
}

// ---- dialogs ----
function number(text) {
  const t = text.trim();
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(t)) return NaN;
  return f(parseFloat(t));
}
function openEdit(i) {
  const it = T.items[i];
  const p = it.slots[T.store][1];
  // unit is the price the draft holds; from names the field typed last, which Save sends.
  draft = { i, quantity: it.quantity, unit: p, total: 0, from: "", badQuantity: "", badPrice: "" };
  $("edit-name").textContent = it.name;
  $("e-quantity").value = fixed(it.quantity, 1);
  $("e-price").value = p === 0 ? "" : fixed(p, 2);
  $("e-aisle").value = it.slots[T.store][0];
  $("e-error").textContent = "";
  $("remove").disabled = it.status === 2;
  $("remove").title = it.status === 2 ? 'Tap the line to "unbuy" it first.' : "";
  showTotal();
  stepButtons();
  $("edit").showModal();
}
function showTotal() {
  const t = f(draft.unit * draft.quantity);
  $("e-total").value = t === 0 ? "" : fixed(t, 2);
}
// − stops where the shop screen's - would take the item off the list: a slip on a touch screen
// must not remove it.
function stepButtons() {
  $("minus").disabled = !(f(draft.quantity - 1) >= 0.1);
  $("plus").disabled = !(f(draft.quantity + 1) < 99.91);
}
function draftQuantity(q) {
  draft.quantity = q;
  // As on the shop screen, a new quantity keeps the unit price and the total follows it.
  if (draft.from === "total") draft.from = "price";
  showTotal();
  stepButtons();
}
function stepQuantity(by) {
  const q = f(draft.quantity + by);
  if (by < 0 ? !(q >= 0.1) : !(q < 99.91)) return;
  $("e-quantity").value = fixed(q, 1);
  draft.badQuantity = "";
  draftQuantity(q);
}
function typedQuantity() {
  const q = number($("e-quantity").value);
  draft.badQuantity = isNaN(q) ? "Bad input" : q < 0.01 || q >= 99.91 ? "Input is out of range." : "";
  if (!draft.badQuantity) draftQuantity(q);
}
function typedPrice() {
  const text = $("e-price").value.trim();
  const it = T.items[draft.i];
  const x = text === "" ? it.slots[T.store][1] : number(text);
  draft.badPrice = isNaN(x) ? "Bad input." : x < 0 || x > 99.99 ? "Price is out of range." : "";
  if (draft.badPrice) return;
  draft.unit = x;
  draft.from = text === "" ? "" : "price";
  showTotal();
}
function typedTotal() {
  const text = $("e-total").value.trim();
  const it = T.items[draft.i];
  if (text === "") {
    draft.unit = it.slots[T.store][1];
    draft.from = "";
    draft.badPrice = "";
    $("e-price").value = draft.unit === 0 ? "" : fixed(draft.unit, 2);
    return;
  }
  const x = number(text);
  draft.badPrice = isNaN(x) ? "Bad input." : x < 0 || x > 999.99 ? "Price is out of range." : "";
  if (draft.badPrice) return;
  // The shop screen's total price: the unit price is the total over the quantity, one rounding.
  draft.total = x;
  draft.unit = f(x / draft.quantity);
  draft.from = "total";
  $("e-price").value = draft.unit === 0 ? "" : fixed(draft.unit, 2);
}
function takeOff() {
  const it = T.items[draft.i];
  if (it.status === 2) return ($("e-error").textContent = 'You should "unbuy" the item first.');
  act({ op: "remove", item: it.name });
  $("edit").close();
}
function saveEdit() {
  const it = T.items[draft.i];
  const err = (text) => ($("e-error").textContent = text);
  if (draft.badQuantity || draft.badPrice) return err(draft.badQuantity || draft.badPrice);
  const q = draft.quantity;
  if (draft.from === "price" && draft.unit > 99.99) return err("Price is out of range.");
  // An aisle the inventory holds (an import keeps up to 5 characters) goes back only when changed.
  const kept = it.slots[T.store][0];
  const typed = $("e-aisle").value;
  const aisle = typed === kept ? kept : typed.trim().split(/\s+/)[0] || "";
  if (aisle !== kept && [...aisle].length > 3) return err("An aisle is at most 3 characters.");
  if (aisle !== kept && [...aisle].some((c) => byte(c) < 32 || byte(c) === 127)) return err("An aisle cannot hold that character.");
  const name = it.name;
  if (q !== it.quantity) act({ op: "quantity", item: name, quantity: q });
  if (draft.from === "total") act({ op: "total", item: name, total: draft.total });
  else if (draft.from === "price" && draft.unit !== it.slots[T.store][1]) act({ op: "price", item: name, price: draft.unit });
  if (aisle !== kept) act({ op: "aisle", item: name, aisle });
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
// Search as people type on a phone: "pat" finds "Pâté". Names are kept and shown as they are.
function folded(text) {
  return text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase().replace(/æ/g, "ae").replace(/ß/g, "ss");
}
function listFound() {
  const want = folded($("f-name").value.trim());
  const ul = $("f-list");
  ul.textContent = "";
  T.items.forEach((it, i) => {
    if (it.status === 1 || it.status === 2) return;
    if (want && !folded(it.name).includes(want)) return;
    const li = el("li");
    const b = el("button", "", it.name + " (" + it.unit + ")");
    b.type = "button";
    b.dataset.item = it.name;
    b.addEventListener("click", () => addItem(i));
    li.append(b);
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
// While a booking waits, the page asks whether Orvik can be reached, more seldom the longer
// nothing changes; hidden or offline, it asks nothing.
function poll(restart) {
  clearTimeout(pollTimer);
  pollTimer = 0;
  if (restart) pollWait = POLL;
  if (!base || !waiting() || document.visibilityState !== "visible" || !navigator.onLine) return;
  pollTimer = setTimeout(async () => {
    pollTimer = 0;
    const was = online;
    await load();
    pollWait = online !== was ? POLL : Math.min(pollWait * 2, POLL * 12);
    if (online !== was) {
      say(online ? "Orvik is reachable: the trip can be booked." : "Offline: the trip is kept on this phone.");
      draw();
    }
    poll(false);
  }, pollWait);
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
    poll(true);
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
function stored() {
  try {
    return JSON.parse(localStorage.getItem(KEY) || "null");
  } catch (e) {
    return null;
  }
}
// A trip another address of this page carried here in the fragment, which never reaches a server.
function brought() {
  const m = /^#trip=(.+)$/.exec(location.hash);
  if (!m) return null;
  try {
    const t = JSON.parse(decodeURIComponent(m[1]));
    if (t && t.base && Array.isArray(t.steps) && typeof t.tripId === "string") return t;
  } catch (e) {}
  say("The trip brought here could not be read; it is still kept on the page it came from.");
  return null;
}
async function start(reload) {
  const data = await load();
  let own = stored();
  const carried = brought();
  if (carried) {
    if (own && own.steps && own.steps.length && own.tripId !== carried.tripId) {
      // Two trips, one storage: this page's own goes home first, and the one brought here waits
      // in the address meanwhile.
      base = own.base;
      steps = own.steps;
      tripId = own.tripId;
      baseText = "";
      replay();
      draw();
      if (online && waiting() && (await ask("This page holds a trip of its own, not booked yet. Book it now, then take the trip brought from the other address?"))) return book();
      return say("This page holds a trip of its own: book it first (Done, then Book trip at home); the trip brought here waits until then.");
    }
    // The same trip from both sides: the longer is the later, for steps are only ever added.
    if (!(own && own.tripId === carried.tripId && own.steps.length > carried.steps.length)) own = carried;
    reload = false;
    base = own.base;
    steps = own.steps;
    tripId = own.tripId;
    baseText = "";
    keep();
    history.replaceState(null, "", location.pathname + location.search);
  }
  if (own && own.steps && own.steps.length && !reload) {
    base = own.base;
    steps = own.steps;
    tripId = own.tripId;
  } else if (data) {
    base = data;
    steps = [];
    tripId = "";
  } else if (own) {
    base = own.base;
    steps = [];
  } else {
    $("note").textContent = "Orvik cannot be reached, and this phone keeps no trip yet. Open the page at home first.";
    return;
  }
  baseText = "";
  away = !!(steps.length && own && own.carried);
  replay();
  if (!steps.length) keep();
  say(online ? (waiting() ? "Orvik is reachable: the trip can be booked." : "") : "Offline: the trip is kept on this phone.");
  if (away) say("This trip went on at the HTTPS address: carry on there (it is booked once, from either).");
  draw();
  poll(true);
}

// ---- HTTPS: the plain page offers Orvik's authority, and the switch once the phone trusts it ----
const APP = location.protocol === "https:";
let httpsUrl = "";
let refused = false;
async function offerHttps() {
  if (APP) return;
  try {
    const r = await fetch("https", { cache: "no-store" });
    if (!r.ok) return;
    const told = await r.json();
    httpsUrl = told.url;
    $("s-print").textContent = told.fingerprint;
  } catch (e) {
    return;
  }
  $("secure").hidden = false;
  trusted();
}
async function trusted() {
  if (!httpsUrl) return;
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), 5000);
  let yes = true;
  try {
    // An opaque answer is enough: it comes only through a TLS handshake the phone accepted.
    await fetch(httpsUrl + "data", { mode: "no-cors", cache: "no-store", credentials: "omit", signal: stop.signal });
  } catch (e) {
    yes = false;
  }
  clearTimeout(timer);
  showTrust(yes);
}
function showTrust(yes) {
  // A page whose policy forbids asking cannot know: it offers the switch all the same.
  $("s-state").textContent = yes ? "This phone trusts Orvik's authority: the page can open over HTTPS, as an app."
    : refused ? "Once this phone trusts Orvik's authority, the page can open over HTTPS:" : "This phone does not trust Orvik's authority yet.";
  $("switch").hidden = !(yes || refused);
  if (yes) $("secure").open = true;
}
function switchToHttps() {
  let to = httpsUrl;
  // The trip goes along: storage is the address's own, and the one here is not left behind.
  if (steps.length) {
    // Kept here too; marked, so that this page can say where it went.
    away = true;
    keep();
    to += "#trip=" + encodeURIComponent(JSON.stringify({ base, steps, tripId }));
  }
  location.assign(to);
}

// ---- over HTTPS, an app: kept for opening offline, installable, the screen kept on ----
let lock = null;
let locking = false;
async function awake() {
  if (!("wakeLock" in navigator) || !APP || locking) return;
  // Open: steps taken since the last Done.
  const want = $("awake").checked && steps.length > 0 && steps[steps.length - 1].op !== "done" && document.visibilityState === "visible";
  locking = true;
  try {
    if (want && !lock) {
      lock = await navigator.wakeLock.request("screen");
      lock.addEventListener("release", () => (lock = null));
    } else if (!want && lock) {
      await lock.release();
      lock = null;
    }
  } catch (e) {
    lock = null;
  }
  locking = false;
}
if (APP) {
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
  const m = document.createElement("link");
  m.rel = "manifest";
  m.href = "manifest.webmanifest";
  document.head.append(m);
  if ("wakeLock" in navigator) {
    $("awake-row").hidden = false;
    $("awake").checked = localStorage.getItem("orvik-awake") !== "0";
    $("awake").addEventListener("change", () => {
      localStorage.setItem("orvik-awake", $("awake").checked ? "1" : "0");
      awake();
    });
  }
}
document.addEventListener("securitypolicyviolation", (e) => {
  if (!httpsUrl || !e.blockedURI.startsWith(new URL(httpsUrl).origin)) return;
  refused = true;
  if ($("switch").hidden) showTrust(false);
});
$("switch").addEventListener("click", switchToHttps);

$("store").addEventListener("change", (e) => act({ op: "store", store: Number(e.target.value) }));
$("next").addEventListener("click", () => act({ op: "store", store: nextStore() }));
$("list").addEventListener("click", (e) => {
  const b = e.target.closest("button");
  if (!b) return;
  const i = Number(b.dataset.i);
  if (b.classList.contains("more")) openEdit(i);
  else tap(i);
});
$("add").addEventListener("click", openFind);
$("done").addEventListener("click", done);
$("book").addEventListener("click", () => book());
$("minus").addEventListener("click", () => stepQuantity(-1));
$("plus").addEventListener("click", () => stepQuantity(1));
$("e-quantity").addEventListener("input", typedQuantity);
$("e-price").addEventListener("input", typedPrice);
$("e-total").addEventListener("input", typedTotal);
$("remove").addEventListener("click", takeOff);
$("cancel").addEventListener("click", () => $("edit").close());
$("edit").addEventListener("close", () => (draft = null));
$("save").addEventListener("click", saveEdit);
$("f-name").addEventListener("input", listFound);
$("f-cancel").addEventListener("click", () => $("find").close());
for (const id of ["e-quantity", "e-price", "e-total", "e-aisle"]) {
  $(id).addEventListener("keydown", (e) => e.key === "Enter" && saveEdit());
}
window.addEventListener("online", () => start(false));
// Another tab of this address took a step or booked the trip: this one follows, so that it never
// writes back a trip already booked.
window.addEventListener("storage", (e) => e.key === KEY && start(false));
window.addEventListener("offline", () => poll(false));
document.addEventListener("visibilitychange", () => {
  if (document.visibilityState === "hidden") {
    if (base) keep();
    poll(false);
  } else {
    poll(true);
    trusted();
  }
  awake();
});
start(false);
offerHttps();
