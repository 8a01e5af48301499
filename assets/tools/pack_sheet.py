#!/usr/bin/env python3
"""Packs sprite frames into one texture and writes its property list.

Usage: pack_sheet.py --texture runner.png --svg-out runner.svg \
                     --plist-out runner.plist FRAME=PATH.svg:WxH ...

Frames are packed at the SVG level: each frame's drawing is nested, at its
place, in one sheet SVG, which the build then rasterises once. So the packer
never decodes a picture and the texture is as sharp as the frames themselves.

Layout: shelves, tallest frames first (ties in the order given), with
PADDING pixels around and between frames so that neighbours never bleed into
each other when the engine samples a frame's edge. The sheet's width is the one
that gives the smallest texture. The result depends only on
the frame list, so it is the same on every build.

The property list is the format the engine reads ("format" 2):
frames -> name -> frame, offset, rotated, sourceColorRect, sourceSize;
metadata -> format, textureFileName, size. Frames are never trimmed or rotated.
"""

import argparse
import os
import re

PADDING = 2


def parse_frame(arg):
    name, rest = arg.split('=', 1)
    path_, size = rest.rsplit(':', 1)
    w, h = (int(v) for v in size.split('x'))
    return name, path_, w, h


def layout(frames, width):
    """Shelf packing into a sheet `width` wide: (positions, height)."""
    order = sorted(range(len(frames)), key=lambda i: (-frames[i][3], i))
    pos = {}
    x, y, shelf = PADDING, PADDING, 0
    for i in order:
        _, _, w, h = frames[i]
        if x + w + PADDING > width and x > PADDING:
            x, y, shelf = PADDING, y + shelf + PADDING, 0
        pos[i] = (x, y)
        x += w + PADDING
        shelf = max(shelf, h)
    return pos, y + shelf + PADDING


def choose(frames):
    """The width whose layout has the smallest area (ties: the squarer one)."""
    widest = max(w for _, _, w, _ in frames) + 2 * PADDING
    total = sum(w + PADDING for _, _, w, _ in frames) + PADDING
    best = None
    for width in range(widest, total + 1):
        pos, height = layout(frames, width)
        key = (width * height, abs(width - height))
        if best is None or key < best[0]:
            best = (key, width, pos, height)
    return best[1], best[2], best[3]


def inner_svg(text, prefix):
    """The drawing inside a frame's <svg> element, with its ids made unique."""
    start = text.index('>', text.index('<svg')) + 1
    end = text.rindex('</svg>')
    body = text[start:end]
    body = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), body)
    body = re.sub(r'url\(#([^)]+)\)', lambda m: 'url(#%s%s)' % (prefix, m.group(1)), body)
    body = re.sub(r'href="#([^"]+)"', lambda m: 'href="#%s%s"' % (prefix, m.group(1)), body)
    return body


def plist(frames, pos, texture, width, height):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">',
           '<dict>',
           '    <key>frames</key>',
           '    <dict>']
    for i, (name, _, w, h) in enumerate(frames):
        x, y = pos[i]
        out += ['        <key>%s</key>' % name,
                '        <dict>',
                '            <key>frame</key>',
                '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '            <key>offset</key>',
                '            <string>{0,0}</string>',
                '            <key>rotated</key>',
                '            <false/>',
                '            <key>sourceColorRect</key>',
                '            <string>{{0,0},{%d,%d}}</string>' % (w, h),
                '            <key>sourceSize</key>',
                '            <string>{%d,%d}</string>' % (w, h),
                '        </dict>']
    out += ['    </dict>',
            '    <key>metadata</key>',
            '    <dict>',
            '        <key>format</key>',
            '        <integer>2</integer>',
            '        <key>textureFileName</key>',
            '        <string>%s</string>' % texture,
            '        <key>size</key>',
            '        <string>{%d,%d}</string>' % (width, height),
            '    </dict>',
            '</dict>',
            '</plist>']
    return '\n'.join(out) + '\n'


def write(path_, text):
    tmp = path_ + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(tmp, path_)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--texture', required=True)
    ap.add_argument('--svg-out', required=True)
    ap.add_argument('--plist-out', required=True)
    ap.add_argument('frames', nargs='+')
    a = ap.parse_args()
    frames = [parse_frame(f) for f in a.frames]
    width, pos, height = choose(frames)
    body = ''
    for i, (name, src, w, h) in enumerate(frames):
        with open(src, encoding='utf-8') as f:
            text = f.read()
        head = re.search(r'<svg[^>]*\swidth="(\d+)"[^>]*\sheight="(\d+)"', text)
        if not head or (int(head.group(1)), int(head.group(2))) != (w, h):
            raise SystemExit('pack_sheet.py: %s is not %dx%d' % (src, w, h))
        x, y = pos[i]
        body += ('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" '
                 'overflow="hidden">%s</svg>\n' % (x, y, w, h, w, h,
                                                   inner_svg(text, 'f%d_' % i)))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d">\n%s</svg>\n' % (width, height, width, height, body))
    write(a.svg_out, svg)
    write(a.plist_out, plist(frames, pos, a.texture, width, height))


if __name__ == '__main__':
    main()
