"""A small client of the browser's DevTools protocol for the web tests:
headless Chromium started with --remote-debugging-pipe (the protocol's JSON
messages, each ended by a NUL byte, on the browser's descriptors 3 and 4),
its first page (and more tabs, open_tab()), navigation and evaluation of
JavaScript in them."""

import json
import os
import subprocess
import time


class Browser:
    def __init__(self, chromium, profile_dir):
        os.makedirs(profile_dir, exist_ok=True)
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def descriptors():  # in the child: its 3 reads commands, its 4 answers
            # (through copies: a pipe that is already 3 or 4 would otherwise
            # keep its close-on-exec flag)
            r, w = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.proc = subprocess.Popen(
            [chromium, "--headless=new", "--remote-debugging-pipe", "--no-sandbox",
             "--no-first-run", "--no-default-browser-check", "--disable-gpu",
             "--disable-extensions", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
             "--user-data-dir=" + profile_dir, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(profile_dir, "chromium.log"), "wb"),
            close_fds=False, preexec_fn=descriptors)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buf = b""
        self._next_id = 0
        self.session = None
        self.console = []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.target = page["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True, session=False)["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def _read_message(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self._buf:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer")
            import select
            ready, _, _ = select.select([self._from_browser], [], [], 1)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise RuntimeError("the browser went away")
                self._buf += chunk
        msg, self._buf = self._buf.split(b"\0", 1)
        return json.loads(msg)

    def activate(self, tab=None):
        """Brings a tab (or the first page) to the front: a tab behind
        others is hidden, and the browser slows its timers."""
        self.call("Target.activateTarget", session=False,
                  targetId=(tab or self).target)

    def open_tab(self, url="about:blank"):
        """Another tab of the same browser (the same profile and storage)."""
        target = self.call("Target.createTarget", url=url, session=False)["targetId"]
        sid = self.call("Target.attachToTarget", targetId=target, flatten=True,
                        session=False)["sessionId"]
        tab = Tab(self, sid, target)
        tab.call("Runtime.enable")
        tab.call("Page.enable")
        return tab

    def call(self, method, session=True, timeout=60, **params):
        self._next_id += 1
        msg = {"id": self._next_id, "method": method, "params": params}
        if session is not True and session:
            msg["sessionId"] = session
        elif session and self.session:
            msg["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(msg).encode() + b"\0")
        while True:
            answer = self._read_message(timeout)
            if answer.get("method") == "Runtime.consoleAPICalled":
                args = answer["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", "")) for a in args))
            elif answer.get("method") == "Runtime.exceptionThrown":
                d = answer["params"]["exceptionDetails"]
                self.console.append("exception: " + str(d.get("exception", {}).get("description", d.get("text"))))
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise RuntimeError(method + ": " + answer["error"].get("message", ""))
                return answer.get("result", {})

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("in the page: " + json.dumps(r["exceptionDetails"])[:500])
        return r["result"].get("value")

    def wait_for(self, expression, timeout, what):
        """Evaluates expression until it is true; returns its value."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.1)
        raise TimeoutError("waited %d s for %s" % (timeout, what))


class Tab:
    """One more tab: the same calls as the browser's first page."""

    def __init__(self, browser, session, target):
        self.browser, self.session, self.target = browser, session, target

    def call(self, method, timeout=60, **params):
        return self.browser.call(method, session=self.session, timeout=timeout, **params)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression):
        return Browser.evaluate(self, expression)

    def wait_for(self, expression, timeout, what):
        return Browser.wait_for(self, expression, timeout, what)

    def close(self):
        self.browser.call("Target.closeTarget", session=False, targetId=self.target)
