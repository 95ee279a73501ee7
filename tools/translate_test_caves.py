#!/usr/bin/env python3
"""Rewrites the ASCII caves of C++ tests from the old test-picture legend to
the cave legend the levels use (game/cave/cave_legend.h).

The tests once drew caves with a legend of their own, where '.', 'o', 'B',
'E', '*' and others meant something else than in the level texts. This
script rewrites every string literal that is a cave picture: a literal whose
lines, blanks trimmed, hold only characters of the old legend. Everything
else (scripts, names, comments) is left as it is. Each literal it changes is
printed with its file and line, so the change can be read before it is
committed.

Run it once on sources written for the old legend, never twice on the same
file: a picture such as "#.#" is valid in both legends, with another meaning.
A branch that was started before the switch runs it on its own tree before
merging the switch:

    python3 tools/translate_test_caves.py            # every file under tests/
    python3 tools/translate_test_caves.py FILE...    # just these files
"""

import os
import re
import sys

# Old test-picture character -> the character of the same byte now.
OLD_TO_NEW = {
    '%': '%',  # FRAGILE_WALL
    'r': 'o',  # ROCK
    'R': '0',  # ROCK falling
    ':': '.',  # DIRT
    '=': 'B',  # BRICK_WALL
    '.': '_',  # EMPTY
    'S': 'S',  # SWITCH
    '1': '1',  # START1
    '2': '2',  # START2
    'E': 'X',  # EXIT_DOOR
    'd': '*',  # DIAMOND
    'D': '+',  # DIAMOND falling
    'C': 'C',  # CHASER
    'c': 'c',  # CHASER mode set
    'W': 'W',  # WANDERER
    'w': 'w',  # WANDERER mode set
    '#': '#',  # STEEL_WALL
    ',': ',',  # PEBBLE
    ';': ';',  # PEBBLE falling
    '&': 'V',  # WAVE_BOMB
    'b': 'b',  # BOMB
    'B': '$',  # BOMB falling
    '<': '<',  # CANNON_LEFT
    '>': '>',  # CANNON_RIGHT
    'G': 'D',  # DIGGER
    'g': 'd',  # DIGGER mode set
    'o': 'O',  # BALL
    'O': '@',  # BALL falling
    'P': 'A',  # PLAYER1_FRONT
    '[': 'E',  # PLAYER1_LEFT
    ']': 'F',  # PLAYER1_RIGHT
    'x': 'x',  # EXPLOSION1
    'y': 'y',  # EXPLOSION2
    'z': 'z',  # EXPLOSION3
    '{': '(',  # SHOT_LEFT
    '}': ')',  # SHOT_RIGHT
    'Q': 'G',  # PLAYER2_FRONT
    '(': 'H',  # PLAYER2_LEFT
    ')': 'I',  # PLAYER2_RIGHT
    '*': '!',  # BLAST
    '~': '~',  # WAVE
    '?': '?',  # any other byte, given by a poke
}

# A picture's lines may be indented and end in blanks (and '\r').
BLANKS = ' \t\r'

TOKEN = re.compile(
    r'//[^\n]*'                                # line comment
    r'|/\*.*?\*/'                              # block comment
    r'|R"(?P<delim>[^()\\ ]{0,16})\((?P<raw>.*?)\)(?P=delim)"'  # raw string
    r'|"(?P<str>(?:\\.|[^"\\\n])*)"'           # ordinary string
    r"|'(?:\\.|[^'\\\n])+'",                   # character literal
    re.S)


def is_picture(text):
    """True when every line, trimmed, holds only old-legend characters and
    the text changes under the translation."""
    rows = [line.strip(BLANKS) for line in text.split('\n')]
    rows = [r for r in rows if r]
    if not rows:
        return False
    if any(c not in OLD_TO_NEW for r in rows for c in r):
        return False
    return translate(text) != text


def translate(text):
    out = []
    for c in text:
        out.append(OLD_TO_NEW.get(c, c))
    return ''.join(out)


def translate_ordinary(body):
    """An ordinary literal: rows are separated by the escape \\n; other
    escapes do not occur in pictures."""
    if '\\' in body.replace('\\n', ''):
        return None
    text = body.replace('\\n', '\n')
    if not is_picture(text):
        return None
    return translate(text).replace('\n', '\\n')


def translate_source(path, src):
    out = []
    pos = 0
    changes = 0
    for m in TOKEN.finditer(src):
        new = None
        if m.group('raw') is not None:
            body = m.group('raw')
            if is_picture(body):
                new = 'R"%s(%s)%s"' % (m.group('delim'), translate(body), m.group('delim'))
        elif m.group('str') is not None and (
                len(m.group('str')) >= 3 and ' ' not in m.group('str')
                or src[:m.start()].rstrip().endswith('ParseCave(')):
            # A picture in an ordinary literal has three cells or more, or is
            # given to ParseCave itself; shorter literals ("d", ".", "rb") and
            # ones with blanks (": ") are key names, paths, modes, messages.
            t = translate_ordinary(m.group('str'))
            if t is not None:
                new = '"%s"' % t
        if new is None:
            continue
        line = src.count('\n', 0, m.start()) + 1
        print('%s:%d: %s\n    -> %s' % (path, line, m.group(0), new))
        out.append(src[pos:m.start()])
        out.append(new)
        pos = m.end()
        changes += 1
    out.append(src[pos:])
    return ''.join(out), changes


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = argv[1:]
    if not files:
        for d, _, names in os.walk(os.path.join(root, 'tests')):
            for n in sorted(names):
                if not n.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(d, n)
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                # Only sources that draw caves with the test pictures.
                if re.search(r'#include "(ascii_cave|engine_cases|ingame)\.h"', text):
                    files.append(path)
    total = 0
    for path in sorted(files):
        # The legend's own definition and its checks are not pictures.
        if os.path.basename(path) in ('ascii_cave.cpp', 'ascii_cave.h', 'cave_legend_test.cpp'):
            continue
        with open(path, encoding='utf-8') as f:
            src = f.read()
        new, n = translate_source(os.path.relpath(path, root), src)
        if n:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(new)
            total += n
    print('%d picture(s) rewritten' % total, file=sys.stderr)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
