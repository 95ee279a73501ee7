#!/usr/bin/env python3
"""The game in a browser: the web build (./web.sh) served on 127.0.0.1 and
played in headless Chromium through the DevTools protocol.

  play   start-up, main menu, level 1 and a few moves, by a script given to
         the page; the pictures the script takes must be the native headless
         run's to the pixel. Also measures the download and the time to the
         first picture of the game.
  saves  a level saved in the editor, the page reloaded (a fresh start), the
         level loaded back: the same pictures as two native runs sharing a
         data directory.
  progress  level 1 won with its shipped solution, the page reloaded: the
         first "Level" screen offers levels 1 and 2, as two native runs of
         one player show it.
  tabs, pointer, touch, pads, levels, page: page_parts.py.

The page is served by web/serve.py, as ./web.sh serve serves it.

usage: web_test.py PART SOURCE_DIR NATIVE_BUILD_DIR
Exit 77: skipped (a tool is missing; under CI=true that is a failure)."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SKIP = 77


def missing(what):
    if os.environ.get("CI") == "true":
        print("web test: %s (needed under CI: deps.sh installs it)" % what)
        sys.exit(1)
    print("web test skipped: %s" % what)
    sys.exit(SKIP)


# ---------------------------------------------------------------- pictures

def read_png_rgb(path):
    """(width, height, RGB bytes) of an 8-bit RGB PNG, as the game writes them."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 2, path + ": not 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 3
    out = bytearray()
    prev = bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, bytes(out)


def compare(name, native, web):
    """Prints and returns the failures of one picture."""
    nw, nh, nrgb = native
    ww, wh, wrgb = web
    if (nw, nh) != (ww, wh):
        return ["%s: the page's picture is %dx%d, the native one %dx%d" % (name, ww, wh, nw, nh)]
    diff = sum(1 for i in range(0, len(nrgb), 3) if nrgb[i:i + 3] != wrgb[i:i + 3])
    if diff:
        return ["%s: %d of %d pixels differ from the native run's" % (name, diff, nw * nh)]
    print("%s: %dx%d, the same pixels as the native run's" % (name, nw, nh))
    return []


def lit_fraction(picture):
    w, h, rgb = picture
    return sum(1 for i in range(0, len(rgb), 3) if rgb[i:i + 3] != b"\0\0\0") / (w * h)


# ---------------------------------------------------------------- scripts

def key(name, after=40, held=3):
    return "@+%d press %s\n@+%d release %s\n" % (after, name, held, name)


def shot(name, after=40):
    return "@+%d shot %s\n" % (after, name)


def mouse(x, y, buttons="none", after=6):
    return "@+%d mouse %d %d %s\n" % (after, 2 * x, y, buttons)


def click(x, y, button="left"):
    return mouse(x, y) + mouse(x, y, button) + mouse(x, y, "none")


def typed(text):
    return '@+10 type "%s"\n' % text


# From the title (which waits for a key) to the main menu, into the play
# submenu ("<Jouer>", two down), "<Niveaux Standards>" (up), level 1 and
# its pause cut short by a key, then a few moves; Escape leaves the game,
# "n" declines to go on, and the exit dialogue's "Je pars!!!" ends the
# program. A few pictures on the way, one after the moves.
PLAY_SCRIPT = (
    shot("title.png", 60) + key("space", 10) + shot("menu.png", 120) + key("down", 10) +
    key("down") + key("enter") + shot("play_menu.png") + key("up") + key("enter") +
    key("space", 20) + shot("level1.png", 30) +
    "@+10 press right\n@+20 release right\n" + "@+10 press down\n@+20 release down\n" +
    "@+10 press left\n@+14 release left\n" + shot("moved.png", 30) +
    key("esc", 20) + key("n", 100) + shot("after.png", 60) + key("esc") + shot("leaving.png") +
    key("down", 20) + key("enter"))

# The editor (main menu, one down): a rock painted, saved as "toile", quit.
EDITOR_ENTER = "@+150 press down\n@+2 release down\n" + key("enter", 30, 2) + "@+120 mouse 20 20 none\n"
SAVE_SCRIPT = (
    EDITOR_ENTER + click(242 + 20 * 1, 2) + click(20 * 3 + 2, 20 * 2 + 2) +
    click(20 * 5 + 2, 20 * 4 + 2) + shot("painted.png", 8) + click(250, 115) + typed("toile") +
    key("enter", 12, 2) + key("space", 20, 2) + "@+30 quit\n")
# A fresh start: the editor again, "toile" loaded.
LOAD_SCRIPT = (
    EDITOR_ENTER + shot("fresh.png", 8) + click(250, 107) + typed("toile") + key("enter", 12, 2) +
    key("space", 20, 2) + shot("loaded.png", 8) + "@+30 quit\n")


# ---------------------------------------------------------------- runs

def run_native(gravonite, data, script, work, home=None):
    """Runs the script headless in work/ on the game directory data, as the
    player whose files are in home (by default a new one, in work/home); the
    pictures it takes, by name."""
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "script.txt"), "w") as f:
        f.write(script)
    env = dict(os.environ, XDG_DATA_HOME=home or os.path.join(work, "home"))
    r = subprocess.run([gravonite, "--headless", "--data", data, "--script", "script.txt"],
                       cwd=work, capture_output=True, text=True, timeout=120, env=env)
    return r, {n: read_png_rgb(os.path.join(work, n)) for n in os.listdir(work) if n.endswith(".png")}


def page_shots(browser):
    """The pictures the page was handed, by name."""
    names = browser.evaluate("Object.keys(Module.gvShots)")
    shots = {}
    for n in names:
        w, h, b64 = browser.evaluate(
            "(() => { const s = Module.gvShots[%r]; let t = '';"
            " for (let i = 0; i < s.rgb.length; i += 8192)"
            "   t += String.fromCharCode.apply(null, s.rgb.subarray(i, i + 8192));"
            " return [s.w, s.h, btoa(t)]; })()" % n)
        import base64
        shots[n] = (w, h, base64.b64decode(b64))
    return shots


def run_page(browser, base_url, script, timeout=120, fast=True):
    url = base_url + "?" + urllib.parse.urlencode({"script": script, **({"fast": "1"} if fast else {})})
    browser.navigate(url)
    browser.wait_for("typeof Module !== 'undefined' && Module.gvEnded !== undefined", timeout,
                     "the game in the page to end")
    return browser.evaluate("document.getElementById('out').textContent"), page_shots(browser)


def serve(source, directory):
    sys.path.insert(0, os.path.join(source, "web"))
    import serve as web_serve
    server = web_serve.make_server(directory, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def build_web(source, native, web):
    env = dict(os.environ, GV_BUILD=native, GV_WEB_BUILD=web)
    t = time.monotonic()
    r = subprocess.run([os.path.join(source, "web.sh")], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stdout[-4000:], r.stderr[-4000:])
        print("FAIL: the web build failed")
        sys.exit(1)
    print("web build: %.1f s" % (time.monotonic() - t))


def main():
    which, source, native = sys.argv[1], sys.argv[2], sys.argv[3]
    for tool in ("emcmake", "em++"):
        if not shutil.which(tool):
            missing("no %s (Debian's emscripten)" % tool)
    if not shutil.which("node"):
        missing("no node (nodejs)")
    if not os.path.isdir("/usr/share/nodejs/acorn"):
        missing("no acorn for emscripten's optimizer (Debian's node-acorn)")
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        missing("no chromium")
    gravonite = os.path.join(native, "gravonite")
    data = os.path.join(native, "data")
    web = os.path.join(native, "web")  # (the tests hold a lock on it: one at a time)
    build_web(source, native, web)

    work = tempfile.mkdtemp(prefix="gv_web_%s_" % which)
    # The native runs play on a copy of the page's own data (the staged
    # shipped files): what they save stays out of the build's data, and a
    # level another test left there is in neither list of levels.
    data = os.path.join(work, "page_data")
    shutil.copytree(os.path.join(web, "data"), data)
    failures = []
    server, base_url = serve(source, web)
    browser = cdp.Browser(chromium, os.path.join(work, "profile"))
    import page_parts
    try:
        if which == "play":
            failures += play(browser, base_url, gravonite, data, web, work)
        elif which == "progress":
            failures += progress(browser, base_url, gravonite, os.path.join(native, "gvtool"),
                                 source, data, work)
        elif which == "saves":
            failures += saves(browser, base_url, gravonite, data, work)
        else:
            failures += page_parts.PARTS[which](browser, base_url, gravonite, data, web, work)
            if which == "page":
                failures += page_parts.offline(browser, server, base_url)
    finally:
        browser.close()
        server.shutdown()
    for f in failures:
        print("FAIL: " + f)
    if failures:
        print("(kept %s)" % work)
        sys.exit(1)
    if os.environ.get("GV_KEEP_TEMP") == "1":
        print("(kept %s)" % work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


def play(browser, base_url, gravonite, data, web, work):
    failures = []
    native_data = os.path.join(work, "data")
    shutil.copytree(data, native_data)
    r, native_shots = run_native(gravonite, native_data, PLAY_SCRIPT, os.path.join(work, "native"))
    if r.returncode != 1:  # "Je pars!!!"
        return ["the native run ended with %d: %s" % (r.returncode, r.stderr[-2000:])]
    t = time.monotonic()
    text, shots = run_page(browser, base_url, PLAY_SCRIPT)
    print("scripted play in the page (fast): %.1f s" % (time.monotonic() - t))
    # The program's end: its last words on the page, and a way to start again.
    code, shown, button = browser.evaluate(
        "[Module.gvExitCode, getComputedStyle(document.getElementById('ended')).display,"
        " document.activeElement.id]")
    if code != 1 or shown == "none" or button != "again":
        failures.append("after \"Je pars!!!\" the page shows %s (exit code %s, focus on %r)" %
                        (shown, code, button))
    if r.stdout.strip().splitlines()[-1:] != text.strip().splitlines()[-1:]:
        failures.append("the page's last text %r is not the program's %r" %
                        (text.strip()[-200:], r.stdout.strip()[-200:]))
    for name in sorted(native_shots):
        if name not in shots:
            failures.append("the page took no picture %s (its output: %s)" % (name, text[-1000:]))
            continue
        failures += compare(name, native_shots[name], shots[name])
    if "level1.png" in native_shots and lit_fraction(native_shots["level1.png"]) < 0.3:
        failures.append("level1.png shows no cave: the script is out of step with the game")
    if native_shots.get("level1.png") and native_shots.get("moved.png") and \
            native_shots["level1.png"][2] == native_shots["moved.png"][2]:
        failures.append("the moves changed nothing on the screen")

    # Download size (everything the page loads, as it is and as served
    # compressed) and the time to the game's first picture, in real time.
    loads = ("index.html", "gravonite.js", "gravonite.wasm", "gravonite.data", "files.json",
             "sw.js", "manifest.webmanifest", "icon-32.png", "icon-128.png", "icon-256.png")
    size = sum(os.path.getsize(os.path.join(web, f)) for f in loads)
    packed = sum(os.path.getsize(os.path.join(web, f + ".gz" if os.path.exists(
        os.path.join(web, f + ".gz")) else f)) for f in loads)
    print("download: %d bytes (%.2f MB), %d bytes served compressed" % (size, size / 1e6, packed))
    if size >= 1500000:
        failures.append("the page with its data is %d bytes, not under 1.5 MB" % size)
    browser.navigate(base_url)
    first = browser.wait_for("typeof Module !== 'undefined' && Module.gvFirstPicture", 30,
                             "the first picture of the game")
    print("first picture of the game: %.0f ms after the page started loading" % first)
    if first > 10000:
        failures.append("the first picture came %.0f ms after the page load" % first)
    failures += live(browser, native_shots["play_menu.png"])
    return failures


def press(browser, code, key, vk, text=""):
    for kind in ("keyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", type=kind, code=code, key=key,
                     windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk,
                     **({"text": text} if text and kind == "keyDown" else {}))
        time.sleep(0.05)


def live(browser, expected):
    """Keys typed into the page as a player types them, in real time: from
    the title through the main menu to the play submenu, which must look as
    in the native run (expected)."""
    failures = []
    time.sleep(1)
    # The clock runs in real time: 70 frames a second (a busy machine may
    # lose some), and the sound is rendered with it.
    f0, s0, t0 = browser.evaluate("[Module.gvFrame, Module.gvSamples, performance.now()]")
    time.sleep(2)
    f1, s1, t1, rate = browser.evaluate(
        "[Module.gvFrame, Module.gvSamples, performance.now(), Module.gvRate]")
    fps = (f1 - f0) * 1000 / (t1 - t0)
    print("real time: %.1f frames a second; sound at %d Hz, %.0f samples a second" %
          (fps, rate, (s1 - s0) * 1000 / (t1 - t0)))
    if not 35 <= fps <= 80:
        failures.append("the game ran at %.1f frames a second, not 70" % fps)
    if rate <= 0 or not 0.5 * rate <= (s1 - s0) * 1000 / (t1 - t0) <= 1.2 * rate:
        failures.append("the sound was not rendered in time (%d samples in %.0f ms at %d Hz)" %
                        (s1 - s0, t1 - t0, rate))
    press(browser, "Space", " ", 32, " ")
    time.sleep(3)  # the fade into the menu
    press(browser, "ArrowDown", "ArrowDown", 40)
    time.sleep(1)
    press(browser, "ArrowDown", "ArrowDown", 40)
    time.sleep(1)
    press(browser, "Enter", "Enter", 13, "\r")
    deadline = time.monotonic() + 10
    while canvas_rgb(browser) != expected:
        if time.monotonic() > deadline:
            failures.append("typed keys: the page does not show the play submenu")
            break
        time.sleep(0.2)
    # The menu's moves sound; the page's output plays what the game renders.
    sounding, played = browser.evaluate("[Module.gvSounding, Module.gvPlayed]")
    print("sound: %d samples not silent, %d played" % (sounding, played))
    if sounding == 0 or played == 0:
        failures.append("no sound: %d samples not silent, %d played" % (sounding, played))
    return failures


def canvas_rgb(browser):
    """What the canvas shows now, as (width, height, RGB)."""
    import base64
    w, h, b64 = browser.evaluate(
        "(() => { const c = document.getElementById('canvas');"
        " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let t = '';"
        " for (let i = 0; i < d.length; i += 4) t += String.fromCharCode(d[i], d[i + 1], d[i + 2]);"
        " return [c.width, c.height, btoa(t)]; })()")
    return w, h, base64.b64decode(b64)


def saves(browser, base_url, gravonite, data, work):
    failures = []
    native_data = os.path.join(work, "data")
    shutil.copytree(data, native_data)
    r1, native1 = run_native(gravonite, native_data, SAVE_SCRIPT, os.path.join(work, "native1"))
    r2, native2 = run_native(gravonite, native_data, LOAD_SCRIPT, os.path.join(work, "native2"))
    if r1.returncode != 4 or r2.returncode != 4:
        return ["the native runs ended with %d and %d: %s" % (r1.returncode, r2.returncode,
                                                             (r1.stderr + r2.stderr)[-2000:])]
    if not os.path.exists(os.path.join(native_data, "custom", "toile.gvc")):
        return ["the native run saved no custom/toile.gvc: the script is out of step"]
    if native2["fresh.png"][2] == native2["loaded.png"][2]:
        failures.append("loading the level changed nothing on the screen")

    _, web1 = run_page(browser, base_url, SAVE_SCRIPT)
    for name in native1:
        failures += compare(name, native1[name], web1[name]) if name in web1 else \
            ["the page took no picture " + name]
    # The level is in the browser's storage once the page has saved it.
    browser.wait_for("Module.gvSaves > 0 && !Module.gvSaving", 30, "the page to save the level")
    stored = browser.evaluate(
        "Module.FS.readdir('/persist/gravonite/custom').filter(n => n[0] != '.')")
    if stored != ["toile.gvc"]:
        failures.append("the browser's storage holds %r, not the saved level" % (stored,))
    # A new page: the same storage, the data as shipped.
    _, web2 = run_page(browser, base_url, LOAD_SCRIPT)
    for name in native2:
        failures += compare(name, native2[name], web2[name]) if name in web2 else \
            ["the page took no picture " + name]
    failures += live_editor(browser, base_url, native1["painted.png"])
    return failures


def live_editor(browser, base_url, expected):
    """The pointer as a player moves it, in real time: into the editor by
    keys, a block chosen and two cells painted by clicks on the canvas, the
    pointer left where the script leaves it: the picture must be the
    script's (expected)."""
    browser.navigate(base_url)
    browser.wait_for("typeof Module !== 'undefined' && Module.gvFirstPicture", 30,
                     "the first picture of the game")
    time.sleep(1)
    press(browser, "Space", " ", 32, " ")
    time.sleep(3)
    press(browser, "ArrowDown", "ArrowDown", 40)
    time.sleep(0.5)
    press(browser, "Enter", "Enter", 13, "\r")
    time.sleep(3)  # the fade into the editor
    left, top, width, height = browser.evaluate(
        "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()")

    def at(x, y):  # a screen pixel (320 x 200) to the page's coordinates
        return {"x": left + (x + 0.5) * width / 320, "y": top + (y + 0.5) * height / 200}

    def click(x, y):
        browser.call("Input.dispatchMouseEvent", type="mouseMoved", **at(x, y))
        time.sleep(0.1)
        browser.call("Input.dispatchMouseEvent", type="mousePressed", button="left", buttons=1,
                     clickCount=1, **at(x, y))
        time.sleep(0.1)
        browser.call("Input.dispatchMouseEvent", type="mouseReleased", button="left", buttons=0,
                     clickCount=1, **at(x, y))
        time.sleep(0.2)

    click(242 + 20 * 1, 2)  # the rock in the palette
    click(20 * 3 + 2, 20 * 2 + 2)
    click(20 * 5 + 2, 20 * 4 + 2)
    deadline = time.monotonic() + 5
    while canvas_rgb(browser) != expected:
        if time.monotonic() > deadline:
            got = canvas_rgb(browser)
            return ["clicks on the canvas: " + "; ".join(compare("the editor", expected, got))]
        time.sleep(0.2)
    print("clicks on the canvas: the editor painted as by the script")
    return []



# ---------------------------------------------------------------- progress

def level_one_script(gvtool, source):
    """From the title into the standard levels, level 1 played with its
    shipped solution (the moves of `gvtool script`, from the game's first
    frame), its completion answered, a picture of "Level 2", then quit."""
    import re
    out = subprocess.run([gvtool, "script", os.path.join(source, "assets", "levels", "01.txt")],
                         capture_output=True, text=True, check=True).stdout
    first = int(re.search(r"first frame is frame (\d+)", out).group(1))
    start, lines, end = 251, [], None
    for m in re.finditer(r"@(\d+) ((press|release) (up|down|left|right|n))", out):
        f = int(m.group(1))
        if m.group(4) == "n":
            end = start + f - first
            break
        if f >= first:
            lines.append((start + f - first, m.group(2)))
    lines += [(100, "press down"), (103, "release down"), (110, "press down"),
              (113, "release down"), (120, "press enter"), (123, "release enter"),
              (200, "press up"), (203, "release up"), (220, "press enter"),
              (223, "release enter"), (250, "press space"), (253, "release space"),
              (end, "press space"), (end + 3, "release space"), (end + 90, "shot ready2.png"),
              (end + 120, "quit")]
    lines.sort(key=lambda l: l[0])
    return "".join("@%d %s\n" % l for l in lines)


# The next start: the standard levels again, where the choice stands.
CHOICE_SCRIPT = ("@100 press down\n@103 release down\n@110 press down\n@113 release down\n"
                 "@120 press enter\n@123 release enter\n@200 press up\n@203 release up\n"
                 "@220 press enter\n@223 release enter\n@260 shot choice.png\n@300 quit\n")


def progress(browser, base_url, gravonite, gvtool, source, data, work):
    failures = []
    native_data = os.path.join(work, "data")
    shutil.copytree(data, native_data)
    home = os.path.join(work, "native_home")
    script = level_one_script(gvtool, source)
    r1, native1 = run_native(gravonite, native_data, script, os.path.join(work, "native1"), home)
    r2, native2 = run_native(gravonite, native_data, CHOICE_SCRIPT, os.path.join(work, "native2"),
                             home)
    if r1.returncode != 4 or r2.returncode != 4:
        return ["the native runs ended with %d and %d: %s" % (r1.returncode, r2.returncode,
                                                             (r1.stderr + r2.stderr)[-2000:])]
    _, fresh = run_native(gravonite, native_data, CHOICE_SCRIPT, os.path.join(work, "native3"))
    if fresh["choice.png"][2] == native2["choice.png"][2]:
        return ["the native run shows no choice after level 1: the script is out of step"]

    _, web1 = run_page(browser, base_url, script)
    failures += compare("ready2.png", native1["ready2.png"], web1["ready2.png"]) \
        if "ready2.png" in web1 else ["the page took no picture ready2.png"]
    browser.wait_for("Module.gvSaves > 0 && !Module.gvSaving", 30, "the page to save the progress")
    stored = browser.evaluate("new TextDecoder().decode("
                              "Module.FS.readFile('/persist/gravonite/progress.txt'))")
    if "\nreached 2\n" not in stored:
        failures.append("the browser's storage holds %r, not level 2 reached" % stored)
    # A new page: the choice, as the native player's next start shows it.
    _, web2 = run_page(browser, base_url, CHOICE_SCRIPT)
    failures += compare("choice.png", native2["choice.png"], web2["choice.png"]) \
        if "choice.png" in web2 else ["the page took no picture choice.png"]
    return failures


if __name__ == "__main__":
    main()

