#include "layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "desktop/screenshooter.h"
#include "desktop/session.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/view.h"

namespace tarvex::desktop::test {
namespace {

// A colour layer this much of the visible area counts as covering the screen.
constexpr float kCoverShare = 0.95f;
// A text at a displayed opacity below this is fading, not meant to be read.
constexpr std::uint8_t kFadedBelow = 128;
// Pixels a glyph covers at least this much are its core (antialiased edges
// blend with the backdrop and would understate the contrast).
constexpr double kCoreCoverage = 0.75;
// The contrast of a text is that of its worst fifth of glyph pixels: a word
// on a busy backdrop is as readable as its weakest stretch.
constexpr double kWorstShare = 0.2;
// A plate at least this opaque hides the texts drawn before it inside it.
constexpr std::uint8_t kOpaqueFrom = 250;

bool isKind(const eng::Node& n, const char* kind) {
    return std::strcmp(n.kind(), kind) == 0;
}

// Drawn things a text or a button can sit on.
bool isPlateKind(const eng::Node& n) {
    return isKind(n, "Sprite") || isKind(n, "NineSlice") || isKind(n, "PushButton") ||
           isKind(n, "MenuItem") || isKind(n, "ColorLayer");
}

// A button or menu item is a plate when it shows an image; one that shows
// only its label is a text link.
bool showsImage(const eng::Node& n) {
    if (isKind(n, "PushButton")) return n.getOpacity() > 0;
    if (!isKind(n, "MenuItem")) return true;
    return std::any_of(n.getChildren().begin(), n.getChildren().end(), [](const eng::Node* c) {
        return c->isVisible() && c->getOpacity() > 0 &&
               (isKind(*c, "Sprite") || isKind(*c, "NineSlice"));
    });
}

bool isWidgetKind(const eng::Node& n) {
    return isKind(n, "PushButton") || isKind(n, "MenuItem");
}

eng::Rect worldBox(const eng::Node& n, eng::Rect local) {
    const eng::Affine t = n.nodeToWorldTransform();
    const eng::Vec2 corners[4] = {t.apply(local.origin), t.apply({local.maxX(), local.minY()}),
                                  t.apply({local.maxX(), local.maxY()}),
                                  t.apply({local.minX(), local.maxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

eng::Rect contentBox(const eng::Node& n) {
    const eng::Size s = n.getContentSize();
    return worldBox(n, {0, 0, s.width, s.height});
}

// The laid-out lines of a label in its own space (not its box, which may be
// wider than the text or shorter than wrapped lines).
eng::Rect linesBox(const eng::Label& l) {
    const eng::Size box = l.getContentSize();
    const int lines = l.getLineCount();
    if (lines == 0) return {0, 0, 0, 0};
    const float lineH = l.getLineHeight();
    const float textH = lineH * float(lines);
    float top = box.height;
    if (l.getVerticalAlignment() == eng::TextVAlign::Center) top = (box.height + textH) * 0.5f;
    if (l.getVerticalAlignment() == eng::TextVAlign::Bottom) top = textH;
    float x0 = box.width, x1 = 0;
    for (int i = 0; i < lines; ++i) {
        const float w = l.getLineWidth(i);
        float x = 0;
        if (l.getHorizontalAlignment() == eng::TextHAlign::Center) x = (box.width - w) * 0.5f;
        if (l.getHorizontalAlignment() == eng::TextHAlign::Right) x = box.width - w;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x + w);
    }
    return {x0, top - textH, x1 - x0, textH};
}

eng::Rect intersection(eng::Rect a, eng::Rect b) {
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool within(eng::Rect inner, eng::Rect outer) {
    constexpr float kTolerance = 0.5f;
    return inner.minX() >= outer.minX() - kTolerance && inner.maxX() <= outer.maxX() + kTolerance &&
           inner.minY() >= outer.minY() - kTolerance && inner.maxY() <= outer.maxY() + kTolerance;
}

bool empty(eng::Rect r) {
    return r.size.width <= 0.f || r.size.height <= 0.f;
}

std::string describe(eng::Rect r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", r.minX(), r.minY(), r.maxX(),
                  r.maxY());
    return text;
}

std::string widgetName(const eng::Node& n) {
    for (const eng::Node* c : n.getChildren()) {
        if (const auto* s = dynamic_cast<const eng::Sprite*>(c)) return s->imageName();
        if (const auto* s = dynamic_cast<const eng::NineSlice*>(c)) return s->imageName();
    }
    if (const auto* s = dynamic_cast<const eng::Sprite*>(&n)) return s->imageName();
    if (const auto* s = dynamic_cast<const eng::NineSlice*>(&n)) return s->imageName();
    return n.className();
}

struct Walker {
    eng::Rect screen;
    std::vector<LaidOutItem> items;

    struct Context {
        std::string path;
        eng::Rect clip;
        const eng::Node* plate = nullptr;
        const eng::Node* outerPlate = nullptr;  // the plate's own plate
    };

    void visit(const eng::Node& n, const Context& parent) {
        if (!n.isVisible()) return;
        Context here = parent;
        here.path += "/" + n.className();
        if (!n.getName().empty()) here.path += "(" + n.getName() + ")";
        const bool drawn = n.getDisplayedOpacity() > 0;
        const auto& children = n.getChildren();
        std::size_t i = 0;
        Context inner = here;
        if (n.clipsChildren()) inner.clip = intersection(inner.clip, contentBox(n));
        if (drawn && isPlateKind(n) && showsImage(n) && n.getContentSize().width > 0 &&
            n.getContentSize().height > 0) {
            inner.outerPlate = inner.plate;
            inner.plate = &n;
        }
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
            visit(*children[i], inner);
        }
        self(n, here, drawn);
        for (; i < children.size(); ++i) visit(*children[i], inner);
    }

    void self(const eng::Node& n, const Context& c, bool drawn) {
        if (!drawn) return;
        if (isPlateKind(n)) {
            const eng::Rect area = contentBox(n);
            const eng::Rect covered = intersection(area, screen);
            const float share =
                covered.size.width * covered.size.height / (screen.size.width * screen.size.height);
            const bool opaque = n.getDisplayedOpacity() >= kOpaqueFrom;
            for (LaidOutItem& item : items) {
                if (share >= kCoverShare || (opaque && within(item.box, area))) {
                    item.shaded = true;
                } else if (opaque) {
                    cutBy(item, area);
                }
            }
        }
        const auto* label = dynamic_cast<const eng::Label*>(&n);
        const bool badge = !label && isPlateKind(n) && hasLabelChild(n);
        if (!label && !isWidgetKind(n) && !badge) return;
        if (label && label->getString().find_first_not_of(" \n") == std::string::npos) return;
        if (!label && !showsImage(n)) return;  // a text link: only its label shows
        LaidOutItem item;
        item.node = &n;
        item.label = label;
        item.what = label ? label->getString() : widgetName(n);
        item.path = c.path;
        const eng::Rect full = label ? worldBox(n, linesBox(*label)) : contentBox(n);
        item.box = intersection(full, c.clip);
        if (empty(item.box)) return;  // scrolled out of its view or off the screen
        // A badge sits on a button's corner and may reach past the button,
        // not past what holds the button.
        const eng::Node* plate = badge ? c.outerPlate : c.plate;
        if (plate) {
            const eng::Rect whole = contentBox(*plate);
            item.plate = intersection(whole, c.clip);
            // What a scroll view cuts off is judged by the part that shows.
            const bool cut = item.plate.size.width < whole.size.width ||
                             item.plate.size.height < whole.size.height ||
                             item.box.size.width < full.size.width ||
                             item.box.size.height < full.size.height;
            item.hasPlate = !cut;
        }
        item.faded = n.getDisplayedOpacity() < kFadedBelow;
        items.push_back(std::move(item));
    }

    // A band drawn across part of an item (a menu's footer over a page's
    // row) leaves only the part outside it to judge.
    static void cutBy(LaidOutItem& item, eng::Rect band) {
        eng::Rect& b = item.box;
        if (band.minX() > b.minX() || band.maxX() < b.maxX()) return;
        if (band.maxY() <= b.minY() || band.minY() >= b.maxY()) return;
        const float below = band.minY() - b.minY();
        const float above = b.maxY() - band.maxY();
        if (below <= 0 && above <= 0) {
            item.shaded = true;
            return;
        }
        b = below >= above ? eng::Rect(b.minX(), b.minY(), b.size.width, below)
                           : eng::Rect(b.minX(), band.maxY(), b.size.width, above);
        item.hasPlate = false;
    }

    static bool hasLabelChild(const eng::Node& n) {
        for (const eng::Node* c : n.getChildren()) {
            if (dynamic_cast<const eng::Label*>(c) && c->isVisible()) return true;
        }
        return false;
    }
};

// Device pixels of a world rectangle, clamped to the frame.
struct PixelRect {
    int x0, y0, x1, y1;
};

PixelRect toPixels(const eng::View& view, eng::Rect r, int width, int height) {
    const eng::Vec2 a = view.designToPixels({r.minX(), r.minY()});
    const eng::Vec2 b = view.designToPixels({r.maxX(), r.maxY()});
    PixelRect p{int(std::floor(std::min(a.x, b.x))), int(std::floor(std::min(a.y, b.y))),
                int(std::ceil(std::max(a.x, b.x))), int(std::ceil(std::max(a.y, b.y)))};
    p.x0 = std::clamp(p.x0, 0, width);
    p.x1 = std::clamp(p.x1, 0, width);
    p.y0 = std::clamp(p.y0, 0, height);
    p.y1 = std::clamp(p.y1, 0, height);
    return p;
}

std::uint8_t opposite(std::uint8_t c) {
    return c < 128 ? 255 : 0;
}

double channel(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double contrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<LaidOutItem> collectItems(const eng::Scene& scene) {
    const eng::Director& d = eng::Director::get();
    Walker w;
    w.screen = eng::Rect(d.getVisibleOrigin(), d.getVisibleSize());
    w.visit(scene, {"", w.screen, nullptr});
    return std::move(w.items);
}

std::vector<LayoutProblem> checkPlacement(const std::vector<LaidOutItem>& items, Margins margin,
                                          float slack) {
    std::vector<LayoutProblem> out;
    for (const LaidOutItem& item : items) {
        if (!item.hasPlate || item.shaded) continue;
        // A text keeps clear of its plate's edges; a button may meet them.
        const eng::Rect& b = item.box;
        const eng::Rect& p = item.plate;
        const float sides = std::min(b.minX() - p.minX(), p.maxX() - b.maxX());
        const float ends = std::min(b.minY() - p.minY(), p.maxY() - b.maxY());
        const bool fits =
            item.label ? sides >= margin.sides && ends >= margin.ends : sides >= 0.f && ends >= 0.f;
        if (!fits) {
            char gap[64];
            std::snprintf(gap, sizeof gap, "%.1f at the sides and %.1f above or below", sides,
                          ends);
            out.push_back({"inside", item.what,
                           describe(b) + " keeps " + gap + " from its plate " + describe(p) +
                               " at " + item.path});
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LaidOutItem& a = items[i];
        if (!a.label || a.shaded) continue;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const LaidOutItem& b = items[j];
            if (!b.label || b.shaded) continue;
            const eng::Rect shared = intersection(a.box, b.box);
            if (shared.size.width > slack && shared.size.height > slack) {
                out.push_back({"overlap", a.what + "\" and \"" + b.what,
                               describe(a.box) + " and " + describe(b.box)});
            }
        }
    }
    return out;
}

std::vector<TextContrast> measureContrast(Session& session, Screenshooter& shooter,
                                          const std::vector<LaidOutItem>& items,
                                          std::string* error) {
    eng::Director& director = session.engine().director();
    std::vector<eng::Label*> labels;
    for (const LaidOutItem& item : items) {
        if (item.label) labels.push_back(const_cast<eng::Label*>(item.label));
    }
    // Three pictures: as drawn; with every text in the opposite colour, which
    // tells the glyphs' coverage whatever lies behind them; with no texts.
    auto drawn = shooter.shoot(session, error);
    if (!drawn) return {};
    std::vector<eng::Color4B> colours;
    for (eng::Label* l : labels) {
        const eng::Color4B c = l->getTextColor();
        colours.push_back(c);
        l->setTextColor(eng::Color4B(opposite(c.r), opposite(c.g), opposite(c.b), c.a));
    }
    director.redraw();
    auto inverted = shooter.shoot(session, error);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setTextColor(colours[i]);
        labels[i]->setVisible(false);
    }
    director.redraw();
    auto backdrop = shooter.shoot(session, error);
    for (eng::Label* l : labels) l->setVisible(true);
    director.redraw();
    if (!inverted || !backdrop) return {};

    const int w = shooter.width(), h = shooter.height();
    std::vector<TextContrast> out;
    for (const LaidOutItem& item : items) {
        if (!item.label || item.shaded || item.faded) continue;
        TextContrast t{item.what + " @" + item.path, item.what, 1.0};
        const eng::Label& l = *item.label;
        const eng::Color3B tint = l.getDisplayedColor();
        const eng::Color4B text = l.getTextColor();
        if (l.hasOutline()) {
            // Every glyph is ringed by its outline: that is its backdrop.
            const eng::Color4B o = l.getOutlineColor();
            t.ratio = contrastRatio(relativeLuminance(text.r, text.g, text.b),
                                    relativeLuminance(o.r, o.g, o.b));
            out.push_back(std::move(t));
            continue;
        }
        // The channel on which the two text colours differ most measures coverage.
        const int ink[3] = {text.r * tint.r / 255, text.g * tint.g / 255, text.b * tint.b / 255};
        const int flip[3] = {opposite(text.r) * tint.r / 255, opposite(text.g) * tint.g / 255,
                             opposite(text.b) * tint.b / 255};
        int ch = 0;
        for (int c = 1; c < 3; ++c) {
            if (std::abs(ink[c] - flip[c]) > std::abs(ink[ch] - flip[ch])) ch = c;
        }
        const int span = std::abs(ink[ch] - flip[ch]);
        const PixelRect r = toPixels(*director.getView(), item.box, w, h);
        std::vector<double> ratios;
        for (int y = r.y0; y < r.y1 && span > 0; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const std::size_t k = (std::size_t(y) * w + x) * 4;
                const double coverage =
                    std::abs(int((*drawn)[k + ch]) - int((*inverted)[k + ch])) / double(span);
                if (coverage < kCoreCoverage) continue;
                const double shown =
                    relativeLuminance((*drawn)[k], (*drawn)[k + 1], (*drawn)[k + 2]);
                const double back =
                    relativeLuminance((*backdrop)[k], (*backdrop)[k + 1], (*backdrop)[k + 2]);
                ratios.push_back(contrastRatio(shown, back));
            }
        }
        // No glyph shows: something the host draws over the game (an ad's
        // placeholder) hides the text.
        if (ratios.empty()) continue;
        const auto nth = ratios.begin() + std::ptrdiff_t(kWorstShare * double(ratios.size()));
        std::nth_element(ratios.begin(), nth, ratios.end());
        t.ratio = *nth;
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace tarvex::desktop::test
