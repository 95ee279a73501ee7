#!/usr/bin/env python3
"""level-planner.py - finds a solution for a text level with gvtool simulate.

    tools/level-planner.py LEVEL.txt [--gvtool build/gvtool] [--write] [--walker]

A designer's aid, not used by the build. It plays the level with the game's
own rules (gvtool simulate) and grows the solution a trip at a time: from the
cave as it stands, a breadth-first search over earth, empty cells and
diamonds finds the nearest diamonds (the exit once the quota is met); each
trip is tried with simulate, after a short wait if need be, and kept only
when the miner arrives alive with one diamond more. With --write the solution
is put into the level's "solution" line. The level still needs a designer:
the planner only walks and digs (it pushes nothing, sets off nothing), so a
cave is made for it to finish by walking, and whatever the miner's trips set
off is checked by simulate, which has the last word; the build's tests then
replay the solution in the real game.

With --walker it shows what a player gets who only walks and digs: when the
planner is stuck it prints the moves it made and the diamonds they took. A
level whose idea must be solved (a vault opened, a plug left for last, a
bridge built) is one where this walker is stuck short of the quota; the
tests keep those moves (tests/e2e/levels_e2e_test.cpp).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
from collections import deque

FALLERS = set("o,*bVO")  # what falls: rock, pebble, diamond, bombs, ball
CREATURES = set("CWD")  # hunter, moth, burrower: their reach is kept clear of
WALKABLE = set(". *")


def compress(moves):
    out, i = [], 0
    while i < len(moves):
        j = i
        while j < len(moves) and moves[j] == moves[i]:
            j += 1
        n = j - i
        out.append(moves[i] + (str(n) if n > 1 else ""))
        i = j
    return " ".join(out)


class Planner:
    def __init__(self, level, gvtool):
        self.level = level
        self.gvtool = gvtool
        self.tmp = tempfile.mkdtemp(prefix="gvplan")
        text = open(level, encoding="utf-8").read()
        self.quota = int(re.search(r"^diamonds (\d+)", text, re.M).group(1))

    def simulate(self, moves):
        out = os.path.join(self.tmp, "s.gvc")
        r = subprocess.run([self.gvtool, "simulate", self.level, "--moves", compress(moves) or ".",
                            "--out", out], capture_output=True, text=True)
        line = r.stdout.strip()
        res = {"completed": "completed in frame" in line, "dead": "died" in line}
        m = re.search(r"(\d+) of (\d+) diamonds", line)
        res["diamonds"] = int(m.group(1)) if m else 0
        m = re.search(r"player at (\d+),(\d+)", line)
        res["pos"] = (int(m.group(1)), int(m.group(2))) if m else None
        return res

    def snapshot(self):
        txt = os.path.join(self.tmp, "s.txt")
        subprocess.run([self.gvtool, "gvc2map", os.path.join(self.tmp, "s.gvc"), txt], check=True,
                       capture_output=True)
        lines = open(txt, encoding="utf-8").read().split("\n")
        i = lines.index("map") + 1
        grid = []
        while i < len(lines) and lines[i] != "end" and lines[i]:
            grid.append(lines[i])
            i += 1
        return grid

    def paths(self, grid, start, want_exit):
        h, w = len(grid), len(grid[0])
        near = set()
        for y in range(h):
            for x in range(w):
                if grid[y][x] in CREATURES:
                    near.update((x + dx, y + dy) for dx in range(-3, 4) for dy in range(-3, 4))

        def safe(x, y):
            c = grid[y][x]
            if (x, y) in near:
                return False
            if c not in WALKABLE and not (want_exit and c == "X"):
                return False
            # Digging under something that falls is left to later trips.
            return not (c == "." and y > 0 and grid[y - 1][x] in FALLERS)

        prev = {start: None}
        q = deque([start])
        found = []
        while q:
            p = q.popleft()
            x, y = p
            c = grid[y][x]
            if p != start and ((want_exit and c == "X") or (not want_exit and c == "*")):
                found.append(p)
                if len(found) >= 8:
                    break
                continue
            for dx, dy, mv in ((1, 0, "R"), (-1, 0, "L"), (0, 1, "D"), (0, -1, "U")):
                n = (x + dx, y + dy)
                if 0 <= n[0] < w and 0 <= n[1] < h and n not in prev and safe(*n):
                    prev[n] = (p, mv)
                    q.append(n)
        result = []
        for t in found:
            mv, p = [], t
            while prev[p] is not None:
                p, m = prev[p]
                mv.append(m)
            result.append((t, mv[::-1]))
        return result

    def run(self, limit=4000):
        moves = []
        while len(moves) < limit:
            r = self.simulate(moves)
            if r["completed"]:
                return moves
            grid = self.snapshot()
            pos = r["pos"]
            want_exit = r["diamonds"] >= self.quota
            options = self.paths(grid, pos, want_exit)
            done = False
            for wait in (0, 8, 40):
                for target, path in options:
                    trial = moves + ["."] * wait + path
                    t = self.simulate(trial)
                    if t["dead"]:
                        continue
                    if t["completed"] or (t["diamonds"] > r["diamonds"] and t["pos"] == target):
                        moves = trial
                        done = True
                        break
                if done:
                    break
            if not done:
                sys.stderr.write("stuck at %s with %d diamonds after %d steps\n" %
                                 (pos, r["diamonds"], len(moves)))
                self.stuck = (r["diamonds"], moves)
                return None
        return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("level")
    ap.add_argument("--gvtool", default="build/gvtool")
    ap.add_argument("--write", action="store_true")
    ap.add_argument("--walker", action="store_true")
    a = ap.parse_args()
    planner = Planner(a.level, a.gvtool)
    moves = planner.run()
    if a.walker:
        if moves is not None:
            print("the walker finishes the level: %s" % compress(moves))
            return 1
        got, walked = getattr(planner, "stuck", (0, []))
        print("the walker takes %d of %d diamonds: %s" % (got, planner.quota, compress(walked)))
        return 0
    if moves is None:
        return 1
    sol = compress(moves)
    print("%d steps, %.1f s: %s" % (len(moves), len(moves) * 6 / 70.0, sol))
    if a.write:
        text = open(a.level, encoding="utf-8").read()
        text = re.sub(r"^solution .*$", "solution " + sol, text, count=1, flags=re.M)
        open(a.level, "w", encoding="utf-8").write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
