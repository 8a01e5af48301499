"""Small helpers for writing SVG text by hand in Python (standard library only).

Numbers are printed with at most two decimals so that the same drawing always
gives the same bytes.
"""

import math


def n(v):
    """A number as SVG text: integers stay integers, others get two decimals."""
    r = round(float(v), 2)
    if r == int(r):
        return str(int(r))
    return ('%.2f' % r).rstrip('0').rstrip('.')


def pts(points):
    return ' '.join(n(x) + ',' + n(y) for x, y in points)


def doc(w, h, body, defs=''):
    d = '<defs>' + defs + '</defs>' if defs else ''
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">%s%s</svg>\n' % (w, h, w, h, d, body))


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip('_').replace('_', '-')
        out.append('%s="%s"' % (k, n(v) if isinstance(v, (int, float)) else v))
    return ' '.join(out)


def rect(x, y, w, h, fill, rx=0, **kw):
    return '<rect %s/>' % attrs(x=x, y=y, width=w, height=h, rx=rx or None,
                                fill=fill, **kw)


def circle(cx, cy, r, fill, **kw):
    return '<circle %s/>' % attrs(cx=cx, cy=cy, r=r, fill=fill, **kw)


def ellipse(cx, cy, rx, ry, fill, **kw):
    return '<ellipse %s/>' % attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, **kw)


def poly(points, fill, **kw):
    return '<polygon %s/>' % attrs(points=pts(points), fill=fill, **kw)


def polyline(points, stroke, width, **kw):
    kw.setdefault('stroke_linecap', 'round')
    kw.setdefault('stroke_linejoin', 'round')
    return '<polyline %s/>' % attrs(points=pts(points), fill='none',
                                    stroke=stroke, stroke_width=width, **kw)


def path(d, fill, **kw):
    return '<path %s/>' % attrs(d=d, fill=fill, **kw)


def group(body, **kw):
    a = attrs(**kw)
    return '<g%s>%s</g>' % ((' ' + a) if a else '', body)


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1, units=None):
    s = ''.join('<stop offset="%s" stop-color="%s"%s/>' % (
        n(o), c, (' stop-opacity="%s"' % n(a)) if a is not None else '')
        for o, c, a in [(t + (None,))[:3] for t in stops])
    u = ' gradientUnits="%s"' % units if units else ''
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s'
            '</linearGradient>' % (id_, n(x1), n(y1), n(x2), n(y2), u, s))


def rounded_rect_path(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ('M%s,%s H%s A%s,%s 0 0 1 %s,%s V%s A%s,%s 0 0 1 %s,%s H%s '
            'A%s,%s 0 0 1 %s,%s V%s A%s,%s 0 0 1 %s,%s Z' % (
                n(x + r), n(y), n(x + w - r), n(r), n(r), n(x + w), n(y + r),
                n(y + h - r), n(r), n(r), n(x + w - r), n(y + h), n(x + r),
                n(r), n(r), n(x), n(y + h - r), n(y + r), n(r), n(r),
                n(x + r), n(y)))


def star_points(cx, cy, r_out, r_in, k=5, rot=-90):
    out = []
    for i in range(2 * k):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / k)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


class Lcg:
    """A fixed pseudo-random sequence (Numerical Recipes LCG), so that
    'random' skylines and stars are the same on every build."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (1664525 * self.s + 1013904223) & 0xFFFFFFFF
        return self.s

    def uniform(self, a, b):
        return a + (b - a) * (self.next() / 4294967296.0)

    def randint(self, a, b):
        return a + self.next() % (b - a + 1)
