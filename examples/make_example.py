#!/usr/bin/env python3
"""Writes examples/example.json, the example episode file of the editor.

The pictures are drawn here in code (four greys, 0 black to 3 white) and
encoded in the editor's picture format; `corvane-ep build` turns the JSON
into build/examples/example.ep. Run it again after changing this script;
with the path of corvane-ep the file is written exactly as `corvane-ep dump`
prints it (with each episode's data length), which the tests compare:

    python3 examples/make_example.py build/src/corvane-ep
"""
import json
import math
import os
import subprocess
import sys
import tempfile

# ---- pictures ---------------------------------------------------------------

BLACK, DARK, LIGHT, WHITE = 0, 1, 2, 3


class Canvas:
    """A picture being drawn: grey values and a shown/transparent mask."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.v = [[fill if fill is not None else 0] * w for _ in range(h)]
        self.m = [[1 if fill is not None else 0] * w for _ in range(h)]

    def set(self, x, y, value):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.v[y][x] = value
            self.m[y][x] = 1

    def rect(self, x0, y0, x1, y1, value):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, value)

    def ellipse(self, cx, cy, rx, ry, value):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.set(x, y, value)

    def line(self, x0, y0, x1, y1, value, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x - width // 2, y - width // 2, x - width // 2 + width, y - width // 2 + width, value)

    def outline(self, value):
        """Darkens every shown pixel next to a transparent one."""
        edge = []
        for y in range(self.h):
            for x in range(self.w):
                if not self.m[y][x]:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if not (0 <= nx < self.w and 0 <= ny < self.h) or not self.m[ny][nx]:
                        edge.append((x, y))
                        break
        for x, y in edge:
            self.v[y][x] = value


def encode(canvas, masked, transposed=False):
    """The picture bytes: header, pixel values row by row (2 bits each, least
    significant bit first), then the mask bits. Wall pictures are stored
    transposed: the stored picture's rows are the shown columns."""
    w, h = (canvas.h, canvas.w) if transposed else (canvas.w, canvas.h)

    def at(grid, x, y):
        return grid[x][y] if transposed else grid[y][x]

    bits = []
    for y in range(h):
        for x in range(w):
            value = at(canvas.v, x, y)
            bits += [value & 1, (value >> 1) & 1]
    if masked:
        for y in range(h):
            for x in range(w):
                bits.append(at(canvas.m, x, y))
    length = (w * h * (2 + masked) + 23) // 8
    assert length <= 3314, length
    data = [(w << 1) | 1, h | (128 if masked else 0)] + [0] * (length - 2)
    for k, bit in enumerate(bits):
        data[2 + k // 8] |= bit << (k % 8)
    return data


def noise(x, y, seed):
    n = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n >> 8) % 100


# Walls are 64 x 64 as shown.

def bricks(seed, moss=False):
    c = Canvas(64, 64, LIGHT)
    for y in range(64):
        row = y // 16
        for x in range(64):
            bx = (x + (8 if row % 2 else 0)) % 32
            if y % 16 in (0, 15) or bx in (0, 31):
                c.set(x, y, DARK if y % 16 == 15 or bx == 31 else WHITE)
            elif noise(x, y, seed) < 10:
                c.set(x, y, DARK)
            if moss and y > 34 and noise(x // 3, y // 3, seed + 7) < 18 + (y - 34):
                c.set(x, y, BLACK if noise(x, y, seed + 1) < 40 else DARK)
    return c


def planks():
    c = Canvas(64, 64, LIGHT)
    for y in range(64):
        for x in range(64):
            if x % 16 == 0:
                c.set(x, y, BLACK)
            elif x % 16 == 15:
                c.set(x, y, DARK)
            elif (x * 7 + int(4 * math.sin((y + 11 * (x // 16)) / 6.0))) % 9 == 0:
                c.set(x, y, DARK)
    for x in range(64):
        for y in (20, 44):
            if x % 16 in (4, 11):
                c.set(x, y, BLACK)
    return c


def iron_door():
    c = Canvas(64, 64, DARK)
    c.rect(4, 4, 60, 64, LIGHT)
    c.rect(6, 6, 58, 64, DARK)
    for y in (10, 32, 54):
        c.rect(6, y, 58, y + 3, LIGHT)
        for x in range(9, 58, 8):
            c.set(x, y + 1, WHITE)
    c.rect(46, 36, 52, 42, BLACK)
    c.set(48, 38, WHITE)
    return c


def portcullis():
    c = Canvas(64, 64, BLACK)
    for x in range(2, 64, 10):
        c.rect(x, 0, x + 3, 64, LIGHT)
        c.rect(x + 2, 0, x + 3, 64, DARK)
    for y in (8, 30, 52):
        c.rect(0, y, 64, y + 3, LIGHT)
        c.rect(0, y + 2, 64, y + 3, DARK)
    for x in range(3, 64, 10):
        c.rect(x, 58, x + 1, 64, WHITE)
    return c


def banner_wall():
    c = bricks(5)
    c.rect(20, 4, 44, 54, DARK)
    c.rect(22, 4, 42, 50, BLACK)
    for i in range(10):
        c.rect(22 + i, 50 + i // 2, 42 - i, 51 + i // 2, BLACK)
    c.ellipse(32, 24, 7, 7, WHITE)
    c.ellipse(32, 24, 4, 4, BLACK)
    c.rect(31, 31, 33, 42, WHITE)
    c.rect(18, 2, 46, 4, LIGHT)
    return c


def window_wall():
    c = bricks(9)
    c.rect(18, 10, 46, 50, BLACK)
    c.ellipse(32, 18, 14, 10, BLACK)
    for y in range(10, 50):
        for x in range(19, 45):
            if (x + y) % 5 == 0 and y > 16:
                c.set(x, y, DARK)
    c.rect(31, 8, 33, 50, LIGHT)
    c.rect(18, 28, 46, 30, LIGHT)
    c.rect(14, 50, 50, 54, WHITE)
    c.rect(14, 53, 50, 54, DARK)
    return c


def wooden_door():
    c = Canvas(64, 64, DARK)
    c.rect(6, 2, 58, 64, LIGHT)
    for x in range(6, 58, 13):
        c.rect(x, 2, x + 1, 64, DARK)
    for y in (12, 50):
        c.rect(6, y, 58, y + 4, BLACK)
        for x in range(9, 58, 12):
            c.set(x, y + 1, WHITE)
    c.ellipse(48, 33, 3, 3, BLACK)
    c.set(47, 32, WHITE)
    return c


def pillar(seed):
    c = Canvas(8, 64, LIGHT)
    c.rect(0, 0, 1, 64, WHITE)
    c.rect(7, 0, 8, 64, BLACK)
    c.rect(6, 0, 7, 64, DARK)
    for y in range(0, 64, 16):
        c.rect(0, y, 8, y + 2, WHITE)
        c.rect(0, y + 2, 8, y + 3, DARK)
    for y in range(64):
        for x in range(1, 6):
            if noise(x, y, seed) < 8:
                c.set(x, y, DARK)
    return c


# Object pictures, with a transparency mask.

def guard(frame):
    """Frames: 0 standing, 1 and 2 walking, 3 attacking, 4 fallen."""
    c = Canvas(40, 64)
    if frame == 4:
        c.ellipse(20, 56, 17, 6, DARK)
        c.ellipse(8, 54, 5, 5, LIGHT)
        c.rect(24, 50, 38, 53, LIGHT)
        c.outline(BLACK)
        return c
    stride = {0: 0, 1: 4, 2: -4, 3: 0}[frame]
    c.rect(14 + stride, 42, 19 + stride, 62, BLACK)   # legs
    c.rect(21 - stride, 42, 26 - stride, 62, BLACK)
    c.rect(12, 20, 28, 44, DARK)                      # tunic
    c.rect(12, 36, 28, 39, BLACK)                     # belt
    c.ellipse(20, 13, 6, 7, LIGHT)                    # head
    c.rect(13, 5, 27, 9, DARK)                        # helmet
    c.set(18, 13, BLACK)
    c.set(22, 13, BLACK)
    if frame == 3:
        c.rect(28, 22, 38, 26, LIGHT)                 # arm thrust forward
        c.line(30, 24, 39, 2, WHITE, 2)               # spear
    else:
        c.rect(28, 21, 32, 38, LIGHT)
        c.line(33, 2, 33, 62, WHITE, 2)
        c.line(31, 6, 35, 0, WHITE, 1)
    c.rect(8, 21, 12, 36, LIGHT)
    c.outline(BLACK)
    return c


def servant(frame):
    c = Canvas(32, 56)
    c.rect(9, 20, 23, 52, LIGHT)                      # robe
    for i in range(6):
        c.rect(9 - i // 2, 46 + i, 23 + i // 2, 47 + i, LIGHT)
    c.ellipse(16, 12, 6, 7, WHITE)
    c.rect(10, 4, 22, 8, DARK)
    c.set(14, 12, BLACK)
    c.set(18, 12, BLACK)
    c.rect(13, 16, 19, 17, DARK)
    arm = 24 if frame == 0 else 30
    c.line(23, 22, 28, arm, LIGHT, 3)
    c.ellipse(28, arm + 2, 4, 2, WHITE)               # a tray
    c.outline(BLACK)
    return c


def barrel():
    c = Canvas(32, 40)
    c.ellipse(16, 20, 14, 19, LIGHT)
    for y in (7, 19, 31):
        c.rect(2, y, 30, y + 2, BLACK)
    for x in (8, 16, 24):
        c.rect(x, 3, x + 1, 37, DARK)
    c.ellipse(16, 3, 10, 2, DARK)
    c.outline(BLACK)
    return c


def potion():
    c = Canvas(20, 28)
    c.ellipse(10, 19, 8, 8, LIGHT)
    c.rect(7, 3, 13, 12, LIGHT)
    c.rect(6, 0, 14, 3, DARK)
    c.ellipse(10, 21, 6, 5, DARK)
    c.set(7, 16, WHITE)
    c.set(7, 17, WHITE)
    c.outline(BLACK)
    return c


def crossbow():
    c = Canvas(40, 24)
    c.rect(2, 10, 38, 14, DARK)                       # stock
    c.line(30, 1, 36, 12, LIGHT, 2)                   # bow
    c.line(36, 12, 30, 23, LIGHT, 2)
    c.line(30, 1, 22, 12, WHITE, 1)                   # string
    c.line(22, 12, 30, 23, WHITE, 1)
    c.rect(10, 14, 14, 20, DARK)                      # grip
    c.outline(BLACK)
    return c


def bolt():
    c = Canvas(24, 8)
    c.rect(2, 3, 20, 5, LIGHT)
    for i in range(4):
        c.rect(20 + i, 1 + i // 2, 21 + i, 7 - i // 2, WHITE)
    c.rect(0, 1, 4, 3, DARK)
    c.rect(0, 5, 4, 7, DARK)
    c.outline(BLACK)
    return c


def bat(frame):
    c = Canvas(40, 24)
    c.ellipse(20, 12, 5, 6, DARK)
    c.set(18, 10, WHITE)
    c.set(22, 10, WHITE)
    lift = {0: -8, 1: 0, 2: 6}[frame]
    for side in (-1, 1):
        for i in range(15):
            y = 12 + int(lift * i / 14)
            c.rect(20 + side * (5 + i) - (1 if side < 0 else 0), y - 2, 20 + side * (5 + i) + (1 if side > 0 else 0), y + 2 - i // 6, BLACK)
    c.outline(BLACK)
    return c


def rat(frame):
    c = Canvas(36, 20)
    c.ellipse(18, 13, 11, 6, DARK)
    c.ellipse(30, 12, 5, 4, DARK)
    c.set(32, 11, WHITE)
    c.ellipse(27, 7, 2, 2, LIGHT)
    c.line(7, 13, 0, 9 + 4 * frame, LIGHT, 1)         # tail
    for x in (12, 22):
        c.rect(x + 2 * frame, 17, x + 2 + 2 * frame, 20, BLACK)
    c.outline(BLACK)
    return c


# ---- episode content --------------------------------------------------------

def wall_entry(shown, corner=None):
    return {"image": encode(shown, 0, transposed=True),
            "corner": encode(corner, 0, transposed=True) if corner else None}


def picture_entry(canvas, horiz, vert, shift_x=0, shift_y=0):
    return {"horizSize": horiz, "vertSize": vert, "horizShift": shift_x,
            "vertShift": shift_y, "picture": encode(canvas, 1)}


def obj(type_code, params, frames_by_animation, pictures):
    frames = [0] * 42
    for animation, entries in frames_by_animation.items():
        for f, entry in enumerate(entries):
            frames[animation * 6 + f] = entry
    assert max(frames) == len(pictures)
    return {"params": [type_code] + params + [0] * (11 - len(params)),
            "frames": frames, "pictures": pictures}


WAIT, WALK, WALK_LEFT, WALK_RIGHT, WALK_BACK, ATTACK, DIE = range(7)

# Wall numbers of the castle episode.
STONE, PLANKS, MOSS, IRON, GATE, BANNER, WINDOW, WOOD = range(8)

# A door's edge value: the door flag, its kind and the wall whose pictures it shows.
MIDDLE, LEFT, RIGHT, VANISH = 0x00, 0x10, 0x20, 0x30


def door(kind, wall):
    return 0x40 | kind | wall


class Map:
    def __init__(self, name, width, height, ceiling, floor, dy=0):
        """`dy` moves everything drawn down by that many rows."""
        self.name, self.width, self.height = name, width, height
        self.ceiling, self.floor = ceiling, floor
        self.dy = dy
        self.edges = {}
        self.placed = []

    def left(self, x, y, value):
        self.edges[(x, y + self.dy, "left")] = value

    def top(self, x, y, value):
        self.edges[(x, y + self.dy, "top")] = value

    def hline(self, x0, x1, y, value):
        for x in range(x0, x1):
            self.top(x, y, value)

    def vline(self, x, y0, y1, value):
        for y in range(y0, y1):
            self.left(x, y, value)

    def room(self, x0, y0, x1, y1, value):
        """Walls around the cells x0..x1-1, y0..y1-1."""
        self.hline(x0, x1, y0, value)
        self.hline(x0, x1, y1, value)
        self.vline(x0, y0, y1, value)
        self.vline(x1, y0, y1, value)

    def hero(self, x, y, degrees):
        self.placed.insert(0, [x, y + self.dy, degrees // 2])

    def put(self, x, y, number):
        self.placed.append([x, y + self.dy, number])

    def json(self):
        edges = sorted(self.edges.items(), key=lambda e: (e[0][1], e[0][0], e[0][2] != "left"))
        for (x, y, _), _ in edges:
            assert x < self.width and y < self.height, (self.name, x, y)
        return {"name": self.name, "kind": "action", "width": self.width, "height": self.height,
                "edges": [[x, y, side, value] for (x, y, side), value in edges],
                "placed": self.placed, "ceiling": self.ceiling, "floor": self.floor}


def wrap(text, width=14):
    """Breaks every paragraph as the editor's "Wrap" does."""
    lines = []
    for piece in text.split("\n"):
        b = ""
        emitted = False
        for ch in piece:
            b += ch
            if len(b) < width:
                continue
            k = b.rfind(" ", 1, width)
            if k >= 1:
                lines.append(b[:k])
                b = b[k + 1:]
            else:
                lines.append(b)
                b = ""
            emitted = True
        if b or not emitted:
            lines.append(b)
    return "\n".join(lines)


def story(name, text):
    return {"name": name, "kind": "story", "text": wrap(text)}


# Objects of the castle episode, by number.
GUARD, SERVANT, BARREL, POTION, CROSSBOW, BOLT, BAT = range(7)


def castle_objects():
    guard_pictures = [picture_entry(guard(f), 64, 100, 0, -6) for f in range(5)]
    return [
        # Enemy: length, speed, angle-speed, width, range, health, accuracy,
        # damage, power-up (the object it leaves behind), probability.
        obj(0, [40, 6, 8, 24, 320, 30, 70, 8, POTION, 50],
            {WAIT: [1], WALK: [2, 1, 3, 1], WALK_LEFT: [2, 3], WALK_RIGHT: [3, 2],
             WALK_BACK: [2, 3], ATTACK: [1, 4, 4, 1], DIE: [4, 5]}, guard_pictures),
        # Friend: length, speed, angle-speed, then waypoints.
        obj(1, [32, 3, 6, 101, 102, 103, 0, 0, 0, 0, 0],
            {WAIT: [1], WALK: [1, 2], WALK_LEFT: [1, 2], WALK_RIGHT: [2, 1], WALK_BACK: [1, 2]},
            [picture_entry(servant(f), 48, 88) for f in range(2)]),
        # Furniture: length.
        obj(2, [28], {WAIT: [1]}, [picture_entry(barrel(), 56, 72, 0, 8)]),
        # Powerup: length, type, total number, number per tick.
        obj(3, [12, 1, 25, 5], {WAIT: [1]}, [picture_entry(potion(), 32, 48, 0, 20)]),
        # Weapon: range, spread, ammo, max. ammo, damage (<= 0: the projectile
        # object it fires), delay.
        obj(4, [640, 4, 10, 40, -BOLT, 12], {WAIT: [1]}, [picture_entry(crossbow(), 64, 40, 0, 24)]),
        # Projectile: length, speed, range, damage, timer.
        obj(5, [8, 24, 640, 20, 40], {WAIT: [1], WALK: [1]}, [picture_entry(bolt(), 40, 16)]),
        obj(0, [20, 10, 16, 20, 48, 8, 50, 3, -1, 0],
            {WAIT: [1, 2, 3, 2], WALK: [1, 2, 3, 2], ATTACK: [3, 1], DIE: [3]},
            [picture_entry(bat(f), 64, 40, 0, -30) for f in range(3)]),
    ]


def gatehouse():
    # One row above the castle wall holds the closed gateway in front of the gate.
    m = Map("Gatehouse", 17, 14, 1, 2, dy=1)
    m.room(0, 0, 16, 12, STONE)
    m.hline(1, 5, 0, WINDOW)                   # the view out over the moat
    m.top(2, 0, BANNER)
    # The gate passage in the middle, closed by a portcullis that vanishes.
    m.vline(6, 0, 5, STONE)
    m.vline(10, 0, 5, STONE)
    m.room(8, -1, 9, 0, STONE)                  # the gateway: a door on the map's border would lead off the map
    m.top(8, 0, door(VANISH, GATE))
    m.hline(6, 8, 5, STONE)
    m.hline(9, 10, 5, STONE)
    m.top(8, 5, door(MIDDLE, WOOD))
    # Guard room on the left, a sliding iron door.
    m.hline(0, 6, 6, MOSS)
    m.top(3, 6, door(LEFT, IRON))
    # Store room on the right, a door sliding the other way.
    m.hline(10, 16, 7, PLANKS)
    m.vline(10, 7, 12, PLANKS)
    m.top(13, 7, door(RIGHT, WOOD))
    m.vline(6, 8, 12, MOSS)
    m.left(6, 10, door(MIDDLE, IRON))
    m.hero(8, 10, 270)
    m.put(2, 2, GUARD)
    m.put(4, 3, GUARD)
    m.put(12, 2, SERVANT)
    m.put(1, 4, BARREL)
    m.put(15, 11, BARREL)
    m.put(14, 8, BARREL)
    m.put(11, 11, POTION)
    m.put(3, 10, CROSSBOW)
    m.put(8, 2, 255)                            # the exit marker beyond the gate
    return m


def great_hall():
    m = Map("Great hall", 21, 18, 0, 1)
    m.room(0, 0, 20, 16, STONE)
    for x in range(2, 20, 4):
        m.top(x, 0, BANNER)
    for y in (3, 8, 13):
        m.left(0, y, WINDOW)
        m.left(20, y, WINDOW)
    # Pillars down the hall: single cells walled on every side.
    for x in (5, 14):
        for y in (4, 8, 12):
            m.room(x, y, x + 1, y + 1, MOSS)
    # The lord's chamber at the top, behind a middle door.
    m.hline(7, 13, 3, PLANKS)
    m.vline(7, 0, 3, PLANKS)
    m.vline(13, 0, 3, PLANKS)
    m.top(10, 3, door(MIDDLE, WOOD))
    # The way down to the cellars, behind a vanishing gate, in a closed stairwell.
    m.room(10, 16, 11, 17, STONE)
    m.top(10, 16, door(VANISH, GATE))
    m.hero(10, 14, 90)
    for x, y in ((3, 2), (17, 2), (9, 9), (11, 9)):
        m.put(x, y, GUARD)
    m.put(6, 6, BAT)
    m.put(13, 10, BAT)
    m.put(10, 1, SERVANT)
    m.put(8, 1, BARREL)
    m.put(12, 1, BARREL)
    m.put(1, 15, POTION)
    m.put(19, 15, POTION)
    m.put(10, 15, 254)
    return m


def cellars():
    m = Map("Wine cellar", 15, 11, 0, 0)
    m.room(0, 0, 14, 10, MOSS)
    m.vline(5, 0, 7, PLANKS)
    m.vline(9, 3, 10, PLANKS)
    m.left(5, 4, door(LEFT, WOOD))
    m.left(9, 6, door(RIGHT, IRON))
    m.hero(2, 8, 0)
    for x, y in ((7, 2), (11, 8), (12, 2)):
        m.put(x, y, 0)                          # rats
    for x, y in ((1, 1), (2, 1), (3, 1), (6, 9), (13, 9)):
        m.put(x, y, 1)                          # barrels
    m.put(12, 5, 2)                             # a potion
    return m


def episodes():
    castle_walls = [
        wall_entry(bricks(1), pillar(3)),
        wall_entry(planks()),
        wall_entry(bricks(2, moss=True), pillar(4)),
        wall_entry(iron_door()),
        wall_entry(portcullis()),
        wall_entry(banner_wall()),
        wall_entry(window_wall()),
        wall_entry(wooden_door()),
    ]
    castle = {
        "name": "Castle Corvane", "length": 0, "damaged": None,
        "levels": [
            story("The summons",
                  "A letter with a black seal calls you to Castle Corvane. "
                  "The lord has not been seen for a month, and the guards no longer open the gate.\n\n"
                  "Find a way in."),
            gatehouse().json(),
            great_hall().json(),
            story("Below the hall",
                  "Behind the gate a stair winds down into the dark. "
                  "Something squeaks in the cellars."),
        ],
        "walls": castle_walls,
        "objects": castle_objects(),
    }
    cellar_walls = [castle_walls[MOSS], castle_walls[PLANKS], castle_walls[IRON], castle_walls[WOOD]]
    # The cellar map refers to the castle's wall numbers; renumber to its own library.
    remap = {MOSS: 0, PLANKS: 1, IRON: 2, WOOD: 3}
    level = cellars().json()
    for edge in level["edges"]:
        value = edge[3]
        edge[3] = (value & 0x70) | remap[value & 0x0F] if value & 0x40 else remap[value]
    cellar = {
        "name": "The cellars", "length": 0, "damaged": None,
        "levels": [level, story("Daylight", "You climb out into the morning. The castle is quiet again.")],
        "walls": cellar_walls,
        "objects": [
            obj(0, [16, 8, 12, 16, 24, 4, 60, 2, 2, 30],
                {WAIT: [1], WALK: [1, 2], WALK_LEFT: [1, 2], WALK_RIGHT: [2, 1], WALK_BACK: [1, 2],
                 ATTACK: [2, 1], DIE: [2]},
                [picture_entry(rat(f), 48, 28, 0, 30) for f in range(2)]),
            obj(2, [28], {WAIT: [1]}, [picture_entry(barrel(), 56, 72, 0, 8)]),
            obj(3, [12, 1, 25, 5], {WAIT: [1]}, [picture_entry(potion(), 32, 48, 0, 20)]),
        ],
    }
    return [castle, cellar]


def to_json(value, indent=0):
    """Objects one member a line; a list of numbers on one line, a list of
    lists one inner list a line."""
    pad = "  " * indent
    if isinstance(value, dict):
        members = [f'{pad}  {json.dumps(k)}: {to_json(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(members) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value)
        items = [pad + "  " + to_json(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "example.json")
    document = {"episodes": episodes()}
    text = to_json(document)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text + "\n")
    if len(sys.argv) > 1:
        with tempfile.TemporaryDirectory() as work:
            built = os.path.join(work, "example.ep")
            subprocess.run([sys.argv[1], "build", path, "-o", built], check=True)
            dump = subprocess.run([sys.argv[1], "dump", built], check=True, capture_output=True, text=True).stdout
        with open(path, "w", encoding="utf-8") as out:
            out.write(dump)
    print("wrote", path)


if __name__ == "__main__":
    main()
