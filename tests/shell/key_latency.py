#!/usr/bin/env python3
"""The time from a key press reaching the X server to the first changed pixel
in a window, in milliseconds, over a number of presses.

usage: key_latency.py WINDOW X Y PRESSES
The key (the letter a) goes in through the XTEST extension; the pixel at
(X, Y) of the window is read back until it changes. Between presses a pause
of a random length, so the presses fall anywhere in the program's frame.
Prints one line: "latency ms: median=M p90=P worst=W n=N" and every figure.
"""
import ctypes
import random
import sys
import time

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class XImage(ctypes.Structure):  # the leading fields of libX11's XImage
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint32))]


def main():
    win, px, py, presses = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    d = x11.XOpenDisplay(None)
    if not d:
        sys.exit("cannot open the display")
    keycode = x11.XKeysymToKeycode(d, x11.XStringToKeysym(b"a"))
    x11.XSetInputFocus(d, win, 1, 0)  # RevertToPointerRoot, CurrentTime
    x11.XSync(d, 0)

    def pixel():
        img = x11.XGetImage(d, win, px, py, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            sys.exit("cannot read the window's pixels")
        v = ctypes.cast(img, ctypes.POINTER(XImage)).contents.data[0] & 0xFFFFFF
        x11.XFree(ctypes.cast(img, ctypes.POINTER(XImage)).contents.data)
        x11.XFree(img)
        return v

    random.seed(20)
    figures = []
    for _ in range(presses):
        time.sleep(0.15 + random.random() * 0.1)
        before = pixel()
        t0 = time.perf_counter()
        xtst.XTestFakeKeyEvent(d, keycode, 1, 0)
        x11.XSync(d, 0)
        while pixel() == before:
            if time.perf_counter() - t0 > 2:
                sys.exit("the window did not change within 2 s of a key press")
        figures.append((time.perf_counter() - t0) * 1000)
        xtst.XTestFakeKeyEvent(d, keycode, 0, 0)
        x11.XSync(d, 0)
    s = sorted(figures)
    print("latency ms: median=%.1f p90=%.1f worst=%.1f n=%d" %
          (s[len(s) // 2], s[len(s) * 9 // 10], s[-1], len(s)))
    print("  " + " ".join("%.1f" % f for f in figures))


main()
