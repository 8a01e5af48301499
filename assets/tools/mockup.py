#!/usr/bin/env python3
"""Look at the art in place before the screens exist: lays packaged PNGs out
at the positions the screens use (run, title, shop, modal dialog) and writes
SVG files that reference them; rasterise with rsvg-convert and view.

    mockup.py ASSET_DIR OUT_DIR [H]      (H: visible height, default 1136)

A developer's tool, not part of the build. Texts are drawn with whatever
font the machine has (the game uses its own labels), so these are previews,
not screenshots.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import circle, rect  # noqa: E402


def png_size(p):
    with open(p, 'rb') as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], 'big'), int.from_bytes(head[20:24], 'big')


def plist_frames(p):
    import re
    text = open(p, encoding='utf-8').read()
    out = {}
    for m in re.finditer(r'<key>([^<]+\.png)</key>\s*<dict>\s*<key>frame</key>\s*'
                         r'<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}</string>', text):
        out[m.group(1)] = tuple(int(v) for v in m.groups()[1:])
    return out


class Scene:
    def __init__(self, assets, W, H):
        self.a, self.W, self.H = assets, W, H
        self.items = []
        self.cache = {}
        self.frames = {}
        for sheet in ('runner', 'wings', 'coin_images', 'bullet'):
            pl = os.path.join(assets, sheet + '.plist')
            if os.path.exists(pl):
                for k, v in plist_frames(pl).items():
                    self.frames[k] = (sheet + '.png',) + v

    def sprite(self, name, x, y, ax=0.5, ay=0.5, z=0, opacity=1.0, flip_y=False, tint=None,
               scale=1.0):
        if name in self.frames:
            tex, fx, fy, w, h = self.frames[name]
            tw, th = png_size(os.path.join(self.a, tex))
            href = os.path.join(self.a, tex)
        else:
            href = os.path.join(self.a, name)
            w, h = png_size(href)
            fx = fy = 0
            tw, th = w, h
        href = self.data_uri(href)
        w2, h2 = w * scale, h * scale
        left = x - ax * w2
        top = self.H - (y - ay * h2 + h2)
        clip = 'c%d' % len(self.items)
        t = ''
        t += '<clipPath id="%s"><rect x="%g" y="%g" width="%g" height="%g"/></clipPath>' % (
            clip, left, top, w2, h2)
        tf = ''
        if flip_y:
            tf = ' transform="translate(0,%g) scale(1,-1)"' % (2 * top + h2)
        img = ('<image href="%s" x="%g" y="%g" width="%g" height="%g" '
               'preserveAspectRatio="none" opacity="%g" clip-path="url(#%s)"%s/>') % (
            href, left - fx * scale, top - fy * scale, tw * scale, th * scale, opacity, clip, tf)
        if tint:
            fid = 'f%d' % len(self.items)
            t += ('<filter id="%s"><feColorMatrix type="matrix" values="%g 0 0 0 0 0 %g 0 0 0 '
                  '0 0 %g 0 0 0 0 0 1 0"/></filter>') % (fid, tint[0] / 255.0, tint[1] / 255.0,
                                                          tint[2] / 255.0)
            img = img.replace('/>', ' filter="url(#%s)"/>' % fid, 1)
        self.items.append((z, len(self.items), t + img))
        return w2, h2

    def data_uri(self, p):
        import base64
        if p not in self.cache:
            with open(p, 'rb') as f:
                self.cache[p] = 'data:image/png;base64,' + base64.b64encode(f.read()).decode()
        return self.cache[p]

    def box(self, x, y, w, h, colour, z=0, opacity=1.0):
        self.items.append((z, len(self.items), rect(x, self.H - y - h, w, h, colour,
                                                   opacity=opacity)))

    def text(self, s, x, y, size, colour='#000', z=0, anchor='middle', ay=0.5):
        yy = self.H - y + size * (ay - 0.2)   # baseline for an anchor y of ay
        s = s.replace('&', '&amp;').replace('<', '&lt;')
        self.items.append((z, len(self.items), '<text x="%g" y="%g" font-size="%g" fill="%s" '
                           'font-family="IPAPGothic, sans-serif" text-anchor="%s">%s</text>' % (
                               x, yy, size, colour, anchor, s)))

    def write(self, path):
        body = ''.join(t for _, _, t in sorted(self.items))
        with open(path, 'w') as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s%s</svg>' % (
                self.W, self.H, rect(0, 0, self.W, self.H, '#000'), body))


def run_scene(assets, H, out, sky=1, wings=True):
    W = 640
    s = Scene(assets, W, H)
    s.sprite('back_sky_%d.png' % sky, 0, 520, 0, 0, z=-5)
    colours = {1: '#46beff', 2: '#ff6600', 3: '#000000', 4: '#00ffcc'}
    if H - 520 - 440 > 0:
        s.box(0, 960, W, H - 960, colours[sky], z=-5)
    for strip, z, x in (('back_bl_2.png', -2, -200), ('back_bl_1.png', -1, -420)):
        s.sprite(strip, x, 520, 0, 0, z=z)
        s.sprite(strip, x + W - 2, 520, 0, 0, z=z)
    s.sprite('building.png', W / 2, 200, 0.5, 0, z=1)
    windows = [130 * i + 60 - 100 for i in range(6)]
    for x in windows:
        s.sprite('window.png', x, 230, 0, 0, z=2)
    hole_x = windows[3] + 130
    s.sprite('hole.png', hole_x, 200, 0, 0, z=5)
    # runner in lane 1, mid-jump 60 high, with wings
    lane = 1
    rx, ry = 90 + 28 * lane, 380 + 56 * lane
    h = 60
    s.sprite('shadow.png', rx, ry, 1, 0.5, z=4)
    if wings:
        s.sprite('back_wing_0.png', rx - 34, ry + h + 18, 1, 0, z=20 - 10 * lane + 0.1)
    s.sprite('runner_2.png', rx, ry + h, 1, 0, z=20 - 10 * lane + 0.2)
    if wings:
        s.sprite('front_wing_0.png', rx - 34, ry + h + 18, 1, 0, z=20 - 10 * lane + 0.3)
    # course pieces: a wall in lane 2, a needle in lane 0, a rock in lane 1 further on
    for L, name, ax, ay, x in ((2, 'wall.png', 0.2, 0.06, 470), (0, 'needle.png', 0.2, 0.2, 300)):
        s.sprite(name, x + 28 * L, 360 + 56 * L, ax, ay, z=31 - 10 * L)
    L = 1
    sx = 560 + 28 * L
    s.sprite('shadow.png', sx, 360 + 56 * L, 0, 0, z=31 - 10 * L)
    s.sprite('rock.png', sx + 2, 360 + 56 * L + 120, 0, 0, z=31 - 10 * L + 0.1)
    # coins: a row in lane 0 on the road
    for c in range(3):
        cx = 380 + 60 * c
        s.sprite('shadow.png', cx, 380, 0, 0.5, z=31)
        s.sprite('gold_coin_%d.png' % c, cx + 16, 380 - 20 + 20, 0, 0, z=31.1)
    # an item in the air in lane 2, a bullet low in lane 1
    L = 2
    ix = 600 + 28 * L
    s.sprite('shadow.png', ix - 120, 380 + 56 * L, 0, 0.5, z=31 - 10 * L)
    s.sprite('item_plate.png', ix - 120 + 6, 380 + 56 * L - 20 + 20 + 180, 0, 0, z=31.1 - 10 * L)
    s.sprite('wing.png', ix - 120 + 11, 380 + 56 * L + 185, 0, 0, z=31.2 - 10 * L)
    L = 1
    bx = 200 + 28 * L
    s.sprite('shadow.png', bx, 360 + 56 * L, 0, 0, z=31 - 10 * L, opacity=0.4)
    s.sprite('bullet_0.png', bx + 10, 360 + 56 * L + 36, 0, 0, z=31.1 - 10 * L)
    # hud
    s.sprite('pause_btn.png', 50, H - 50, z=100)
    s.text('12 m', (W - 180) * 0.5 + 180, H - 44, 40, z=100, ay=1)
    s.text('34 coins', (W - 180) * 0.5 + 180, H - 6, 30, z=100, ay=1)
    for i in range(3):
        s.sprite('heart.png', 50 * i + 30, H - 120, z=100)
    s.box(0, 0, W, 200, '#000', z=100)
    s.sprite('jump.png', W / 2, 100, z=101, tint=(200, 50, 50) if wings else None)
    if wings:
        s.sprite('winglabel.png', W / 2, 100, z=102)
    else:
        s.text('JUMP', W / 2, 100, 80, z=101)
    s.sprite('swipe.png', W / 2, 200 + 300, z=110, opacity=0.6)
    s.text('Flick up to move to the back lane', W / 2, 426, 32, z=111, ay=1)
    s.write(out)


def title_scene(assets, H, out):
    W = 640
    D = 100
    s = Scene(assets, W, H)
    # backdrop: a demo run at (0, D + 50)
    s.sprite('back_sky_2.png', 0, 520 + D + 50, 0, 0, z=-5)
    s.box(0, 960 + D + 50, W, H, '#ff6600', z=-5)
    s.sprite('back_bl_2.png', -100, 570 + D, 0, 0, z=-2)
    s.sprite('back_bl_2.png', 538, 570 + D, 0, 0, z=-2)
    s.sprite('back_bl_1.png', -300, 570 + D, 0, 0, z=-1)
    s.sprite('back_bl_1.png', 338, 570 + D, 0, 0, z=-1)
    s.sprite('building.png', W / 2, 250 + D, 0.5, 0, z=1)
    for i in range(6):
        s.sprite('window.png', 130 * i + 20, 280 + D, 0, 0, z=2)
    s.sprite('runner_0.png', 146, 486 + D, 1, 0, z=10)
    s.sprite('shadow.png', 146, 486 + D, 1, 0.5, z=4)
    s.box(0, 0, W, D + 260, '#212121', z=20)
    # (the START button is a 254 x 218 nine-slice in the game; shown unstretched)
    s.sprite('small_button.png', W * 0.25, D + 130, z=21)
    s.text('START', W * 0.25, D + 130, 40, z=22)
    s.sprite('small_button.png', W * 0.75, D + 130, z=21)
    s.text('Other Games', W * 0.75, D + 130, 32, z=22)
    s.sprite('new_icon.png', W * 0.75 + 127 - 10, D + 130 + 52 - 10, z=22)
    s.sprite('title_back3.png', W / 2, H - 10, 0.5, 1, z=30)
    s.text('Tarvex', W / 2, H - 90, 52, z=31)
    s.text('ver 1.0.0', W / 2 + 300 - 25, H - 170 + 20, 24, z=31, anchor='end', ay=0)
    s.text('BEST 152 m   340 coins', W / 2, H - 180, 28, z=31, ay=1)
    s.write(out)


def shop_scene(assets, H, out):
    W = 640
    s = Scene(assets, W, H)
    s.box(0, 0, W, H, '#212121')
    s.box(0, H - 120, W, 120, '#ff6633', z=10)
    s.sprite('menu_back2.png', W / 2, H - 60, z=10.1)
    s.text('Power Up', 130, H - 60, 30, z=11)
    s.sprite('coin_icon.png', 294, H - 60, z=11)
    s.text('12,345', 464, H - 60, 40, '#fff', z=11)
    s.box(0, 0, W, 160, '#ff6633', z=10)
    s.sprite('menu_back_button.png', W / 2, 80, z=11)
    s.text('Back', W / 2, 80, 36, z=12)
    names = ['coinlevel.png', 'muchcoin.png', 'nohole.png', 'wing.png', 'invincible.png',
             'startdash.png', 'heart.png', 'heart.png']
    top = H - 120 - 20
    for i, img in enumerate(names[:5]):
        y = top - 170 * i
        pw, ph = s.sprite('item_plate.png', 5, y, 0, 1, z=1)
        s.sprite(img, 5 + pw / 2, y - ph / 2, z=2)
        X = 5 + pw + 10
        s.box(X, y - 24, 348, 24, '#f48e17', z=1)
        s.box(X + 4, y - 20, 340, 16, '#000', z=1.1)
        s.box(X + 4, y - 20, 340 * (i % 5) / 4, 16, '#ff0000', z=1.2)
        bw, bh = s.sprite('powerup_button.png', X + 358, y, 0, 1, z=1)
        s.text('Power Up', X + 358 + bw / 2, y - bh / 2, 24, z=2)
        s.text('Coins on the course: some', X, y - 29 - 14, 28, '#fff', z=2, anchor='start')
        s.text('bronze coins become silver.', X, y - 29 - 48, 28, '#fff', z=2, anchor='start')
        s.text('%d/4' % (i % 5), 5 + pw / 2, y - ph - 10 - 14, 28, '#fff', z=2)
        s.text('5,000', X + 358 + bw, y - bh - 30, 28, '#fff', z=2, anchor='end')
        s.sprite('coin_icon_s.png', X + 358 + bw - 80, y - bh - 30, 1, 0.5, z=2)
    s.box(W - 24, 170, 14, H - 120 - 160 - 20, '#cccccc', z=10)
    s.box(W - 27, H - 120 - 10 - 200, 20, 200, '#e4af61', z=11)
    s.write(out)


def modal_scene(assets, H, out):
    W = 640
    s = Scene(assets, W, H)
    s.sprite('back_sky_1.png', 0, 520, 0, 0, z=-5)
    s.sprite('building.png', W / 2, 200, 0.5, 0, z=1)
    s.box(0, 0, W, H, '#000', z=5, opacity=150 / 255.0)
    px, py = W / 2, H / 2
    pw, ph = s.sprite('modal_back.png', px, py, z=6)
    ox, oy = px - pw / 2, py - ph / 2
    s.text('Thank You for Playing!', ox + 256, oy + 376, 26, z=7)
    s.text('Enjoying Tarvex? A short review with a few', ox + 20, oy + 230, 26, z=7, anchor='start')
    s.text('stars helps us a lot.', ox + 20, oy + 196, 26, z=7, anchor='start')
    labels = ['Rate it', 'Later', 'No thanks']
    for i, t in enumerate(labels):
        x = ox + (2 * i + 1) / 6.0 * 512
        s.sprite('modal_button.png', x, oy + 50, z=7)
        s.text(t, x, oy + 50, 24, z=8)
    s.write(out)


def main():
    assets, outdir = sys.argv[1], sys.argv[2]
    H = int(sys.argv[3]) if len(sys.argv) > 3 else 1136
    os.makedirs(outdir, exist_ok=True)
    run_scene(assets, H, os.path.join(outdir, 'run.svg'))
    run_scene(assets, H, os.path.join(outdir, 'run_night.svg'), sky=3, wings=False)
    title_scene(assets, H, os.path.join(outdir, 'title.svg'))
    shop_scene(assets, H, os.path.join(outdir, 'shop.svg'))
    modal_scene(assets, H, os.path.join(outdir, 'modal.svg'))


if __name__ == '__main__':
    main()
