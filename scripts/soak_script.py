#!/usr/bin/env python3
"""Writes the soak bot's session as a headless script for the desktop player.

The bot plays laps until the session's frames are used up. A lap starts and
ends on the title screen; on the way it opens a dialog on the title, visits a
menu page (the shop, where it buys, settings with the privacy window, share,
other games, the return dialog after a trip to the background), plays a run
with jumps and lane flicks, pauses it now and then, lets the runner die, and
leaves the result screen (watching the rewarded video every other lap).

Positions are design units of the 640 x 1136 layout; waits are frames at
1/60 s. Lines `at F dump  # expect SCREEN [DIALOG]` are checkpoints: the
soak checks the dumped scene against them, so a bot that has fallen out of
step with the game is caught instead of tapping at nothing for an hour.

usage: soak_script.py FRAMES [--checkpoints] [--dump-every N] > soak.script
       soak_script.py check SCRIPT DUMP_DIR   (0 when every checkpoint holds)
       soak_script.py memory MEMORY_LOG...    (0 when growth is within the limit)
"""
import argparse
import json
import os
import re
import sys

# The game's layout (design units).
START = (160, 218)  # title: START
EXIT_DIALOG_BACK = (480, 324)  # title's exit dialog: Back (Exit would end the game)
RETURN_CONTINUE = (320, 324)  # the return dialog after the background
START_RUN = (320, 921)  # main menu rows
SHOP_ROW = (320, 781)
OTHER_GAMES_ROW = (320, 641)
SETTINGS_ICON = (240, 188)  # main menu footer
SHARE_ICON = (400, 188)
RANKING_ICON = (560, 188)
SHOP_BUY_X = 543  # the shop's Power Up buttons, rows 0..4 from the top
SHOP_BUY_TOP_Y = 944
SHOP_ROW_STEP = 170
SHOP_VISIBLE_ROWS = 5
MUSIC_OFF, MUSIC_ON = (489, 921), (301, 921)  # settings toggles
SOUND_OFF, SOUND_ON = (489, 781), (301, 781)
PRIVACY_ROW = (320, 501)
PRIVACY_CLOSE = (565, 843)
JUMP = (320, 100)  # the control band
FLICK_FROM = (320, 600)
FLICK_DISTANCE = 100
PAUSE_CORNER = (50, 1086)
PAUSE_RESUME = (160, 197)
PAUSE_RESTART = (480, 254)
RESULT_MENU = (160, 140)
RESULT_MOVIE = (480, 266)
TIP_OK = (192, 412)  # the move tip on the result screen
TIP_NO_THANKS = (448, 412)

# How long the game takes (frames), with margin.
LAUNCH_TO_TITLE = 120
SCENE_CHANGE = 90  # a menu page, the title, the menu from the result
DIALOG_OPEN = 45
RUN_INTRO = 330  # Start Run to the first step of the run
RESUME_COUNTDOWN = 60
DEATH_WAIT = 1800  # no input: the runner meets a hole or a needle
RESULT_SETTLE = 240  # the panel rises and the purse counts up
MOVIE_FRAMES = 300  # the rewarded video, as the host reports it
BACKGROUND_FRAMES = 180
PLAY_BEFORE_BREAK = 60
JUMP_EVERY = 47
FLICK_EVERY = 113
TIPS_EVERY = 3  # the move tip comes on every third result until declined


class Bot:
    def __init__(self, frames, checkpoints):
        self.frames = frames
        self.checkpoints = checkpoints
        self.t = 0
        self.lines = []
        self.results = 0
        self.tip_declined = False

    def room(self, frames):
        return self.t + frames < self.frames - 1

    def at(self, frame, event):
        self.lines.append(f"at {frame} {event}")

    def now(self, event, wait=0):
        self.at(self.t, event)
        self.t += wait

    def tap(self, xy, wait):
        self.now(f"tap {xy[0]} {xy[1]}", max(wait, 2))

    def expect(self, screen, dialog=""):
        if self.checkpoints:
            self.at(self.t, f"dump  # expect {screen} {dialog}".rstrip())
        self.t += 2

    def flick(self, direction):
        x, y = FLICK_FROM
        self.at(self.t, f"down {x} {y}")
        self.at(self.t + 1, f"move {x} {y + direction * FLICK_DISTANCE // 2}")
        self.at(self.t + 2, f"move {x} {y + direction * FLICK_DISTANCE}")
        self.at(self.t + 3, f"up {x} {y + direction * FLICK_DISTANCE}")

    def play(self, frames, lap):
        """Jumps and flicks, up twice then down twice, so the lanes are all used."""
        start = self.t
        for i in range(frames):
            phase = i % FLICK_EVERY
            if phase == 0:
                self.t = start + i
                self.flick(1 if (i // FLICK_EVERY + lap) % 4 < 2 else -1)
            elif i % JUMP_EVERY == 0 and 4 < phase < FLICK_EVERY - 2:
                self.at(start + i, f"tap {JUMP[0]} {JUMP[1]}")
        self.t = start + frames + 4

    def title_dialogs(self, lap):
        if lap % 3 == 0:
            self.now("key back", DIALOG_OPEN)
            self.expect("TitleLayer", "InterstitialLayer")
            self.tap(EXIT_DIALOG_BACK, DIALOG_OPEN)

    def menu_trip(self, lap):
        trip = lap % 6
        if trip == 0:
            self.tap(SHOP_ROW, SCENE_CHANGE)
            self.expect("MenuLayer")
            for i in range(2):
                row = (lap // 6 + i) % SHOP_VISIBLE_ROWS
                self.tap((SHOP_BUY_X, SHOP_BUY_TOP_Y - row * SHOP_ROW_STEP), 20)
            self.now("key back", SCENE_CHANGE)
        elif trip == 1:
            self.tap(SETTINGS_ICON, SCENE_CHANGE)
            for xy in (MUSIC_OFF, SOUND_OFF, MUSIC_ON, SOUND_ON):
                self.tap(xy, 10)
            self.tap(PRIVACY_ROW, DIALOG_OPEN)
            self.expect("MenuLayer", "modal_base")
            self.tap(PRIVACY_CLOSE, DIALOG_OPEN)
            self.now("key back", SCENE_CHANGE)
        elif trip == 2:
            self.tap(SHARE_ICON, SCENE_CHANGE)
            self.expect("ShareLayer")
            self.now("key back", SCENE_CHANGE)
        elif trip == 3:
            self.tap(OTHER_GAMES_ROW, SCENE_CHANGE)
            self.expect("MenuLayer")
            self.now("key back", SCENE_CHANGE)
        elif trip == 4:
            self.now("background", BACKGROUND_FRAMES)
            self.now("foreground", DIALOG_OPEN)
            self.expect("MenuLayer", "InterstitialLayer")
            self.tap(RETURN_CONTINUE, DIALOG_OPEN)
        else:
            self.tap(RANKING_ICON, 30)
        self.expect("MenuLayer")

    def run(self, lap):
        self.tap(START_RUN, RUN_INTRO)
        self.expect("GameLayer")
        # Breaks come early, while the runner is surely still alive.
        if lap % 4 == 1:
            self.play(PLAY_BEFORE_BREAK, lap)
            self.tap(PAUSE_CORNER, DIALOG_OPEN)
            self.expect("GameLayer", "InterstitialLayer")
            self.tap(PAUSE_RESUME, RESUME_COUNTDOWN)
        elif lap % 4 == 3:
            self.play(PLAY_BEFORE_BREAK, lap)
            self.now("background", BACKGROUND_FRAMES)
            # The run carries on where it stopped: no pause dialog.
            self.now("foreground", 2)
            self.expect("GameLayer")
        self.play(600 + 120 * (lap % 5), lap)
        # Hands off: the runner dies on its own.
        self.t += DEATH_WAIT

    def result(self, lap):
        self.results += 1
        self.t += RESULT_SETTLE
        if not self.tip_declined and self.results % TIPS_EVERY == 0:
            self.expect("ResultLayer", "ModalLayer")
            decline = self.results >= 2 * TIPS_EVERY
            # The purse counts up only once the tip has gone.
            self.tap(TIP_NO_THANKS if decline else TIP_OK, RESULT_SETTLE)
            self.tip_declined = decline
        self.expect("ResultLayer")
        if lap % 2 == 0:
            self.tap(RESULT_MOVIE, 30)
            self.t += MOVIE_FRAMES
            self.now("callback finishMovieAd", RESULT_SETTLE)
        self.tap(RESULT_MENU, SCENE_CHANGE)
        self.expect("MenuLayer")
        # Full-screen ads are the host's to show; report each as a phone would.
        self.now("callback interstitialAdShown", 2)

    def lap(self, lap):
        self.title_dialogs(lap)
        self.tap(START, SCENE_CHANGE)
        self.expect("MenuLayer")
        # Lap 0 shops: something bought before the first result keeps the
        # power-up tip away.
        self.menu_trip(lap)
        self.run(lap)
        self.result(lap)
        self.now("key back", SCENE_CHANGE)
        self.expect("TitleLayer")

    # The longest lap, with margin: a lap is only begun when it fits.
    LAP_BUDGET = 6000

    def session(self):
        self.t = LAUNCH_TO_TITLE
        self.expect("TitleLayer")
        lap = 0
        while self.room(self.LAP_BUDGET):
            self.lap(lap)
            lap += 1
        while self.room(2):  # the rest on the title, with a Back now and then
            self.t += 1
        return lap


# What marks a dialog in a scene dump: a class, or a node's name.
DIALOG_MARKS = ("InterstitialLayer", "ModalLayer", "modal_base")
CHECKPOINT = re.compile(r"^at (\d+) dump\s+# expect (\S+)(?: (\S+))?$")


def marks_in(node, found):
    if node is None:
        return found
    for mark in DIALOG_MARKS:
        if node.get("class") == mark or node.get("name") == mark:
            found.add(mark)
    for child in node.get("children", []):
        marks_in(child, found)
    return found


def screen_of(tree):
    if tree is None:
        return "none"
    layers = [c["class"] for c in tree.get("children", []) if c["class"] != "Camera"]
    return layers[0] if layers else "none"


def check(script, dump_dir):
    failures, checked = 0, 0
    with open(script, encoding="utf-8") as lines:
        for line in lines:
            m = CHECKPOINT.match(line.strip())
            if not m:
                continue
            frame, screen, dialog = int(m[1]), m[2], m[3]
            path = os.path.join(dump_dir, f"frame-{frame:06d}.json")
            with open(path, encoding="utf-8") as f:
                tree = json.load(f)
            seen, marks = screen_of(tree), marks_in(tree, set())
            want = {dialog} if dialog else set()
            checked += 1
            if seen != screen or marks != want:
                failures += 1
                print(f"frame {frame}: expected {screen} {sorted(want)}, "
                      f"found {seen} {sorted(marks)}")
    print(f"{checked} checkpoints, {failures} failed")
    return 1 if failures or not checked else 0


FRAMES_PER_MINUTE = 3600
FRAMES_PER_HOUR = 60 * FRAMES_PER_MINUTE
WINDOW_MINUTES = 10
GROWTH_LIMIT_KB = 1024
# A start-up peak in the first window can hide steady growth from the window
# comparison; a line fitted to the heap after warm-up cannot be fooled so.
SLOPE_LIMIT_KB_PER_HOUR = 1024


def slope_of(samples, warm_up_frames):
    """Least-squares slope of the heap in use after warm-up, kB an hour."""
    points = [(m["frame"], m["heap_kb"]) for m in samples if m["frame"] >= warm_up_frames]
    if len(points) < 2:
        return None
    n = len(points)
    mean_x = sum(x for x, _ in points) / n
    mean_y = sum(y for _, y in points) / n
    sxx = sum((x - mean_x) ** 2 for x, _ in points)
    sxy = sum((x - mean_x) * (y - mean_y) for x, y in points)
    return sxy / sxx * FRAMES_PER_HOUR if sxx else None


def growth_of(log):
    """(growth, slope, report lines) of one memory log, or (None, None, reason)."""
    with open(log, encoding="utf-8") as lines:
        samples = [json.loads(line) for line in lines if line.strip()]
    growth, report = window_growth(log, samples)
    if growth is None:
        return None, None, report
    slope = slope_of(samples, WINDOW_MINUTES * FRAMES_PER_MINUTE)
    report.append(f"heap slope        {slope:+.0f} kB an hour after the first {WINDOW_MINUTES} min")
    return growth, slope, report


def window_growth(log, samples):
    """(growth, report lines) between the first and last windows, or (None, reason)."""
    if not samples:
        return None, [f"{log}: the log is empty"]
    if any(m.get("heap_kb", -1) < 0 for m in samples):
        return None, [f"{log}: the player could not read its heap figure"]
    window = WINDOW_MINUTES * FRAMES_PER_MINUTE
    end = samples[-1]["frame"] + 1
    if end < 2 * window:
        return None, [f"{log}: {end} frames are fewer than two {WINDOW_MINUTES}-minute windows"]

    def sizes(key, first):
        return [m[key] for m in samples
                if (m["frame"] <= window if first else m["frame"] >= end - window)]

    def rise(key):
        return max(sizes(key, False)) - max(sizes(key, True))

    at_window = next(m for m in samples if m["frame"] >= window)
    report = [f"frames            {end} ({end / FRAMES_PER_MINUTE:.1f} min of game time)",
              f"peak RSS          {max(m['peak_kb'] for m in samples)} kB"]
    for key, name in (("rss_kb", "RSS"), ("anon_kb", "anonymous"), ("heap_kb", "heap")):
        last = sizes(key, False)
        report.append(f"{name + ',':<11}at {WINDOW_MINUTES} min {at_window[key]} kB, "
                      f"last {WINDOW_MINUTES} min {min(last)}..{max(last)} kB, "
                      f"highest rises {rise(key):+d} kB")
    return rise("heap_kb"), report


def memory(logs):
    """The growth between the first and the last ten minutes: the highest
    heap in use (what the game holds from malloc, where a leak lands) of each
    window compared. The resident size also carries what the allocator keeps
    after a free (a 2-3 MB peak that stays for minutes when a live block sits
    above it) and page cache the kernel takes back at will: shown, not
    judged. The session is played several times, as the host thread's work
    interleaves with the game's by scheduling; the smallest growth is judged.
    A leak grows in every run. The slope of a line fitted to the heap after
    the first window is judged as well, smallest of the runs likewise."""
    results = [growth_of(log) for log in logs]
    for growth, _, report in results:
        if growth is None:
            print("\n".join(report))
            return 1
    best = min(range(len(results)), key=lambda i: results[i][0])
    print("\n".join(results[best][2]))
    every = ", ".join(f"{g:+d}" for g, _, _ in results)
    growth = results[best][0]
    print(f"growth            {growth:+d} kB (highest heap in use of the last "
          f"{WINDOW_MINUTES} min minus that of the first, smallest of {len(results)} runs: "
          f"{every} kB; limit {GROWTH_LIMIT_KB} kB)")
    slope = min(s for _, s, _ in results)
    slopes = ", ".join(f"{s:+.0f}" for _, s, _ in results)
    print(f"slope             {slope:+.0f} kB an hour (smallest of {len(results)} runs: "
          f"{slopes}; limit below {SLOPE_LIMIT_KB_PER_HOUR} kB an hour)")
    return 0 if growth <= GROWTH_LIMIT_KB and slope < SLOPE_LIMIT_KB_PER_HOUR else 1


def main(argv):
    if len(argv) == 4 and argv[1] == "check":
        return check(argv[2], argv[3])
    if len(argv) >= 3 and argv[1] == "memory":
        return memory(argv[2:])
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("frames", type=int)
    parser.add_argument("--checkpoints", action="store_true")
    parser.add_argument("--dump-every", type=int, default=0)
    args = parser.parse_args(argv[1:])
    bot = Bot(args.frames, args.checkpoints)
    laps = bot.session()
    lines = bot.lines
    if args.dump_every > 0:
        # Plain dumps at a fixed pace, for comparing sessions frame by frame.
        lines += [f"at {f} dump" for f in range(args.dump_every, args.frames, args.dump_every)]
        lines.sort(key=lambda line: int(line.split()[1]))  # stable: same-frame order kept
    print(f"# soak bot: {laps} laps in {args.frames} frames")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
