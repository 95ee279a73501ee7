"""The page as a player meets it, each part one web test (web_test.py runs
them): saves kept across tabs, the picture's size and pointer, touch, pads,
levels in and out, and what a player expects of a web game. The expected
pictures come from native headless runs of scripts that end where the
player's live input ends."""

import base64
import gzip
import json
import os
import shutil
import time
import urllib.error
import urllib.request

import web_test as wt


def native_shots(gravonite, data, script, work, name):
    r, shots = wt.run_native(gravonite, data, script, os.path.join(work, name))
    if not shots:
        raise RuntimeError("the native run %s took no picture: %s" % (name, r.stderr[-2000:]))
    return shots


def settle(page, expected, what, timeout=10):
    """Waits until the canvas shows expected; a failure, or none."""
    deadline = time.monotonic() + timeout
    while True:
        got = wt.canvas_rgb(page)
        if got == expected:
            print("%s: as in the native run" % what)
            return []
        if time.monotonic() > deadline:
            return ["%s: %s" % (what, "; ".join(wt.compare(what, expected, got)))]
        time.sleep(0.2)


def start_page(page, url):
    """A new document at url, once the game shows its first picture."""
    page.evaluate("window.gvLeft = true")  # (until the old document is gone)
    page.navigate(url)
    page.wait_for("typeof window.gvLeft === 'undefined' && typeof Module !== 'undefined' &&"
                  " Module.gvFirstPicture", 30, "the first picture of the game")
    time.sleep(1)


def save_script(name):
    return wt.SAVE_SCRIPT.replace('"toile"', '"%s"' % name)


def load_script(name):
    return wt.LOAD_SCRIPT.replace('"toile"', '"%s"' % name)


def page_url(base_url, script, fast=True):
    import urllib.parse
    return base_url + "?" + urllib.parse.urlencode({"script": script, **({"fast": "1"} if fast else {})})


def stored_files(page, folder="custom"):
    return page.evaluate(
        "(() => { try { return Module.FS.readdir('/persist/gravonite/%s').filter(n => n[0] != '.')"
        ".sort(); } catch (e) { return []; } })()" % folder)


def file_bytes(page, path):
    b64 = page.evaluate(
        "(() => { const d = Module.FS.readFile(%r); let t = '';"
        " for (let i = 0; i < d.length; i++) t += String.fromCharCode(d[i]); return btoa(t); })()" % path)
    return base64.b64decode(b64)


# ---------------------------------------------------------------- saves across tabs

def tabs(browser, base_url, gravonite, data, web, work):
    """Tab A loads, tab B saves a level, then A saves another: a new tab finds
    both, A has taken in B's, and a level an earlier page kept is there too. A file one tab removes goes from the store and
    nothing else does. Without IndexedDB the game starts, and says that its
    files last for this visit only, until the player has seen it."""
    failures = []
    native_data = os.path.join(work, "data")
    shutil.copytree(data, native_data)
    wt.run_native(gravonite, native_data, wt.SAVE_SCRIPT, os.path.join(work, "native"))
    saved = open(os.path.join(native_data, "custom", "toile.gvc"), "rb").read()

    # A level kept by an earlier version of the page (Emscripten's IDBFS
    # store) is taken in once.
    browser.navigate(base_url + "files.json")  # (the game's origin, no game)
    browser.wait_for("document.readyState == 'complete' && location.pathname == '/files.json'", 10,
                     "a page of the game's origin")
    browser.evaluate(
        "new Promise((ok, no) => { const r = indexedDB.open('/persist', 21);"
        " r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA');"
        " r.onsuccess = () => { const t = r.result.transaction('FILE_DATA', 'readwrite');"
        " t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206,"
        " contents: Uint8Array.from(atob(%r), c => c.charCodeAt(0))},"
        " '/persist/gravonite/custom/ancien.gvc');"
        " t.oncomplete = () => { r.result.close(); ok(true); }; t.onerror = () => no(t.error); }; })"
        % base64.b64encode(saved).decode())

    # A in real time (its editor opens after a few seconds), frozen as soon
    # as it has loaded its files; B saves meanwhile; then A goes on.
    a = browser
    a.navigate(page_url(base_url, save_script("alpha"), fast=False))
    a.wait_for("typeof Module !== 'undefined' && Module.gvStore", 30, "tab A to load its files")
    a.call("Page.setWebLifecycleState", state="frozen")
    b = browser.open_tab()
    b.navigate(page_url(base_url, save_script("beta")))
    b.wait_for("typeof Module !== 'undefined' && Module.gvEnded !== undefined && "
               "Module.gvSaves > 0 && !Module.gvSaving", 60, "tab B to save its level")
    if stored_files(b) != ["ancien.gvc", "beta.gvc"]:
        failures.append("tab A saved before tab B (tab B sees %r): the test is out of step" %
                        (stored_files(b),))
    a.call("Page.setWebLifecycleState", state="active")
    browser.activate()
    a.wait_for("Module.gvEnded !== undefined && Module.gvSaves > 0 && !Module.gvSaving", 60,
               "tab A to save its level")
    learned = a.wait_for("(() => { const n = Module.FS.readdir('/persist/gravonite/custom');"
                         " return n.includes('beta.gvc') && n; })()", 10,
                         "tab A to take in tab B's level")
    print("tab A's files after its save: %s" % sorted(n for n in learned if n[0] != "."))

    c = browser.open_tab()
    c.navigate(base_url)  # (a new tab: no old document)
    c.wait_for("typeof Module !== 'undefined' && Module.gvStore", 30, "a new tab to load its files")
    got = stored_files(c)
    print("a new tab finds: %s" % got)
    if got != ["alpha.gvc", "ancien.gvc", "beta.gvc"]:
        failures.append("after two tabs saved alpha and beta, with ancien from the old store, "
                        "the store holds %r" % (got,))
    for name in ("alpha", "ancien", "beta"):
        if name + ".gvc" in got and file_bytes(c, "/persist/gravonite/custom/%s.gvc" % name) != saved:
            failures.append("%s.gvc is not the level the editor saved" % name)

    # One tab removes a file (as the game may, of its own files): only that
    # one goes, and the other tabs follow.
    # (the level from the old store too: it does not come back from there)
    c.evaluate("Module.FS.unlink('/persist/gravonite/custom/alpha.gvc');"
               " Module.FS.unlink('/persist/gravonite/custom/ancien.gvc'); Module.gvSaveFiles()")
    c.wait_for("!Module.gvSaving", 10, "the removal to be stored")
    b.wait_for("(n => !n.includes('alpha.gvc') && !n.includes('ancien.gvc'))"
               "(Module.FS.readdir('/persist/gravonite/custom'))", 10, "tab B to take in the removal")
    d = browser.open_tab()
    d.navigate(base_url)
    d.wait_for("typeof Module !== 'undefined' && Module.gvStore", 30, "a new tab to load its files")
    if stored_files(d) != ["beta.gvc"]:
        failures.append("after alpha was removed the store holds %r" % (stored_files(d),))
    for t in (b, c, d):
        t.close()

    # No IndexedDB at all.
    e = browser.open_tab()
    e.call("Page.addScriptToEvaluateOnNewDocument",
           source="Object.defineProperty(window, 'indexedDB', {value: undefined});")
    start_page(e, base_url)
    store, text = e.evaluate("[Module.gvStore, document.getElementById('noticeText').textContent]")
    print("without IndexedDB: %s; %r" % (store, text))
    if store != "memory" or "only for this visit" not in text:
        failures.append("without IndexedDB the page says %r (files in %s)" % (text, store))
    time.sleep(3)  # the game plays on; the notice stays
    if not e.evaluate("document.getElementById('notice').classList.contains('shown')"):
        failures.append("the notice that files last only for this visit went away by itself")
    e.evaluate("document.getElementById('noticeOk').click()")
    if e.evaluate("getComputedStyle(document.getElementById('notice')).display") != "none":
        failures.append("the notice stays after its OK")
    e.close()
    return failures


# ---------------------------------------------------------------- picture and pointer

def geometry(page):
    return page.evaluate(
        "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
        " const s = document.getElementById('screen').getBoundingClientRect();"
        " const c = document.getElementById('canvas'); const e = document.documentElement;"
        " return {l: r.left, t: r.top, w: r.width, h: r.height, sl: s.left, st: s.top,"
        " sw: s.width, sh: s.height, cw: c.width, ch: c.height, dpr: devicePixelRatio,"
        " scrollw: e.scrollWidth, scrollh: e.scrollHeight, iw: innerWidth, ih: innerHeight,"
        " cursor: getComputedStyle(c).cursor}; })()")


def sharp(g, what):
    """The failures of a picture not in whole device pixels, not centred, or
    scrolling the page."""
    f = []
    d = g["dpr"]
    dw, dh = g["w"] * d, g["h"] * d
    sx, sy = dw / g["cw"], dh / g["ch"]
    if abs(sx - round(sx)) > 0.01 or abs(sy - round(sy)) > 0.01:
        f.append("%s: %.2f x %.2f device pixels a pixel, not whole ones" % (what, sx, sy))
    # A pixel as much taller than wide as on a 4:3 screen, as near as whole
    # device pixels allow.
    tall = (sy / sx) / (g["cw"] * 3 / (4 * g["ch"]))
    if not 0.8 <= tall <= 1.26:
        f.append("%s: the picture is %.0f x %.0f device pixels, far from 4:3" % (what, dw, dh))
    for edge in ("l", "t"):  # (the page's layout keeps 1/64 of a pixel)
        if abs(g[edge] * d - round(g[edge] * d)) > 0.05:
            f.append("%s: the picture starts between device pixels (%s %.3f)" % (what, edge, g[edge] * d))
    if abs(g["l"] + g["w"] / 2 - (g["sl"] + g["sw"] / 2)) > 1 or \
            abs(g["t"] + g["h"] / 2 - (g["st"] + g["sh"] / 2)) > 1:
        f.append("%s: the picture is not centred (%r)" % (what, g))
    if g["scrollw"] > g["iw"] or g["scrollh"] > g["ih"]:
        f.append("%s: the page scrolls (%d x %d in %d x %d)" % (what, g["scrollw"], g["scrollh"],
                                                               g["iw"], g["ih"]))
    return f


def pointer(browser, base_url, gravonite, data, web, work):
    """No system pointer over the picture; the picture in whole device pixels,
    centred, at any devicePixelRatio; no scroll bar in a narrow window."""
    failures = []
    start_page(browser, base_url)
    for w, h, dpr in ((1000, 760, 2), (900, 700, 1.5), (1280, 800, 1), (700, 500, 1.25)):
        browser.call("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=dpr,
                     mobile=False)
        time.sleep(0.5)
        g = geometry(browser)
        print("%dx%d at %.2f: the picture %.0f x %.0f device pixels for %dx%d" %
              (w, h, dpr, g["w"] * dpr, g["h"] * dpr, g["cw"], g["ch"]))
        failures += sharp(g, "%dx%d at %g" % (w, h, dpr))
        if g["cursor"] != "none":
            failures.append("the system pointer shows over the picture (cursor %s)" % g["cursor"])
        if g["w"] * dpr < 2 * g["cw"] and w * dpr >= 640 + 2 * g["cw"]:
            failures.append("%dx%d at %g: the picture is smaller than it need be" % (w, h, dpr))
    # Narrow: smaller than one device pixel a pixel; still no scroll bar.
    browser.call("Emulation.setDeviceMetricsOverride", width=280, height=400, deviceScaleFactor=1,
                 mobile=False)
    time.sleep(0.5)
    g = geometry(browser)
    if g["scrollw"] > g["iw"] or g["scrollh"] > g["ih"] or g["l"] < 0 or g["l"] + g["w"] > g["iw"] + 0.5:
        failures.append("a narrow window scrolls or cuts the picture: %r" % g)
    browser.call("Emulation.clearDeviceMetricsOverride")
    return failures


# ---------------------------------------------------------------- touch

def touch(browser, base_url, gravonite, data, web, work):
    """The controls come with the first touch; the buttons are the keys, a
    finger on the picture the mouse; portrait and landscape both fit."""
    failures = []
    # (a click on the play submenu chooses its item, as Enter does)
    menus = native_shots(gravonite, data, wt.shot("title.png", 60) + wt.key("space", 10) +
                         wt.key("down", 120) + wt.key("down") + wt.key("enter") +
                         wt.shot("play_menu.png") + wt.click(160, 100) + wt.shot("clicked.png", 60) +
                         "@+10 quit\n", work, "native_play")
    editor = native_shots(gravonite, data, wt.SAVE_SCRIPT, work, "native_editor")
    browser.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3,
                 mobile=True, screenOrientation={"type": "portraitPrimary", "angle": 0})
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    start_page(browser, base_url)
    if browser.evaluate("getComputedStyle(document.getElementById('touch')).display") != "none":
        failures.append("the touch controls show before the page was touched")

    def centre(selector):
        return browser.evaluate(
            "(() => { const r = document.querySelector(%r).getBoundingClientRect();"
            " return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })()" % selector)

    def tap_at(p, hold=0.15):
        browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[p])
        time.sleep(hold)
        browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        time.sleep(0.25)

    def button(code, after=0.5):
        tap_at(centre("#touch [data-code=%s]" % code))
        time.sleep(after)

    button("Fire", 3)  # the title, then the fade into the menu
    if browser.evaluate("getComputedStyle(document.getElementById('touch')).display") == "none":
        failures.append("no touch controls after the page was touched")
    button("ArrowDown")
    button("ArrowDown")
    button("Fire")
    failures += settle(browser, menus["play_menu.png"], "touch buttons to the play submenu")
    g = geometry(browser)
    tap_at({"x": g["l"] + g["w"] / 2, "y": g["t"] + g["h"] / 2})
    failures += settle(browser, menus["clicked.png"], "a tap on the play submenu")

    def fits(what):
        f = []
        g = browser.evaluate(
            "(() => { const box = e => { const r = e.getBoundingClientRect();"
            " return [r.left, r.top, r.right, r.bottom]; };"
            " return {canvas: box(document.getElementById('canvas')),"
            " buttons: [...document.querySelectorAll('#touch button')].map(box),"
            " w: innerWidth, h: innerHeight, sw: document.documentElement.scrollWidth,"
            " sh: document.documentElement.scrollHeight}; })()")
        c = g["canvas"]
        for b in g["buttons"]:
            if b[0] < 0 or b[1] < 0 or b[2] > g["w"] + 0.5 or b[3] > g["h"] + 0.5:
                f.append("%s: a control is off the screen (%r)" % (what, b))
            if b[0] < c[2] and c[0] < b[2] and b[1] < c[3] and c[1] < b[3]:
                f.append("%s: a control covers the picture (%r over %r)" % (what, b, c))
        if g["sw"] > g["w"] or g["sh"] > g["h"]:
            f.append("%s: the page scrolls" % what)
        if (c[2] - c[0]) < g["w"] * 0.5 and (c[3] - c[1]) < g["h"] * 0.3:
            f.append("%s: the picture is small (%r)" % (what, c))
        print("%s: picture %r, %d controls" % (what, [round(v) for v in c], len(g["buttons"])))
        return f

    failures += fits("portrait")
    failures += sharp(geometry(browser), "portrait")
    browser.call("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=3,
                 mobile=True, screenOrientation={"type": "landscapePrimary", "angle": 90})
    time.sleep(0.5)
    failures += fits("landscape")
    failures += sharp(geometry(browser), "landscape")

    # The editor by touch: into it by the buttons, a block and two cells by
    # taps on the picture.
    start_page(browser, base_url)
    button("Fire", 3)
    button("ArrowDown")
    button("Fire", 3)
    g = geometry(browser)

    def at(x, y):
        return {"x": g["l"] + (x + 0.5) * g["w"] / 320, "y": g["t"] + (y + 0.5) * g["h"] / 200}

    tap_at(at(242 + 20 * 1, 2))
    tap_at(at(20 * 3 + 2, 20 * 2 + 2))
    tap_at(at(20 * 5 + 2, 20 * 4 + 2))
    failures += settle(browser, editor["painted.png"], "taps on the editor's picture")
    browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
    browser.call("Emulation.clearDeviceMetricsOverride")
    return failures


# ---------------------------------------------------------------- pads

PADS = """
window.gvTestPads = [null, null, null, null];
navigator.getGamepads = () => window.gvTestPads;
window.gvTestPad = (i, on) => {
  if (!on) { window.gvTestPads[i] = null; return; }
  const buttons = [];
  for (let b = 0; b < 17; b++) buttons.push({pressed: false, touched: false, value: 0});
  window.gvTestPads[i] = {index: i, id: 'test pad ' + i, connected: true, mapping: 'standard',
                          buttons: buttons, axes: [0, 0, 0, 0], timestamp: 0};
  const e = new Event('gamepadconnected');
  e.gamepad = window.gvTestPads[i];
  window.dispatchEvent(e);
};
window.gvTestButton = (i, b, down) => {
  const p = window.gvTestPads[i];
  p.buttons[b] = {pressed: down, touched: down, value: down ? 1 : 0};
};
"""


def pads(browser, base_url, gravonite, data, web, work):
    """A pad through the Gamepad API (a scripted navigator.getGamepads): the
    menus on the pad as on the window's pads; a pad pulled out lets its keys
    go and another pad plugged in plays on."""
    failures = []
    back = native_shots(gravonite, data, wt.shot("title.png", 60) + wt.key("enter", 10) +
                        wt.key("down", 120) + wt.key("down") + wt.key("enter") +
                        wt.shot("play_menu.png") + wt.key("esc") + wt.shot("back.png", 200) +
                        wt.key("down") + wt.shot("down.png", 60) + "@+10 quit\n", work, "native")
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=PADS)
    start_page(browser, base_url)

    def button(pad, b, hold=0.15, after=0.4):
        browser.evaluate("gvTestButton(%d, %d, true)" % (pad, b))
        time.sleep(hold)
        browser.evaluate("gvTestButton(%d, %d, false)" % (pad, b))
        time.sleep(after)

    A, B, DOWN = 0, 1, 13
    browser.evaluate("gvTestPad(0, true)")
    time.sleep(0.3)
    button(0, A, after=3)  # the title, then the fade into the menu
    button(0, DOWN)
    button(0, DOWN)
    button(0, A)
    failures += settle(browser, back["play_menu.png"], "the pad's d-pad and A to the play submenu")
    # Pulled out, plugged in again as another pad.
    browser.evaluate("gvTestPad(0, false)")
    time.sleep(0.3)
    browser.evaluate("gvTestPad(1, true)")
    time.sleep(0.3)
    button(1, B)
    failures += settle(browser, back["back.png"], "a pad plugged in later: B back to the main menu")
    # A pad pulled out while it holds a direction: the key is let go (held,
    # it would repeat down the menu).
    browser.evaluate("gvTestButton(1, %d, true)" % DOWN)
    time.sleep(0.2)
    browser.evaluate("gvTestPad(1, false)")
    time.sleep(1.5)
    failures += settle(browser, back["down.png"], "a pad pulled out mid-press", timeout=2)
    time.sleep(1)
    failures += settle(browser, back["down.png"], "a pad pulled out, a second later", timeout=0.5)
    return failures


# ---------------------------------------------------------------- levels in and out

def level_bytes(lx, ly, cells, marker=0, sx=0, sy=0, d1=0, d2=0):
    import struct
    return struct.pack("<HhhhhHHh", marker, lx, ly, sx, sy, d1, d2, 0) + bytes(cells)


def levels(browser, base_url, gravonite, data, web, work):
    """A custom level exported as a .gvc download; .gvc files imported,
    picked or dropped, checked as the game checks a custom level: a good one
    is a custom level (after a reload too, and the game loads it), a bad one
    is refused with its reason and changes nothing."""
    failures = []
    files = os.path.join(work, "files")
    os.makedirs(files)
    level1 = open(os.path.join(data, "levels", "1.gvc"), "rb").read()
    good = os.path.join(files, "premier.gvc")
    open(good, "wb").write(level1)
    # The bad ones: name, what the page must say.
    bad = [
        ("notlevel.gvc", b"\x01\x00" + level1[2:], "not a level file"),
        ("huge.gvc", level1[:2] + b"\xc8\x00\xc8\x00" + level1[6:], "200 x 200 cells, cannot be a cave"),
        ("short.gvc", level1[:200], "holds 184 of the"),
        ("nostart.gvc", level_bytes(3, 3, [0] * 9), "no start for player 1"),
        ("premier.gvc", level1, "already there"),  # a second time
        ("notes.txt", b"hello", "not a .gvc level file"),
    ]
    for name, content, _ in bad:
        if name != "premier.gvc":
            open(os.path.join(files, name), "wb").write(content)

    native_data = os.path.join(work, "data")
    shutil.copytree(data, native_data)
    shutil.copy(good, os.path.join(native_data, "custom", "premier.gvc"))
    native = native_shots(gravonite, native_data, load_script("premier"), work, "native")

    start_page(browser, base_url)
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    browser.call("Browser.setDownloadBehavior", session=False, behavior="allow",
                 downloadPath=downloads)
    browser.evaluate("document.getElementById('levelsButton').click()")
    browser.evaluate("document.querySelector('#levelList [data-level=duo]').click()")
    got = os.path.join(downloads, "duo.gvc")
    deadline = time.monotonic() + 10
    while not (os.path.exists(got) and os.path.getsize(got) > 0) and time.monotonic() < deadline:
        time.sleep(0.2)
    shipped = open(os.path.join(data, "custom", "duo.gvc"), "rb").read()
    if not os.path.exists(got) or open(got, "rb").read() != shipped:
        failures.append("Export of duo gave no duo.gvc with the level's bytes")
    else:
        print("export: duo.gvc, %d bytes, the shipped level's" % len(shipped))

    def results():
        return browser.evaluate(
            "[...document.querySelectorAll('#importResults li')].map(l => l.textContent)")

    # Picked: the good one first, then the bad ones (premier again among them).
    doc = browser.call("DOM.getDocument")["root"]["nodeId"]
    node = browser.call("DOM.querySelector", nodeId=doc, selector="#importFile")["nodeId"]
    browser.call("DOM.setFileInputFiles", nodeId=node, files=[good])
    browser.wait_for("document.querySelectorAll('#importResults li').length == 1", 10, "the import")
    browser.wait_for("!Module.gvSaving && Module.gvSaves > 0", 10, "the imported level to be stored")
    before = stored_files(browser)
    picked = [os.path.join(files, n) for n, _, _ in bad[:3]] + [good]
    browser.call("DOM.setFileInputFiles", nodeId=node, files=picked)
    browser.wait_for("document.querySelectorAll('#importResults li').length == 5", 10, "the imports")
    # Dropped on the page.
    for name, content, _ in bad[3:4] + bad[5:]:
        browser.evaluate(
            "(() => { const dt = new DataTransfer();"
            " dt.items.add(new File([Uint8Array.from(atob(%r), c => c.charCodeAt(0))], %r));"
            " window.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, cancelable: true})); })()"
            % (base64.b64encode(content).decode(), name))
    browser.wait_for("document.querySelectorAll('#importResults li').length == 7", 10, "the drops")
    said = results()
    print("import: " + "\n        ".join(said))
    if "premier.gvc is now the custom level premier" not in said[0]:
        failures.append("the good level was not taken: %r" % said[0])
    expected = [bad[0], bad[1], bad[2], bad[4], bad[3], bad[5]]
    for (name, _, reason), text in zip(expected, said[1:]):
        if not text.startswith(name + " was refused") or reason not in text:
            failures.append("%s: the page said %r, not why (%r)" % (name, text, reason))
    time.sleep(0.5)
    after = stored_files(browser)
    if before != ["premier.gvc"] or after != before:
        failures.append("the custom levels were %r after the good import and %r after the bad ones" %
                        (before, after))
    if file_bytes(browser, "/persist/gravonite/custom/premier.gvc") != level1:
        failures.append("the imported premier.gvc is not the file's bytes")
    if "premier" not in browser.evaluate(
            "[...document.querySelectorAll('#levelList [data-level]')].map(b => b.dataset.level)"):
        failures.append("the imported level is not offered for export")

    # A new page: the imported level stays, and the editor loads it.
    _, shots = wt.run_page(browser, base_url, load_script("premier"))
    for name in native:
        failures += wt.compare(name, native[name], shots[name]) if name in shots else \
            ["the page took no picture " + name]
    return failures


# ---------------------------------------------------------------- a web game

def key_prevented(page, code, key, ctrl=False):
    return page.evaluate(
        "(() => { const e = new KeyboardEvent('keydown', {code: %r, key: %r, ctrlKey: %s,"
        " cancelable: true, bubbles: true}); window.dispatchEvent(e);"
        " window.dispatchEvent(new KeyboardEvent('keyup', {code: %r, key: %r, ctrlKey: %s,"
        " cancelable: true})); return e.defaultPrevented; })()"
        % (code, key, "true" if ctrl else "false", code, key, "true" if ctrl else "false"))


def set_hidden(page, hidden):
    page.evaluate(
        "(() => { for (const [k, v] of [['hidden', %s], ['visibilityState', %r]])"
        " Object.defineProperty(document, k, {value: v, configurable: true});"
        " document.dispatchEvent(new Event('visibilitychange')); })()"
        % ("true" if hidden else "false", "hidden" if hidden else "visible"))


def page(browser, base_url, gravonite, data, web, work):
    """Paused while hidden; the mute button; Start again on Enter and Space;
    the browser's reload and zoom keys; icon, manifest, offline play; the
    loading message's count; files sent pre-compressed."""
    failures = []
    # Pre-compressed files, as served.
    for name in ("gravonite.wasm", "gravonite.data", "index.html"):
        req = urllib.request.Request(base_url + name, headers={"Accept-Encoding": "gzip"})
        with urllib.request.urlopen(req, timeout=10) as r:
            body, enc, modified = r.read(), r.headers.get("Content-Encoding"), r.headers.get("Last-Modified")
        plain = open(os.path.join(web, name), "rb").read()
        if enc != "gzip" or gzip.decompress(body) != plain:
            failures.append("%s is not served gzip-compressed (Content-Encoding %s)" % (name, enc))
        else:
            print("%s: %d bytes sent for %d" % (name, len(body), len(plain)))
        # Asked again with what the browser has: nothing sent again.
        req = urllib.request.Request(base_url + name, headers={"Accept-Encoding": "gzip",
                                                               "If-Modified-Since": modified or ""})
        try:
            with urllib.request.urlopen(req, timeout=10) as r:
                failures.append("%s asked again: %d, the whole file again" % (name, r.status))
        except urllib.error.HTTPError as e:
            if e.code != 304:
                failures.append("%s asked again: %d" % (name, e.code))

    start_page(browser, base_url)
    sizes = json.load(open(os.path.join(web, "files.json")))
    loaded = browser.evaluate("Module.gvLoaded")
    total = sum(sizes.values())
    if not loaded or loaded[-1] != [total, total] or len({g for g, _ in loaded}) < 3:
        failures.append("the loading message counted %r, not the %d bytes of the game's files" %
                        (loaded[-3:], total))
    wasm = browser.evaluate("(() => { const e = performance.getEntriesByType('resource')"
                            ".find(e => e.name.endsWith('gravonite.wasm'));"
                            " return e ? [e.encodedBodySize, e.decodedBodySize] : null; })()")
    print("the wasm over the wire: %r" % (wasm,))
    if not wasm or not wasm[0] < wasm[1]:
        failures.append("the page's wasm came uncompressed (%r)" % (wasm,))

    # The browser's keys, in a menu.
    for code, key, ctrl, prevented in (("F5", "F5", False, False), ("KeyR", "r", True, False),
                                       ("Equal", "=", True, False), ("Minus", "-", True, False),
                                       ("ShiftLeft", "Shift", False, True)):
        if key_prevented(browser, code, key, ctrl) != prevented:
            failures.append("in a menu, %s%s %s" % ("Ctrl+" if ctrl else "", code,
                                                    "went to the browser" if not prevented
                                                    else "was kept from the browser"))

    # Into level 1 by keys; the page hidden pauses it, shown resumes it.
    wt.press(browser, "Space", " ", 32, " ")
    time.sleep(3)
    for k in (("ArrowDown", "ArrowDown", 40), ("ArrowDown", "ArrowDown", 40), ("Enter", "Enter", 13, "\r"),
              ("ArrowUp", "ArrowUp", 38), ("Enter", "Enter", 13, "\r")):
        wt.press(browser, *k)
        time.sleep(0.6)
    browser.wait_for("Module.gvMode == 'game'", 10, "level 1")
    time.sleep(0.5)
    wt.press(browser, "Space", " ", 32, " ")  # the level's pause cut short
    time.sleep(1)
    for code, key, ctrl, prevented in (("F5", "F5", False, True), ("NumpadAdd", "+", True, True),
                                       ("KeyR", "r", True, False)):
        if key_prevented(browser, code, key, ctrl) != prevented:
            failures.append("in a game, %s%s %s" % ("Ctrl+" if ctrl else "", code,
                                                    "went to the browser" if not prevented
                                                    else "was kept from the browser"))
    set_hidden(browser, True)
    try:
        browser.wait_for("Module.gvPaused", 5, "the game to pause in a hidden page")
        still = wt.canvas_rgb(browser)
        time.sleep(1)
        if wt.canvas_rgb(browser) != still:
            failures.append("the picture moved while the page was hidden")
    except TimeoutError as e:
        failures.append(str(e))
    set_hidden(browser, False)
    try:
        browser.wait_for("!Module.gvPaused", 5, "the game to resume when shown")
    except TimeoutError as e:
        failures.append(str(e))
    # A pause of the player's own stays through hiding and showing.
    wt.press(browser, "Pause", "Pause", 19)
    browser.wait_for("Module.gvPaused", 5, "the Pause key to pause")
    set_hidden(browser, True)
    time.sleep(0.5)
    set_hidden(browser, False)
    time.sleep(1)
    if not browser.evaluate("Module.gvPaused"):
        failures.append("showing the page again ended the player's own pause")
    wt.press(browser, "Pause", "Pause", 19)

    # Mute, kept for the next visit.
    browser.evaluate("document.getElementById('mute').click()")
    if browser.evaluate("[Module.gvMuted, document.getElementById('mute').textContent]") != \
            [True, "Sound: off"]:
        failures.append("the mute button did not mute")

    # Icon and manifest; installable.
    icon = browser.evaluate("fetch(document.querySelector('link[rel=icon]').href)"
                            ".then(r => [r.status, r.headers.get('Content-Type')])")
    if icon != [200, "image/png"]:
        failures.append("the favicon answers %r" % (icon,))
    manifest = browser.call("Page.getAppManifest")
    if manifest.get("errors") or not manifest.get("data"):
        failures.append("the app manifest: %r" % (manifest.get("errors") or "missing",))
    browser.wait_for("navigator.serviceWorker.controller !== null || (location.reload(), false)", 30,
                     "the service worker to take the page")
    start_page(browser, base_url)
    installable = browser.call("Page.getInstallabilityErrors").get("installabilityErrors")
    print("installability: %r" % (installable,))
    if installable:
        failures.append("the page is not installable: %r" % (installable,))
    if not browser.evaluate("Module.gvMuted"):
        failures.append("the sound was not kept off for the next visit")
    browser.evaluate("document.getElementById('mute').click()")

    # Start again on Enter, then on Space.
    for code, key, vk, text in (("Enter", "Enter", 13, "\r"), ("Space", " ", 32, " ")):
        browser.evaluate("window.gvLeft = true")
        browser.navigate(page_url(base_url, "@+30 quit\n"))
        browser.wait_for("typeof window.gvLeft === 'undefined' && typeof Module !== 'undefined' &&"
                         " Module.gvEnded !== undefined", 30, "the game to end")
        browser.evaluate("window.gvOld = true")
        wt.press(browser, code, key, vk, text)
        try:
            browser.wait_for("typeof window.gvOld === 'undefined' && typeof Module !== 'undefined'",
                             30, "Start again after " + code)
        except TimeoutError as e:
            failures.append(str(e))
    return failures


def offline(browser, server, base_url):
    """With the server gone the page starts and plays from what it kept."""
    server.shutdown()
    server.server_close()
    try:
        start_page(browser, base_url)
        print("offline: the game's first picture after %.0f ms" %
              browser.evaluate("Module.gvFirstPicture"))
        return []
    except TimeoutError as e:
        return ["offline: " + str(e)]


PARTS = {"tabs": tabs, "pointer": pointer, "touch": touch, "pads": pads, "levels": levels,
         "page": page}
