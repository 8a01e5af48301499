#!/usr/bin/env python3
"""Draws Tarvex's parametric art as SVG (standard library only).

Usage: gen_art.py --manifest art/manifest.tsv --catalogue catalogue.tsv \
                  --name runner_0.png --out runner_0.svg

One image per call: the build runs it once for every manifest row whose
source is "gen" and for every catalogue icon, then rasterises the SVG with
rsvg-convert at the manifest's size. Everything here is deterministic (no
clock, no unseeded randomness), so the SVG text, and so the PNG, is the same
on every build.

Why these pictures are generated rather than hand-drawn: their geometry comes
from the run's layout -- lane baselines, the road's near
edge, the holes' gaps, the window grid -- or they are families (six running
poses, four wing beats, twelve coin frames, twenty-six app icons, a dozen
buttons in one style) that must stay consistent with each other.
"""

import argparse
import fnmatch
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import (Lcg, circle, doc, ellipse, group, linear, n, path, poly,  # noqa: E402
                 polyline, pts, rect, rounded_rect_path, star_points)

# --------------------------------------------------------------------------
# Palette: one flat dusk palette for everything.
INK = '#2b2140'          # outlines
INK_SOFT = '#4a3b66'
CREAM = '#fff6e3'
CREAM_LIP = '#e6c99a'
YELLOW = '#ffc84a'
YELLOW_LIP = '#e0862c'
ORANGE = '#ff6633'       # the menu header's colour (255, 102, 51)
TEAL = '#19c2c2'
TEAL_DARK = '#0e8f94'
WHITE = '#ffffff'
GREY_LIP = '#cfcfd8'
RED = '#e8384f'
RED_DARK = '#b32a40'
NAVY = '#2f3a78'
NAVY_DARK = '#222a55'
SKIN = '#ffcf9e'
SKIN_DARK = '#e8a878'
GOLD = '#ffd23c'

FACADE = '#b07a90'      # light enough for the start items' black labels
FACADE_LOW = '#a06c82'
CORNICE = '#b87a88'
CORNICE_TOP = '#dba0a8'
ROAD = '#8c86a2'        # the flick hints' black text reads on it
ROAD_FAR = '#968fae'
ROAD_LINE = '#d5cbe0'
CURB = '#8a8298'
PARAPET = '#6c6480'
WINDOW_GLASS = '#ffd36b'
WINDOW_GLASS_HI = '#fff0b8'
WINDOW_FRAME = '#6e4a64'
SIDEWALL_TOP = '#5e3d58'
SIDEWALL_LOW = '#170f22'
VOID = '#0e0917'

# --------------------------------------------------------------------------
# Run geometry, in the layer's design units (origin bottom-left, y up), as
# The run lays the scene out in design units. Images placed by these numbers are drawn from
# them, so the picture and the rules agree.
GROUND_Y = 200.0          # top of the black control band; building.png stands here
ROAD_NEAR_Y = 310.0       # near edge of the road: where noholeroad.png starts (groundY + 110)
SKY_Y = 520.0             # where skies and skyline strips start (groundY + 320)
LANE_BASE_Y = 380.0       # lane 0 baseline
LANE_STEP = 56.0          # baseline step between lanes; x shifts by half of it
WINDOW_Y = 230.0          # windows' bottom (groundY + 30)
WINDOW_GAP = 130.0
WINDOW_W, WINDOW_H = 50, 56
SLANT = 0.5               # x shift per unit of height on the road (28 per 56)
ROAD_DEPTH = SKY_Y - ROAD_NEAR_Y   # 210: the road's depth as seen on screen

# Holes: the runner falls when its right foot is between
# hole.x + 90 + 28 L and hole.x + w - 70 + 28 L. The gap in the road is drawn
# between two slanted edges through (85, lane 0) and (w - 70, lane 0), so the
# picture's gap and the falling window agree within a few units. Seen from
# the front-left, the gap shows the left building's side wall.
HOLE_NEAR_LEFT = 50.0     # gap's left edge at the road's near edge (x = 85 at lane 0)


def hole_right(w):
    return w - 105.0      # gap's right edge at the road's near edge (x = w - 70 at lane 0)


def sy(y_layer, top=SKY_Y):
    """Layer y (up) to SVG y (down) for an image whose top edge is at `top`."""
    return top - y_layer


# --------------------------------------------------------------------------
# Widgets

def button(w, h, face, lip, r=24, lip_h=10, o=4, ink=INK, shine=True):
    """A flat rounded button with an outline and a darker lip at the bottom.
    Every row between the corners is identical and every column between the
    corners is identical, so nine-slicing stretches it cleanly."""
    body = path(rounded_rect_path(0, 0, w, h, r), ink)
    body += path(rounded_rect_path(o, o, w - 2 * o, h - 2 * o, r - o), lip)
    body += path(rounded_rect_path(o, o, w - 2 * o, h - 2 * o - lip_h, r - o), face)
    if shine:
        body += path(rounded_rect_path(o + 12, o + 5, w - 2 * o - 24, 7, 3.5),
                     WHITE, opacity=0.5)
    return body


def coin_face(cx, cy, r, kind='gold', sx=1.0, outline=3.0):
    """A coin seen face on (sx = 1) or turned (sx < 1: its edge shows)."""
    face, rim, shine, mark = {
        'bronz': ('#e8955a', '#a8552a', '#ffc595', '#b8642f'),
        'silver': ('#e9eef5', '#8f9ab0', '#ffffff', '#a4aec2'),
        'gold': ('#ffd23c', '#d08a00', '#fff3a8', '#e0a000'),
    }[kind]
    out = ''
    rx = max(r * abs(sx), 2.2)
    edge = (1.0 - abs(sx)) * 5.0
    side = 1 if sx >= 0 else -1
    if edge > 0.3:
        # the rim seen from the side, behind the face
        out += ellipse(cx + side * edge, cy, rx + outline, r + outline, INK)
        out += ellipse(cx + side * edge, cy, rx, r, rim)
    out += ellipse(cx, cy, rx + outline, r + outline, INK)
    out += ellipse(cx, cy, rx, r, face)
    if abs(sx) > 0.3:
        out += ellipse(cx, cy, rx * 0.72, r * 0.72, 'none', stroke=mark,
                       stroke_width=max(1.5, 2.6 * abs(sx)))
        # a star stamped in the middle, squeezed with the turn
        st = [(cx + (x - cx) * abs(sx), y) for x, y in
              star_points(cx, cy, r * 0.42, r * 0.18)]
        out += poly(st, mark)
        out += ellipse(cx - rx * 0.38, cy - r * 0.42, rx * 0.22, r * 0.14, shine,
                       opacity=0.9)
    else:
        out += rect(cx - rx * 0.3, cy - r * 0.8, rx * 0.6, r * 1.6, shine, opacity=0.6)
    return out


def heart_path(cx, cy, s):
    """A heart centred on (cx, cy), s = half width."""
    return ('M%s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s C%s,%s %s,%s %s,%s '
            'C%s,%s %s,%s %s,%s Z' % tuple(n(v) for v in (
                cx, cy + s * 0.95,
                cx - s * 0.2, cy + s * 0.75, cx - s, cy + s * 0.2, cx - s, cy - s * 0.3,
                cx - s, cy - s * 0.85, cx - s * 0.25, cy - s * 1.0, cx, cy - s * 0.5,
                cx + s * 0.25, cy - s * 1.0, cx + s, cy - s * 0.85, cx + s, cy - s * 0.3,
                cx + s, cy + s * 0.2, cx + s * 0.2, cy + s * 0.75, cx, cy + s * 0.95)))


# --------------------------------------------------------------------------
# Lettering for the boot image and the game icon: block capitals drawn as
# strokes, so no font is needed at build time.
LETTERS = {
    # each letter: width, list of polylines in a 0..100 high box
    'T': (76, [[(0, 10), (76, 10)], [(38, 10), (38, 100)]]),
    'A': (84, [[(0, 100), (42, 4), (84, 100)], [(18, 66), (66, 66)]]),
    'R': (74, [[(10, 100), (10, 10), (44, 10)], 'arc', [(44, 56), (10, 56)],
               [(40, 56), (72, 100)]]),
    'V': (84, [[(0, 4), (42, 100), (84, 4)]]),
    'E': (66, [[(64, 10), (10, 10), (10, 100), (64, 100)], [(10, 55), (56, 55)]]),
    'X': (80, [[(2, 6), (78, 98)], [(78, 6), (2, 98)]]),
}


def wordmark(text, x, y, scale, fill, ink, width=22.0, ink_extra=12.0, spacing=14):
    """Block letters with an outline; (x, y) is the top-left of the word."""
    strokes = []
    cx = 0.0
    for ch in text:
        w, parts = LETTERS[ch]
        for p in parts:
            if p == 'arc':
                strokes.append(('arc', cx))
            else:
                strokes.append(('line', [(cx + px, py) for px, py in p]))
        cx += w + spacing + width * 0.6
    total = cx - spacing - width * 0.6

    def draw(colour, sw):
        out = ''
        for kind, data in strokes:
            if kind == 'line':
                out += polyline([(x + px * scale, y + py * scale) for px, py in data],
                                colour, sw * scale, stroke_linecap='square',
                                stroke_linejoin='miter')
            else:
                ox = data
                d = 'M%s,%s A%s,%s 0 0 1 %s,%s' % (
                    n(x + (ox + 44) * scale), n(y + 10 * scale), n(23 * scale),
                    n(23 * scale), n(x + (ox + 44) * scale), n(y + 56 * scale))
                out += path(d, 'none', stroke=colour, stroke_width=sw * scale)
        return out
    return draw(ink, width + ink_extra) + draw(fill, width), total * scale


# --------------------------------------------------------------------------
# The runner: a stick skeleton with thick round limbs, posed per frame.

RUNNER_W, RUNNER_H = 96, 116
THIGH, SHIN, FOOT = 23.5, 23.5, 12.0
UPPER_ARM, FOREARM = 17.0, 16.0
TORSO = 31.0
HEAD_R = 12.0
LEG_W, ARM_W, BODY_W = 12.0, 9.5, 21.0
OUT = 5.0                                  # outline added around every part
LEAN = math.radians(14)

# Leg phases of a six-frame run cycle: (thigh angle forward from straight
# down, knee bend), degrees. The far leg runs three frames behind the near one.
# Contact, down, push-off, kick-back, passing, knee-up.
LEG_CYCLE = [(26, 12), (6, 34), (-26, 6), (-18, 96), (22, 122), (50, 88)]
BOB = [0.0, -1.5, 2.0, 0.0, -1.5, 2.0]     # hip height offsets: push-off frames float


def _leg(hip, thigh_deg, bend_deg):
    t = math.radians(thigh_deg)
    knee = (hip[0] + THIGH * math.sin(t), hip[1] - THIGH * math.cos(t))
    s = math.radians(thigh_deg - bend_deg)
    ankle = (knee[0] + SHIN * math.sin(s), knee[1] - SHIN * math.cos(s))
    # the foot points forward, square to the shin, toes slightly up on contact
    toe = (ankle[0] + FOOT * math.cos(s), ankle[1] + FOOT * math.sin(s))
    return knee, ankle, toe


def _arm(shoulder, upper_deg, elbow_deg):
    u = math.radians(upper_deg)
    elbow = (shoulder[0] + UPPER_ARM * math.sin(u), shoulder[1] - UPPER_ARM * math.cos(u))
    f = math.radians(upper_deg + elbow_deg)
    hand = (elbow[0] + FOREARM * math.sin(f), elbow[1] - FOREARM * math.cos(f))
    return elbow, hand


def runner_pose(frame):
    """Joint positions (x right, y up, ground y = 0) for frame 0..5."""
    near = LEG_CYCLE[frame % 6]
    far = LEG_CYCLE[(frame + 3) % 6]
    hip0 = (0.0, 50.0)
    legs = [_leg(hip0, *near), _leg(hip0, *far)]
    low = min(min(a[1], t[1]) for _, a, t in legs) - 4.0   # shoe sole below the ankle
    hip = (0.0, hip0[1] - low + BOB[frame % 6])
    legs = [_leg(hip, *near), _leg(hip, *far)]
    neck = (hip[0] + TORSO * math.sin(LEAN), hip[1] + TORSO * math.cos(LEAN))
    head = (neck[0] + (HEAD_R + 2) * math.sin(LEAN) + 2, neck[1] + (HEAD_R + 2) * math.cos(LEAN))
    shoulder = (hip[0] + (TORSO - 4) * math.sin(LEAN), hip[1] + (TORSO - 4) * math.cos(LEAN))
    # arms swing against the legs on the same side
    def swing(thigh):
        upper = -thigh * 1.1 + 4
        return _arm(shoulder, upper, 78 + 0.5 * upper)
    arms = [swing(near[0]), swing(far[0])]
    return dict(hip=hip, legs=legs, arms=arms, neck=neck, head=head, shoulder=shoulder)


def _runner_extent():
    """Horizontal offset that puts the farthest-forward point of any frame at
    the frame's right edge (the runner's anchor is its right foot). Fails
    loudly if a pose does not fit the frame."""
    left, right, top = 1e9, -1e9, -1e9
    for f in range(6):
        p = runner_pose(f)
        xs, ys = [], []
        for knee, ankle, toe in p['legs']:
            for q in (knee, ankle, toe):
                xs.append((q[0] - LEG_W / 2 - OUT / 2, q[0] + LEG_W / 2 + OUT / 2))
        for elbow, hand in p['arms']:
            for q in (elbow, hand):
                xs.append((q[0] - ARM_W / 2 - OUT / 2, q[0] + ARM_W / 2 + OUT / 2))
        hx, hy = p['head']
        xs.append((hx - HEAD_R - OUT / 2, hx + HEAD_R + OUT / 2))
        ys.append(hy + HEAD_R + OUT / 2)
        left = min(left, min(a for a, _ in xs))
        right = max(right, max(b for _, b in xs))
        top = max(top, max(ys))
    dx = RUNNER_W - 0.5 - right
    if left + dx < 0 or top > RUNNER_H:
        raise SystemExit('runner poses do not fit %dx%d: left %.1f top %.1f'
                         % (RUNNER_W, RUNNER_H, left + dx, top))
    return dx


def draw_runner_body(p, dx, frame, dead=False):
    H = RUNNER_H

    def P(pt):
        return (pt[0] + dx, H - pt[1])

    def limb(points, colour, width):
        q = [P(t) for t in points]
        return polyline(q, INK, width + OUT) + polyline(q, colour, width)

    out = ''
    (nk, na, nt), (fk, fa, ft) = p['legs']
    (ne, nh), (fe, fh) = p['arms']
    hip, sh, neck, head = p['hip'], p['shoulder'], p['neck'], p['head']
    # scarf tails flutter behind the neck
    flap = [(-20, 6), (-24, 0), (-21, -4), (-20, 6), (-24, 0), (-21, -4)][frame % 6] \
        if not dead else (-10, 20)
    tail = [neck, (neck[0] - 10, neck[1] + 1), (neck[0] + flap[0], neck[1] + flap[1])]
    out += polyline([P(t) for t in tail], INK, 6 + OUT) + polyline([P(t) for t in tail], YELLOW, 6)
    # far side first
    out += limb([sh, fe, fh], RED_DARK, ARM_W)
    out += limb([hip, fk, fa], NAVY_DARK, LEG_W)
    out += limb([fa, ft], '#d2d2de', 8)
    # body
    out += limb([hip, neck], RED, BODY_W)
    out += polyline([P((hip[0] - 3, hip[1] + 2)), P((hip[0] + 3, hip[1] + 1))], NAVY, 12)
    # head
    hx, hy = P(head)
    out += circle(hx, hy, HEAD_R + OUT / 2, INK)
    out += circle(hx, hy, HEAD_R, SKIN)
    # hair: a cap over the back and top of the head
    out += path('M%s,%s A%s,%s 0 0 1 %s,%s L%s,%s Z' % (
        n(hx - HEAD_R), n(hy + 2), n(HEAD_R), n(HEAD_R), n(hx + HEAD_R * 0.8),
        n(hy - HEAD_R * 0.6), n(hx - 2), n(hy - 2)), INK)
    out += rect(hx - HEAD_R + 1, hy - 5.5, 2 * HEAD_R - 3, 4, YELLOW, rx=2)
    if dead:
        for ex in (hx + 3, hx + 8.5):
            out += polyline([(ex - 2.2, hy - 0.5), (ex + 2.2, hy + 3.9)], INK, 1.8)
            out += polyline([(ex + 2.2, hy - 0.5), (ex - 2.2, hy + 3.9)], INK, 1.8)
        out += circle(hx + 6, hy + 7.5, 2.2, INK)
    else:
        out += circle(hx + 6.5, hy + 1.5, 1.9, INK)
        out += path('M%s,%s q3,2 6,0' % (n(hx + 2.5), n(hy + 6.5)), 'none', stroke=INK,
                    stroke_width=1.6, stroke_linecap='round')
    # near side on top
    out += limb([hip, nk, na], NAVY, LEG_W)
    out += limb([na, nt], WHITE, 8)
    out += limb([sh, ne, nh], RED, ARM_W)
    out += circle(*P(nh), 4.2, SKIN, stroke=INK, stroke_width=2)
    return out


def gen_runner(frame):
    p = runner_pose(frame)
    return doc(RUNNER_W, RUNNER_H, draw_runner_body(p, _runner_extent(), frame))


def gen_runner_dead():
    # tumbling backwards: arms flung up, knees bent, body tilted back
    hip = (0.0, 44.0)
    lean = math.radians(-28)
    legs = [_leg(hip, 70, 100), _leg(hip, 40, 110)]
    neck = (hip[0] + TORSO * math.sin(lean), hip[1] + TORSO * math.cos(lean))
    head = (neck[0] + (HEAD_R + 2) * math.sin(lean), neck[1] + (HEAD_R + 2) * math.cos(lean))
    shoulder = (hip[0] + (TORSO - 4) * math.sin(lean), hip[1] + (TORSO - 4) * math.cos(lean))
    arms = [_arm(shoulder, 150, 30), _arm(shoulder, 200, -30)]
    p = dict(hip=hip, legs=legs, arms=arms, neck=neck, head=head, shoulder=shoulder)
    body = draw_runner_body(p, 44.0, 0, dead=True)
    # dizzy stars
    for cx, cy in ((14, 14), (70, 22)):
        body += poly(star_points(cx, cy, 7, 3), YELLOW, stroke=INK, stroke_width=1.5)
    return doc(RUNNER_W, RUNNER_H, body)


# --------------------------------------------------------------------------
# Wings: drawn on the runner's back. The frame's bottom-right corner sits
# 34 units behind and 18 above the runner's right foot, so the
# wing's root at (103, 84) in the frame (SVG coordinates, y down) lies on the
# runner's back, 84 units above its feet.

WING_W, WING_H = 110, 150
WING_ROOT = (103.0, 84.0)
WING_ANGLES = [30.0, 2.0, -28.0, 0.0]     # degrees of lift: up, middle, down, middle


def _wing_path(s):
    """An open wing pointing back (to -x) from its root at (0, 0): a smooth
    leading edge over the top and four rounded feathers along the bottom."""
    tips = [(-88, -34), (-74, -10), (-56, 2), (-36, 9)]
    d = 'M0,6 C-6,-22 -40,-44 %s,%s' % (n(tips[0][0] * s), n(tips[0][1] * s))
    prev = tips[0]
    for t in tips[1:] + [(-10, 12)]:
        # a feather: bulge out below the chord from the previous tip
        mx, my = (prev[0] + t[0]) / 2.0, (prev[1] + t[1]) / 2.0
        d += ' Q%s,%s %s,%s' % (n((mx - 6) * s), n((my + 14) * s), n(t[0] * s), n(t[1] * s))
        prev = t
    return d + ' Z'


def gen_wing(which, frame):
    angle = WING_ANGLES[frame]
    if which == 'back':
        angle += 8.0          # the far wing lags a little behind
        face, line, scale = '#c9d6ea', '#9fb0cc', 0.86
    else:
        face, line, scale = WHITE, '#b8c8e0', 1.0
    rx, ry = WING_ROOT
    # SVG turns clockwise for positive angles (y points down), which lifts
    # the tip of a wing that points to the left.
    tr = 'translate(%s,%s) rotate(%s)' % (n(rx), n(ry), n(angle))
    d = _wing_path(scale)
    body = path(d, face, stroke=INK, stroke_width=4, stroke_linejoin='round')
    for a, b in (((-14, 2), (-60, -2)), ((-20, -6), (-70, -20))):
        body += polyline([(a[0] * scale, a[1] * scale), (b[0] * scale, b[1] * scale)], line, 2.5)
    return doc(WING_W, WING_H, group(body, transform=tr))


# --------------------------------------------------------------------------
# Coins: four frames of a turning coin, face on, turned, edge on, turned back.
COIN_SIZE = 52
COIN_TURN = [1.0, 0.55, 0.12, -0.55]


def gen_coin(kind, frame):
    c = COIN_SIZE / 2.0
    return doc(COIN_SIZE, COIN_SIZE, coin_face(c, c, 21.5, kind, COIN_TURN[frame]))


def gen_coin_icon(size):
    c = size / 2.0
    return doc(size, size, coin_face(c, c, c - 3.2, 'gold', 1.0, outline=2.4 if size < 40 else 3))


# --------------------------------------------------------------------------
# Bullets: a small missile flying left, its flame flickering in two frames.

def gen_bullet(frame):
    w, h = 100, 32
    body = ''
    flame = [(84, 9), (100, 16), (84, 23)] if frame == 0 else [(84, 11), (96, 16), (84, 21)]
    inner = [(84, 12), (93, 16), (84, 20)] if frame == 0 else [(84, 13), (90, 16), (84, 19)]
    body += poly(flame, '#ff8a2a', stroke=INK, stroke_width=2, stroke_linejoin='round')
    body += poly(inner, '#fff09a')
    # fins
    body += poly([(70, 8), (84, 2), (86, 10)], RED_DARK, stroke=INK, stroke_width=2.5,
                 stroke_linejoin='round')
    body += poly([(70, 24), (84, 30), (86, 22)], RED_DARK, stroke=INK, stroke_width=2.5,
                 stroke_linejoin='round')
    body += path('M14,16 C14,8 24,6 34,6 H84 V26 H34 C24,26 14,24 14,16 Z', '#6b7088',
                 stroke=INK, stroke_width=3)
    body += path('M14,16 C14,8 24,6 34,6 H40 V26 H34 C24,26 14,24 14,16 Z', RED,
                 stroke=INK, stroke_width=3)
    body += rect(52, 6, 8, 20, YELLOW, stroke=INK, stroke_width=2)
    body += rect(36, 9, 44, 3, WHITE, opacity=0.35)
    return doc(w, h, body)


# --------------------------------------------------------------------------
# Scenery

def gen_sky(i):
    """640 x 440, placed with its bottom at y 520. Its top row is exactly the
    colour of the block that continues it on taller screens."""
    w, h = 640, 440
    top, low = {1: ('#46beff', '#d9f2ff'), 2: ('#ff6600', '#ffd98c'),
                3: ('#000000', '#2b2366'), 4: ('#00ffcc', '#fff4b8')}[i]
    defs = linear('g', [(0, top), (0.12, top), (1, low)])
    body = rect(0, 0, w, h, 'url(#g)')
    body += rect(0, 0, w, 20, top)     # solid band: the block above matches exactly
    rnd = Lcg(1000 + i)
    if i == 1:
        for cx, cy, s in ((110, 150, 1.0), (420, 95, 0.8), (560, 230, 0.65), (260, 280, 0.55)):
            body += _cloud(cx, cy, s, WHITE, 0.95)
    elif i == 2:
        body += circle(470, 400, 88, '#fff0b0', opacity=0.9)
        body += circle(470, 400, 70, '#ffe27a')
        for cx, cy, s in ((140, 210, 0.9), (360, 140, 0.7), (600, 300, 0.6)):
            body += _cloud(cx, cy, s, '#e85a6a', 0.85)
    elif i == 3:
        for _ in range(70):
            x, y = rnd.uniform(4, 636), rnd.uniform(24, 380)
            r = rnd.uniform(0.8, 2.2)
            body += circle(x, y, r, WHITE, opacity=n(rnd.uniform(0.5, 1.0)))
        # a crescent moon: the outer arc of one circle, the inner arc of another
        body += path('M512,80 A34,34 0 1 0 528,134 A28,28 0 1 1 512,80 Z', '#fff6d0')
    elif i == 4:
        for cx, cy, s in ((130, 120, 0.8), (380, 220, 0.7), (590, 140, 0.6)):
            body += _cloud(cx, cy, s, '#ffb3c8', 0.9)
        body += circle(90, 360, 40, '#fffbe0', opacity=0.9)
    return doc(w, h, body, defs)


def _cloud(cx, cy, s, colour, opacity):
    body = ''
    for dx, dy, r in ((-46, 8, 24), (-18, -6, 32), (18, -12, 36), (52, 4, 26), (0, 12, 28)):
        body += circle(cx + dx * s, cy + dy * s, r * s, colour)
    body += rect(cx - 70 * s, cy + 8 * s, 140 * s, 26 * s, colour, rx=13 * s)
    return group(body, opacity=n(opacity))


def _skyline(w, h, seed, period, hmin, hmax, colour, window, win_p, roof_colour):
    """Buildings from x 0 to `period`, drawn again one period to the left and
    right so that the strip tiles with a step of `period` (the second copy is
    placed at W - 2."""
    rnd = Lcg(seed)
    blocks = []
    x = 0.0
    while x < period:
        bw = rnd.randint(38, 92)
        bh = rnd.randint(hmin, hmax)
        blocks.append((x, min(bw, period - x), bh, rnd.next()))
        x += bw
    body = ''
    for shift in (-period, 0, period):
        for bx, bw, bh, r in blocks:
            x0 = bx + shift
            if x0 > w or x0 + bw < 0:
                continue
            top = h - bh
            body += rect(x0, top, bw + 0.6, bh, colour)
            kind = r % 5
            if kind == 0:      # water tower
                body += rect(x0 + bw * 0.3, top - 16, 14, 12, roof_colour)
                body += rect(x0 + bw * 0.3 + 2, top - 4, 2, 4, roof_colour)
                body += rect(x0 + bw * 0.3 + 10, top - 4, 2, 4, roof_colour)
            elif kind == 1:    # antenna
                body += rect(x0 + bw * 0.6, top - 22, 2.5, 22, roof_colour)
            elif kind == 2:    # stepped top
                body += rect(x0 + 6, top - 10, bw - 12, 10, colour)
            # lit windows in a grid; which ones are lit is fixed by the seed
            wr = Lcg(r)
            yy = top + 10
            while yy < h - 8:
                xx = x0 + 7
                while xx < x0 + bw - 10:
                    if wr.next() % 100 < win_p:
                        body += rect(xx, yy, 5, 7, window)
                    xx += 11
                yy += 14
    return body


def gen_strip(near):
    w = 640
    period = 638        # the copy overlaps by 2 units
    if near:
        h = 190
        # light enough for the title's black record line on short screens,
        # dark enough for the white one over the night sky on tall ones
        body = _skyline(w, h, 77, period, 70, 180, '#6b609a', '#ffd36b', 22, '#6b609a')
    else:
        h = 290
        body = _skyline(w, h, 31, period, 110, 280, '#9d92c4', '#d8d0f0', 30, '#9d92c4')
    return doc(w, h, body)


def _facade(x0, x1):
    """The building's front face from layer y 200 to 310 plus its cornice,
    for an image whose top edge is at layer y 520."""
    out = rect(x0, sy(310), x1 - x0, sy(GROUND_Y) - sy(310), FACADE)
    out += rect(x0, sy(250), x1 - x0, sy(GROUND_Y) - sy(250), FACADE_LOW)
    out += rect(x0, sy(310), x1 - x0, 12, CORNICE)
    out += rect(x0, sy(310), x1 - x0, 3, CORNICE_TOP)
    out += rect(x0, sy(298), x1 - x0, 2, '#6a4055', opacity=0.6)
    return out


def _road(x0, x1):
    out = rect(x0, 0, x1 - x0, sy(ROAD_NEAR_Y), ROAD)
    out += rect(x0, 0, x1 - x0, sy(464), ROAD_FAR, opacity=0.6)
    out += rect(x0, 0, x1 - x0, 8, PARAPET)              # far parapet
    out += rect(x0, 8, x1 - x0, 2, '#8e86a2')
    for y in (408.0, 464.0):                               # lane dividers
        out += rect(x0, sy(y) - 1.5, x1 - x0, 3, ROAD_LINE, opacity=0.75)
    out += rect(x0, sy(ROAD_NEAR_Y) - 12, x1 - x0, 12, CURB)   # near curb
    out += rect(x0, sy(ROAD_NEAR_Y) - 12, x1 - x0, 2.5, '#b2aac0')
    return out


def gen_building():
    """640 x 320, anchor (0.5, 0) at (W / 2, 200): front face 200-310, road
    310-520 with lane 0-2 baselines at 380, 436, 492 (dividers at 408, 464)."""
    w = 640
    body = _road(0, w) + _facade(0, w)
    return doc(w, 320, body)


def gen_window():
    w, h = WINDOW_W, WINDOW_H
    body = rect(0, 0, w, h, WINDOW_FRAME, rx=3)
    body += rect(4, 4, w - 8, h - 12, WINDOW_GLASS, rx=1.5)
    body += poly([(4, 4), (26, 4), (4, 28)], WINDOW_GLASS_HI, opacity=0.8)
    body += rect(w / 2 - 1.5, 4, 3, h - 12, WINDOW_FRAME)
    body += rect(4, 24, w - 8, 3, WINDOW_FRAME)
    body += rect(0, h - 8, w, 8, CORNICE, rx=2)
    return doc(w, h, body)


def gen_noholeroad():
    """The bridge drawn over the road (640 x 210 at y 310-520) while the
    no-hole effect is on: a golden deck, clearly not the usual asphalt."""
    w, h = 640, 210
    body = rect(0, 0, w, h, '#f2b440')
    for k in range(1, 10):
        body += rect(0, k * 21 - 1.5, w, 3, '#d08a26')
    body += rect(0, 0, w, 8, '#ffe28a')
    body += rect(0, h - 14, w, 14, '#b8701e')
    body += rect(0, h - 14, w, 3, '#ffd070')
    for y in (408.0, 464.0):
        body += rect(0, sy(y, 520) - 2, w, 4, '#fff2c0', opacity=0.8)
    return doc(w, h, body)


def gen_hole(w):
    """A gap through the rooftop, w wide, placed with anchor (0, 0) at the
    road's window grid. Transparent outside the gap."""
    h = 320
    xl = HOLE_NEAR_LEFT
    xr = hole_right(w)
    xl_far = xl + ROAD_DEPTH * SLANT          # 155
    xr_far = xr + ROAD_DEPTH * SLANT          # w
    y_near = sy(ROAD_NEAR_Y)                  # 210
    defs = linear('wall', [(0, SIDEWALL_TOP), (1, SIDEWALL_LOW)], 0, 0, 0, h, 'userSpaceOnUse')
    defs += ('<clipPath id="gap"><polygon points="%s"/></clipPath>' % pts(
        [(xl, h), (xl, y_near), (xl_far, 0), (xr_far, 0), (xr, y_near), (xr, h)]))
    inner = rect(0, 0, w, h, VOID)
    # the left building's right side wall: below its road edge, back to the far edge
    inner += poly([(xl, y_near), (xl_far, 0), (xl_far, h), (xl, h)], 'url(#wall)')
    inner += rect(0, h - 60, w, 60, VOID, opacity=0.55)
    body = group(inner, clip_path='url(#gap)')
    # edges: the road's cut edges and the facade's corners
    body += polyline([(xl, y_near), (xl_far, 0)], '#c8bfd6', 3)
    body += polyline([(xr, y_near), (xr_far, 0)], '#c8bfd6', 3)
    body += polyline([(xl, y_near), (xl, h)], INK, 3)
    body += polyline([(xr, y_near), (xr, h)], INK, 3)
    return doc(w, h, body, defs)


def gen_hole_r():
    """The hole's far edge, drawn in front of a falling runner:
    anchor (1, 0) at (hole x + w + 38, 200). It is the right-hand building's
    front face and road, from the gap's right edge onwards, so its left
    boundary is at hole x + w - 105 for both holes."""
    w, h = 143, 320
    y_near = sy(ROAD_NEAR_Y)
    region = [(0, h), (0, y_near), (ROAD_DEPTH * SLANT, 0), (w, 0), (w, h)]
    defs = '<clipPath id="r"><polygon points="%s"/></clipPath>' % pts(region)
    inner = _road(0, w) + _facade(0, w)
    # the window of the grid that lies here (hole x + 130 for the narrow hole,
    # hole x + 260 for the wide one: 27 and 29 units in, drawn at 28)
    wx = 28
    wy = sy(WINDOW_Y) - WINDOW_H
    inner += rect(wx, wy, WINDOW_W, WINDOW_H, WINDOW_FRAME, rx=3)
    inner += rect(wx + 4, wy + 4, WINDOW_W - 8, WINDOW_H - 12, WINDOW_GLASS, rx=1.5)
    inner += rect(wx + WINDOW_W / 2 - 1.5, wy + 4, 3, WINDOW_H - 12, WINDOW_FRAME)
    inner += rect(wx + 4, wy + 24, WINDOW_W - 8, 3, WINDOW_FRAME)
    inner += rect(wx, wy + WINDOW_H - 8, WINDOW_W, 8, CORNICE, rx=2)
    body = group(inner, clip_path='url(#r)')
    body += polyline([(0, y_near), (ROAD_DEPTH * SLANT, 0)], '#c8bfd6', 3)
    body += polyline([(0, y_near), (0, h)], INK, 3)
    return doc(w, h, body, defs)


def gen_shadow():
    return doc(110, 40, ellipse(55, 20, 53, 17, '#1a1026', opacity=0.42))


def gen_needle():
    """160 x 110, anchor (0.2, 0.2) at (x, lane baseline - 20): the lane's
    baseline is 40 up from the bottom; the runner's foot is hit between 60 and
    140 across, so the spike plate covers that stretch of the lane."""
    w, h = 160, 110
    base = h - 40.0
    near, far = base + 22, base - 22
    plate = [(60 - 11, near), (140 - 11, near), (140 + 11, far), (60 + 11, far)]
    body = ''
    body += poly([(x, y + 6) for x, y in plate], '#2a2638')   # plate thickness
    body += poly(plate, '#6b6880', stroke=INK, stroke_width=3, stroke_linejoin='round')
    rows = [far + 6, base, near - 6]
    for k, yrow in enumerate(rows):
        off = (yrow - base) * -SLANT
        for j in range(4):
            cx = 74 + j * 20 + off + (k % 2) * 6
            sp = [(cx - 8, yrow), (cx, yrow - 36), (cx + 8, yrow)]
            body += poly(sp, '#dfe3ee', stroke=INK, stroke_width=2.6, stroke_linejoin='round')
            body += poly([(cx, yrow - 34), (cx + 6.5, yrow - 1), (cx, yrow - 1)], '#9aa0b6')
    return doc(w, h, body)


def gen_wall():
    """150 x 300, anchor (0.2, 0.06) at (x, lane baseline - 20): baseline at
    38 up from the bottom; the runner is hit between 60 and 120 across and
    below 220 high, so the block stands there, 230 tall (a jump peaks at 170)."""
    w, h = 150, 300
    base = h - 38.0
    near, far = base + 28, base - 28
    x0, x1 = 60 - 14, 120 - 14         # front face at the lane's near edge
    tall = 230.0
    d = 28.0                           # depth across the lane, slanted
    front = [(x0, near), (x1, near), (x1, near - tall), (x0, near - tall)]
    # seen from the front left, the face towards the runner hides behind the
    # front face; the right-hand face shows
    top = [(x0, near - tall), (x1, near - tall), (x1 + d, far - tall), (x0 + d, far - tall)]
    right = [(x1, near), (x1 + d, far), (x1 + d, far - tall), (x1, near - tall)]
    body = ''
    # contact shadow where the block meets the road
    body += poly([(x0 - 10, near + 3), (x0 + d - 6, far + 2), (x1 + d + 6, far + 2),
                  (x1 + 8, near + 3)], '#1a1026', opacity=0.35)
    body += poly(right, '#7a3328')
    body += poly(front, '#c25a40')
    # bricks on the front face
    yy = near - 12
    k = 0
    while yy > near - tall + 8:
        body += rect(x0, yy, x1 - x0, 2, '#9a4532')
        xs = x0 + (12 if k % 2 else 26)
        while xs < x1 - 4:
            body += rect(xs, yy - 12, 2, 12, '#9a4532')
            xs += 28
        yy -= 14
        k += 1
    # hazard band near the top, clipped to the front face
    hb = near - tall + 22
    band = rect(x0, hb, x1 - x0, 18, YELLOW)
    for j in range(-2, 6):
        xs = x0 + j * 16
        band += poly([(xs, hb + 18), (xs + 8, hb + 18), (xs + 16, hb), (xs + 8, hb)], INK)
    defs = '<clipPath id="band"><rect x="%s" y="%s" width="%s" height="18"/></clipPath>' % (
        n(x0), n(hb), n(x1 - x0))
    body += group(band, clip_path='url(#band)')
    # the band wraps round the right-hand face too (the one the viewer sees)
    body += poly([(x1, hb), (x1, hb + 18), (x1 + d, hb + 18 - 2 * d), (x1 + d, hb - 2 * d)],
                 '#c9a030')
    body += poly(top, '#e08466')
    outline = [(x0, near), (x1, near), (x1 + d, far), (x1 + d, far - tall),
               (x0 + d, far - tall), (x0, near - tall)]
    body += poly(outline, 'none', stroke=INK, stroke_width=3.5, stroke_linejoin='round')
    body += polyline([(x0, near - tall), (x1, near - tall), (x1, near)], INK, 2)
    body += polyline([(x1, near - tall), (x1 + d, far - tall)], INK, 2)
    return doc(w, h, body, defs)


# --------------------------------------------------------------------------
# Screens

def gen_jump():
    # tinted in code: white normally, grey when pressed, red with wings
    return doc(600, 170, button(600, 170, WHITE, GREY_LIP, r=40, lip_h=16, o=5))


def gen_item_plate(enabled):
    w = h = 110
    if enabled:
        rim, face, lip = TEAL, CREAM, CREAM_LIP
    else:
        rim, face, lip = '#8e8c9c', '#c9c7d2', '#aeacba'
    # a light outline: the item's black label below the plate overlaps its
    # bottom edge
    body = path(rounded_rect_path(0, 0, w, h, 22), '#8a86a0')
    body += path(rounded_rect_path(4, 4, w - 8, h - 8, 18), rim)
    body += path(rounded_rect_path(11, 11, w - 22, h - 22, 12), lip)
    body += path(rounded_rect_path(11, 11, w - 22, h - 27, 12), face)
    body += path(rounded_rect_path(16, 14, w - 32, 6, 3), WHITE, opacity=0.6)
    return doc(w, h, body)


def gen_title_back():
    """600 x 160 under the game's name (size 52, at the centre) and the
    version (size 24, anchor (1, 0) at (575, 20)): a light plate reaching
    past both so that black text reads."""
    w, h = 600, 160
    body = ''
    # ribbon ends behind the plate
    for side in (0, 1):
        xs = [(0, 44), (40, 44), (40, 116), (0, 116), (12, 80)]
        if side:
            xs = [(w - x, y) for x, y in xs]
        body += poly(xs, '#d94e26', stroke=INK, stroke_width=4, stroke_linejoin='round')
    body += path(rounded_rect_path(10, 6, w - 20, h - 12, 28), INK)
    body += path(rounded_rect_path(15, 11, w - 30, h - 22, 24), ORANGE)
    body += path(rounded_rect_path(20, 16, w - 40, h - 32, 14), CREAM)
    # a little skyline along the bottom left of the plate, clear of the version
    rnd = Lcg(5)
    x = 36.0
    while x < 420:
        bw = rnd.randint(16, 34)
        bh = rnd.randint(6, 18)
        body += rect(x, h - 17 - bh, min(bw, 420 - x), bh, '#f3dcc0')
        x += bw + 2
    body += path(rounded_rect_path(40, 22, w - 80, 7, 3.5), WHITE, opacity=0.8)
    return doc(w, h, body)


def gen_small_button():
    # 254 x 104, caps (50, 50, 154, 4): corners and lip lie inside the caps
    # a thin lip: the site caption stands 5 units above the bottom edge
    return doc(254, 104, button(254, 104, YELLOW, YELLOW_LIP, r=26, lip_h=3, o=3))


def gen_big_button():
    return doc(300, 218, button(300, 218, YELLOW, YELLOW_LIP, r=34, lip_h=14, o=5))


def gen_basic_btn2():
    return doc(300, 159, button(300, 159, YELLOW, YELLOW_LIP, r=30, lip_h=13, o=5))


def gen_button_select():
    return doc(500, 110, button(500, 110, CREAM, CREAM_LIP, r=26, lip_h=10))


def gen_powerup_button():
    # white, so that tinted (100, 100, 100) while unaffordable it is a plain
    # grey on which the black caption still reads
    return doc(120, 64, button(120, 64, '#ffffff', '#7cc04a', r=18, lip_h=8))


def gen_setting_button():
    # tinted pink in code for the marker, so it is white; 150 wide, so the
    # one at x 489 ends 6 units inside its 500-wide row
    return doc(150, 86, button(150, 86, WHITE, GREY_LIP, r=22, lip_h=9))


def gen_app_button():
    return doc(220, 64, button(220, 64, '#8fe8e6', TEAL_DARK, r=20, lip_h=8))


def gen_modal_button():
    # 144 wide: three of them, 170 apart, keep 13 units from the panel's sides
    return doc(144, 64, button(144, 64, YELLOW, YELLOW_LIP, r=20, lip_h=8))


def gen_menu_back_button():
    return doc(140, 96, button(140, 96, CREAM, CREAM_LIP, r=24, lip_h=10))


def gen_app_frame():
    """256 x 294 card: icon at (128, 194), name at (128, 119), button at
    (128, 50) (from the card's bottom-left)."""
    w, h = 256, 294
    body = path(rounded_rect_path(0, 0, w, h, 24), INK)
    body += path(rounded_rect_path(4, 4, w - 8, h - 8, 20), CREAM_LIP)
    body += path(rounded_rect_path(4, 4, w - 8, h - 14, 20), CREAM)
    # a soft well behind the icon
    body += path(rounded_rect_path(128 - 66, h - 194 - 66, 132, 132, 28), '#f3e2c4')
    return doc(w, h, body)


def gen_modal_back():
    """512 x 412 panel: title at (256, 376) in a header band, body box
    472 x 230 centred at (256, 210), buttons at y 50."""
    w, h = 512, 412
    body = path(rounded_rect_path(0, 0, w, h, 28), INK)
    body += path(rounded_rect_path(5, 5, w - 10, h - 10, 24), WHITE)
    # header band behind the title (y 340-407 from the bottom)
    body += path('M5,%s V29 A24,24 0 0 1 29,5 H%s A24,24 0 0 1 %s,29 V%s Z' % (
        n(h - 340), n(w - 29), n(w - 5), n(h - 340)), '#ffd39a')
    body += rect(5, h - 340, w - 10, 4, ORANGE)
    # button shelf at the bottom
    body += path('M5,%s H%s V%s A24,24 0 0 1 %s,%s H29 A24,24 0 0 1 5,%s Z' % (
        n(h - 96), n(w - 5), n(h - 29), n(w - 29), n(h - 5), n(h - 29)), '#f4efe6')
    return doc(w, h, body)


def gen_movie_button():
    """280 x 110: "watch a video" caption at the top, "+ N" at the bottom
    centred 17 left of the middle; a film mark and a coin at the sides."""
    w, h = 280, 110
    body = button(w, h, '#ffe9a8', YELLOW_LIP, r=24, lip_h=10)
    # play mark at the bottom left
    body += circle(34, 74, 18, RED, stroke=INK, stroke_width=3)
    body += poly([(28, 64), (28, 84), (44, 74)], WHITE)
    # coin at the bottom right of the "+ N" text
    body += coin_face(220, 74, 15, 'gold', 1.0, outline=2.5)
    return doc(w, h, body)


def gen_menu_back2():
    """640 x 120 decoration on the orange header: a light plate behind the
    black page title (x 130) and a dark pill behind the coin icon (x 294) and
    the white coin count (x 464)."""
    w, h = 640, 120
    body = ''
    for k in range(0, 700, 40):
        body += poly([(k, 0), (k + 18, 0), (k - 42, h), (k - 60, h)], '#ff7a4d', opacity=0.55)
    body += rect(0, h - 6, w, 6, '#d9482a')
    body += path(rounded_rect_path(18, 24, 224, 72, 20), INK)
    body += path(rounded_rect_path(22, 28, 216, 64, 17), CREAM)
    body += path(rounded_rect_path(258, 26, 364, 68, 34), '#5a2418', opacity=0.85)
    return doc(w, h, body)


def gen_default_image():
    """640 x 1252 boot image, drawn for the tallest screen; the middle
    960 rows hold everything that matters (shorter screens crop the rest)."""
    w, h = 640, 1252
    defs = linear('sky', [(0, '#2a1d5c'), (0.35, '#7a3a7a'), (0.62, '#ff6a3d'),
                          (0.8, '#ffc36e'), (1, '#ffe0a0')])
    body = rect(0, 0, w, h, 'url(#sky)')
    rnd = Lcg(99)
    for _ in range(40):
        body += circle(rnd.uniform(0, w), rnd.uniform(10, 380), rnd.uniform(0.8, 2.0), WHITE,
                       opacity=n(rnd.uniform(0.4, 0.9)))
    body += circle(470, 820, 110, '#ffe7a0', opacity=0.85)
    body += group(_skyline(w, 360, 12, 640, 120, 340, '#8a5a8e', '#ffd8a0', 12, '#8a5a8e'),
                  transform='translate(0,%d)' % (880 - 360 + 40))
    body += group(_skyline(w, 260, 44, 640, 70, 240, '#4b3566', '#ffd36b', 20, '#4b3566'),
                  transform='translate(0,%d)' % (960 - 260 + 40))
    # the rooftop
    body += rect(0, 1000, w, 40, ROAD)
    body += rect(0, 1040, w, 14, CORNICE)
    body += rect(0, 1054, w, h - 1054, FACADE)
    for k in range(5):
        body += rect(40 + 130 * k, 1090, 50, 56, WINDOW_FRAME, rx=3)
        body += rect(44 + 130 * k, 1094, 42, 44, WINDOW_GLASS)
    # the runner, mid-stride, large
    p = runner_pose(2)
    runner = draw_runner_body(p, _runner_extent(), 2)
    body += group(runner, transform='translate(250,700) scale(2.6)')
    # the name
    mark, mw = wordmark('TARVEX', 0, 0, 1.0, CREAM, INK)
    s = 520.0 / mw
    body += group(mark, transform='translate(%s,300) scale(%s)' % (n((w - mw * s) / 2), n(s)))
    body += rect(120, 440, 400, 8, ORANGE, rx=4)
    return doc(w, h, body, defs)


# --------------------------------------------------------------------------
# App icons: the game's own and one per catalogue row.

def icon_frame(top, bottom, emblem, gid='bg'):
    size = 112
    defs = linear(gid, [(0, top), (1, bottom)])
    body = path(rounded_rect_path(2, 2, size - 4, size - 4, 24), INK)
    body += path(rounded_rect_path(5, 5, size - 10, size - 10, 21), 'url(#%s)' % gid)
    body += emblem
    body += path(rounded_rect_path(14, 9, size - 28, 8, 4), WHITE, opacity=0.35)
    return doc(size, size, body, defs)


def _o(d):
    """Common outline attributes for emblems."""
    d.setdefault('stroke', INK)
    d.setdefault('stroke_width', 3.5)
    d.setdefault('stroke_linejoin', 'round')
    return d


def emblem(kind):
    e = ''
    if kind == 'bird':
        e += ellipse(56, 60, 26, 20, YELLOW, **_o({}))
        e += poly([(80, 56), (96, 60), (80, 66)], ORANGE, **_o({}))
        e += circle(66, 54, 4, INK)
        e += path('M40,58 q10,-18 24,-4 q-10,14 -24,4 z', '#ffe07a', **_o({'stroke_width': 2.5}))
        e += _cloud(56, 94, 0.45, WHITE, 1.0)
    elif kind == 'maze':
        e += rect(22, 22, 68, 68, 'none', stroke='#ff4fd8', stroke_width=5, rx=6)
        for line in ([(22, 44), (66, 44)], [(44, 44), (44, 68)], [(66, 66), (90, 66)],
                     [(66, 66), (66, 90)], [(44, 22), (44, 32)]):
            e += polyline(line, '#5ff0ff', 5)
        e += circle(34, 80, 5, YELLOW)
    elif kind == 'sprout':
        e += rect(26, 74, 60, 22, '#8a5a3a', rx=6, **_o({}))
        e += polyline([(56, 76), (56, 44)], '#2f7a2a', 5)
        e += path('M56,50 C40,48 30,36 30,26 C44,26 56,34 56,50 Z', '#7ed957', **_o({}))
        e += path('M56,44 C70,42 82,30 82,20 C66,20 56,30 56,44 Z', '#9be86f', **_o({}))
    elif kind == 'fish':
        e += path('M22,56 C34,34 70,34 82,56 C70,78 34,78 22,56 Z', ORANGE, **_o({}))
        e += poly([(80, 56), (98, 40), (98, 72)], '#ff9a5a', **_o({}))
        e += circle(38, 52, 4.5, INK)
        for cx, cy, r in ((30, 26, 5), (44, 18, 3.5), (22, 88, 4)):
            e += circle(cx, cy, r, 'none', stroke=WHITE, stroke_width=2.5)
    elif kind == 'cube':
        e += poly([(56, 24), (88, 40), (56, 56), (24, 40)], '#fff0c0', **_o({}))
        e += poly([(24, 40), (56, 56), (56, 92), (24, 76)], '#ff9a3a', **_o({}))
        e += poly([(88, 40), (56, 56), (56, 92), (88, 76)], '#d9602a', **_o({}))
    elif kind == 'moon':
        e += circle(56, 44, 26, '#fff3c0', **_o({}))
        e += circle(68, 36, 22, '#4a4fa8')
        e += path('M20,86 h60 l10,-12 h-18 l-6,-8 h-26 l-8,8 h-8 z', RED, **_o({}))
        e += circle(36, 90, 7, INK)
        e += circle(74, 90, 7, INK)
    elif kind == 'bowl':
        e += path('M24,44 H88 C96,70 84,96 56,96 C28,96 16,70 24,44 Z', '#5fc8f0', **_o({}))
        e += rect(20, 38, 72, 10, '#e8f8ff', rx=5, **_o({}))
        e += path('M40,72 C46,62 60,62 66,72 C60,82 46,82 40,72 Z', ORANGE, **_o({'stroke_width': 2.5}))
        e += poly([(64, 72), (74, 64), (74, 80)], ORANGE, **_o({'stroke_width': 2.5}))
    elif kind == 'shuriken':
        pts4 = star_points(56, 56, 40, 12, k=4, rot=-45)
        e += poly(pts4, '#dfe3ee', **_o({}))
        e += circle(56, 56, 8, '#6b1020', **_o({'stroke_width': 2.5}))
    elif kind == 'candy':
        e += poly([(22, 40), (34, 56), (22, 72)], '#fff07a', **_o({}))
        e += poly([(90, 40), (78, 56), (90, 72)], '#fff07a', **_o({}))
        e += circle(56, 56, 24, '#ff5aa8', **_o({}))
        e += path('M40,46 Q56,58 72,46 M38,60 Q56,72 74,60', 'none', stroke=WHITE, stroke_width=4)
    elif kind == 'rocket':
        e += path('M56,16 C72,30 74,56 70,78 H42 C38,56 40,30 56,16 Z', '#f2f2f8', **_o({}))
        e += circle(56, 48, 8, '#5fc8f0', **_o({'stroke_width': 2.5}))
        e += poly([(42, 64), (28, 84), (42, 80)], RED, **_o({}))
        e += poly([(70, 64), (84, 84), (70, 80)], RED, **_o({}))
        e += poly([(46, 80), (56, 100), (66, 80)], '#ffb03a', **_o({}))
    elif kind == 'flag':
        e += ellipse(56, 86, 36, 10, '#4caf50', **_o({}))
        e += polyline([(50, 86), (50, 24)], INK, 4)
        e += poly([(52, 24), (84, 34), (52, 46)], RED, **_o({}))
        e += circle(72, 84, 5, WHITE, **_o({'stroke_width': 2}))
    elif kind == 'cat':
        e += poly([(28, 48), (34, 22), (50, 40)], '#ff9f5a', **_o({}))
        e += poly([(84, 48), (78, 22), (62, 40)], '#ff9f5a', **_o({}))
        e += ellipse(56, 60, 32, 28, '#ff9f5a', **_o({}))
        e += circle(44, 56, 4, INK)
        e += circle(68, 56, 4, INK)
        e += poly([(52, 66), (60, 66), (56, 71)], '#e8384f')
        for s_ in (-1, 1):
            e += polyline([(56 + s_ * 10, 70), (56 + s_ * 30, 66)], INK, 2)
            e += polyline([(56 + s_ * 10, 74), (56 + s_ * 30, 76)], INK, 2)
    elif kind == 'train':
        e += rect(22, 36, 68, 44, '#ffcf4a', rx=8, **_o({}))
        e += rect(30, 44, 20, 16, '#e8f8ff', rx=3, **_o({'stroke_width': 2.5}))
        e += rect(58, 44, 24, 16, '#e8f8ff', rx=3, **_o({'stroke_width': 2.5}))
        e += circle(38, 84, 8, INK)
        e += circle(74, 84, 8, INK)
        e += rect(48, 24, 12, 14, '#ffcf4a', **_o({'stroke_width': 2.5}))
    elif kind == 'sword':
        e += poly([(56, 14), (64, 24), (64, 72), (48, 72), (48, 24)], '#e8ecf4', **_o({}))
        e += rect(34, 70, 44, 9, YELLOW, rx=4, **_o({}))
        e += rect(51, 79, 10, 18, '#8a5a3a', **_o({'stroke_width': 2.5}))
    elif kind == 'chefhat':
        e += path('M34,64 C18,60 20,36 38,38 C40,20 72,20 74,38 C92,36 94,60 78,64 Z', WHITE, **_o({}))
        e += rect(34, 62, 44, 24, WHITE, **_o({}))
        e += polyline([(46, 68), (46, 82)], '#d8d8e0', 3)
        e += polyline([(66, 68), (66, 82)], '#d8d8e0', 3)
    elif kind == 'snowflake':
        for a in range(0, 180, 60):
            r = math.radians(a)
            dx, dy = 36 * math.cos(r), 36 * math.sin(r)
            e += polyline([(56 - dx, 56 - dy), (56 + dx, 56 + dy)], INK, 11)
            e += polyline([(56 - dx, 56 - dy), (56 + dx, 56 + dy)], WHITE, 6)
        e += circle(56, 56, 9, WHITE, **_o({'stroke_width': 3}))
    elif kind == 'bee':
        e += ellipse(40, 40, 14, 10, '#e8f8ff', **_o({'stroke_width': 2.5}))
        e += ellipse(64, 38, 14, 10, '#e8f8ff', **_o({'stroke_width': 2.5}))
        e += ellipse(54, 62, 30, 22, '#ffd23c', **_o({}))
        e += rect(44, 42, 8, 40, INK)
        e += rect(62, 44, 8, 36, INK)
        e += circle(80, 58, 3.5, INK)
    elif kind == 'rails':
        e += poly([(40, 96), (52, 20), (60, 20), (72, 96)], '#9a8a78')
        for k in range(6):
            y = 28 + k * 13
            half = 8 + k * 3.2
            e += rect(56 - half - 6, y, 2 * half + 12, 5, '#6e4a2a')
        e += polyline([(44, 96), (53, 20)], '#e8ecf4', 4)
        e += polyline([(68, 96), (59, 20)], '#e8ecf4', 4)
    elif kind == 'star':
        e += poly(star_points(56, 58, 34, 14), YELLOW, **_o({}))
        e += poly(star_points(86, 26, 8, 3), WHITE)
        e += poly(star_points(26, 28, 6, 2.4), WHITE)
    elif kind == 'dice':
        e += rect(24, 24, 64, 64, WHITE, rx=12, **_o({}))
        for cx, cy in ((40, 40), (72, 40), (56, 56), (40, 72), (72, 72)):
            e += circle(cx, cy, 6, '#8a3fd1')
    elif kind == 'ghost':
        e += path('M28,92 V52 C28,30 42,20 56,20 C70,20 84,30 84,52 V92 L74,84 L65,92 L56,84 '
                  'L47,92 L38,84 Z', WHITE, **_o({}))
        e += ellipse(46, 50, 5, 7, INK)
        e += ellipse(66, 50, 5, 7, INK)
        e += ellipse(56, 68, 6, 4, INK)
    elif kind == 'pinball':
        e += circle(56, 46, 22, '#e8ecf4', **_o({}))
        e += circle(48, 38, 6, WHITE)
        e += poly([(22, 86), (48, 78), (46, 86)], RED, **_o({}))
        e += poly([(90, 86), (64, 78), (66, 86)], RED, **_o({}))
    elif kind == 'planet':
        e += circle(56, 56, 24, '#ffb86b', **_o({}))
        e += path('M20,66 C30,80 86,60 92,44', 'none', stroke=INK, stroke_width=9)
        e += path('M20,66 C30,80 86,60 92,44', 'none', stroke='#ffe6a8', stroke_width=5)
        e += circle(46, 48, 4, '#e07a3a')
        e += circle(64, 62, 3, '#e07a3a')
    elif kind == 'tower':
        for k in range(5):
            wdt = 52 - k * 6
            e += rect(56 - wdt / 2, 84 - k * 14, wdt, 14, ['#ffcf4a', '#ff9a3a', RED, '#7fd1c0',
                                                              '#5fc8f0'][k], **_o({'stroke_width': 2.5}))
        e += polyline([(56, 14), (56, 28)], INK, 3)
        e += poly([(56, 14), (70, 19), (56, 24)], RED)
    elif kind == 'plane':
        e += poly([(18, 58), (94, 24), (58, 92), (50, 66)], WHITE, **_o({}))
        e += poly([(50, 66), (94, 24), (58, 74)], '#d8e4f0', **_o({'stroke_width': 2.5}))
    elif kind == 'runner':
        e += rect(5, 80, 102, 27, ROAD)
        e += rect(5, 78, 102, 4, CURB)
        p = runner_pose(2)
        e += group(draw_runner_body(p, _runner_extent(), 2),
                   transform='translate(28,6) scale(0.72)')
    else:
        raise SystemExit('unknown emblem ' + kind)
    return e


def gen_link_icon(row):
    return icon_frame(row['top'], row['bottom'], emblem(row['emblem']))


def gen_link_tarvex():
    return icon_frame('#ff8a4a', '#5a2a7a', emblem('runner'))


# --------------------------------------------------------------------------

def read_manifest(path_):
    rows = {}
    with open(path_, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            name, w, h, src, sheet = line.split()
            rows[name] = dict(w=int(w), h=int(h), src=src, sheet=sheet)
    return rows


def read_catalogue(path_):
    rows = {}
    with open(path_, encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            c = line.split()
            rows[c[0]] = dict(icon=c[0], key=c[1], package=c[2], launch=c[3], store=c[4],
                              group=c[5], emblem=c[6], top=c[7], bottom=c[8])
    return rows


def generate(name, catalogue):
    base = name[:-4] if name.endswith('.png') else name
    fixed = {
        'default_image': gen_default_image, 'building': gen_building, 'window': gen_window,
        'noholeroad': gen_noholeroad, 'jump': gen_jump, 'shadow': gen_shadow,
        'item_plate': lambda: gen_item_plate(True),
        'item_plate_disable': lambda: gen_item_plate(False),
        'hole': lambda: gen_hole(208), 'hole2': lambda: gen_hole(336), 'hole_r': gen_hole_r,
        'needle': gen_needle, 'wall': gen_wall, 'title_back3': gen_title_back,
        'small_button': gen_small_button, 'big_button': gen_big_button,
        'basic_btn2': gen_basic_btn2, 'button_select': gen_button_select,
        'powerup_button': gen_powerup_button, 'setting_button': gen_setting_button,
        'app_button': gen_app_button, 'modal_button': gen_modal_button,
        'menu_back_button': gen_menu_back_button, 'app_frame': gen_app_frame,
        'modal_back': gen_modal_back, 'movie_button': gen_movie_button,
        'menu_back2': gen_menu_back2, 'coin_icon': lambda: gen_coin_icon(56),
        'coin_icon_s': lambda: gen_coin_icon(36), 'link_tarvex': gen_link_tarvex,
        'runner_dead': gen_runner_dead,
        'back_bl_1': lambda: gen_strip(True), 'back_bl_2': lambda: gen_strip(False),
    }
    if base in fixed:
        return fixed[base]()
    if base.startswith('back_sky_'):
        return gen_sky(int(base[-1]))
    if base.startswith('runner_'):
        return gen_runner(int(base[-1]))
    if base.startswith('back_wing_'):
        return gen_wing('back', int(base[-1]))
    if base.startswith('front_wing_'):
        return gen_wing('front', int(base[-1]))
    for kind in ('bronz', 'silver', 'gold'):
        if base.startswith(kind + '_coin_'):
            return gen_coin(kind, int(base[-1]))
    if base.startswith('bullet_'):
        return gen_bullet(int(base[-1]))
    if name in catalogue:
        return gen_link_icon(catalogue[name])
    raise SystemExit('gen_art.py: nothing draws %s' % name)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--manifest', required=True)
    ap.add_argument('--catalogue', required=True)
    ap.add_argument('--name', required=True)
    ap.add_argument('--out', required=True)
    a = ap.parse_args()
    manifest = read_manifest(a.manifest)
    catalogue = read_catalogue(a.catalogue)
    text = generate(a.name, catalogue)
    want = manifest.get(a.name)
    if want is None and a.name in catalogue:
        want = next((v for k, v in manifest.items() if '*' in k and fnmatch.fnmatch(a.name, k)),
                    None)
    if want is None:
        raise SystemExit('gen_art.py: %s is not in the manifest' % a.name)
    head = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"' % (want['w'], want['h'])
    if not text.startswith(head):
        raise SystemExit('gen_art.py: %s is drawn at another size than the manifest says '
                         '(%dx%d)' % (a.name, want['w'], want['h']))
    tmp = a.out + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(tmp, a.out)


if __name__ == '__main__':
    main()
