#!/usr/bin/env python3
"""Headless Chromium on a page that `reportflow serve` answers.

Chromium is driven through its DevTools protocol over a pipe
(--remote-debugging-pipe: JSON messages ended by a zero byte on file
descriptors 3 and 4), with nothing but Python's standard library.  The test
loads the served page, submits the page's own form with a paging action as
a script of the page would, and checks that the answer is the next page of
rows; the server's log shows the GET and the POST.

usage: serve_chromium.py REPORTFLOW
"""

import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

REPORT = """release 11;
reportflow(units=1 htmlrf=yes)
header(height=20)
detail(height=20)
summary(height=0)
footer(height=0)
table(column=(type=long key=yes name=id dbname="t.id")
 column=(type=char(40) name=name dbname="t.name"))
htmlgen(pagesize="2")
column(band=detail id=1 x="0" y="0" width="30" height="16" name=id)
column(band=detail id=2 x="30" y="0" width="120" height="16" name=name)
data(1, "Ada", 2, "Bob", 3, "Cyd", 4, "Dora", 5, "Eve",)
"""

TIMEOUT = 60
# What the page shows: its text and the values of its fields.
SHOWN = ("document.body.innerText + ' ' + Array.from(document.querySelectorAll('input'))"
         ".map(function (e) { return e.value; }).join(' ')")


class DevTools:
    """The browser's end of the pipe: commands out, answers and events in."""

    def __init__(self, profile):
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def place():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--user-data-dir=" + profile, "--remote-debugging-pipe", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=place, pass_fds=(3, 4))
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.pending = b""
        self.events = []
        self.next_id = 0

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return self.answer(self.next_id)

    def message(self, deadline):
        while b"\0" not in self.pending:
            left = deadline - time.time()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise TimeoutError("no answer from the browser")
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise EOFError("the browser closed its pipe")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def answer(self, number):
        deadline = time.time() + TIMEOUT
        while True:
            m = self.message(deadline)
            if m.get("id") == number:
                if "error" in m:
                    raise RuntimeError(m["error"])
                return m.get("result", {})
            self.events.append(m)

    def wait_for(self, method, session):
        deadline = time.time() + TIMEOUT
        while True:
            for i, m in enumerate(self.events):
                if m.get("method") == method and m.get("sessionId") == session:
                    del self.events[i]
                    return m
            self.events.append(self.message(deadline))

    def close(self):
        try:
            self.send("Browser.close")
        except (OSError, EOFError, TimeoutError, RuntimeError):
            pass
        try:
            self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
        os.close(self.to_browser)
        os.close(self.from_browser)


def evaluate(tools, session, expression):
    result = tools.send("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                        session)
    return result.get("result", {}).get("value")


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="vx-serve-chromium") as scratch:
        with open(os.path.join(scratch, "names.rfs"), "w", encoding="utf-8") as f:
            f.write(REPORT)
        server = subprocess.Popen([program, "serve", "names.rfs", "--port", "0"],
                                  cwd=scratch, stdout=subprocess.PIPE, text=True)
        first = server.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:\d+/", first)
        if not found:
            print("no address from reportflow serve: " + first)
            server.kill()
            return 1
        url = found.group(0)
        tools = DevTools(os.path.join(scratch, "profile"))
        failures = []
        try:
            target = tools.send("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = tools.send("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]
            tools.send("Page.enable", {}, session)
            tools.send("Page.navigate", {"url": url}, session)
            tools.wait_for("Page.loadEventFired", session)
            shown = evaluate(tools, session, SHOWN)
            if "Ada" not in shown or "Cyd" in shown:
                failures.append("the first page shows: " + repr(shown))
            # The page's own form, as its script posts it: the paging action
            # and the context the page was made with.
            submitted = evaluate(tools, session, """(function () {
                var form = document.forms[0];
                if (!form) return 'no form';
                var action = form.elements['htmlrf_action'];
                if (!action) return 'no action field';
                action.value = 'pagenext';
                var context = form.elements['htmlrf_context'];
                if (context && !context.value && typeof htmlrf !== 'undefined' && htmlrf.context)
                    context.value = htmlrf.context;
                form.submit();
                return 'submitted';
            })()""")
            if submitted != "submitted":
                failures.append("the page cannot post its action: " + str(submitted))
            else:
                tools.wait_for("Page.loadEventFired", session)
                shown = evaluate(tools, session, SHOWN)
                if "Cyd" not in shown or "Dora" not in shown or "Ada" in shown:
                    failures.append("the next page shows: " + repr(shown))
        finally:
            tools.close()
        # The browser may ask for more (its icon): the server stops when told.
        server.terminate()
        try:
            rest, _ = server.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            server.kill()
            rest, _ = server.communicate()
        log = first + rest
        if ("GET / 200 page" not in log or "POST / 200 pagenext 0" not in log or
                "stopped after" not in log):
            failures.append("the server's log: " + log)
        for failure in failures:
            print(failure)
        print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
