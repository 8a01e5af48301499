#!/usr/bin/env python3
"""The soak's memory judge on synthetic logs: steady growth is refused even
when a start-up peak hides it from the window comparison."""
import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import soak_script  # noqa: E402

HOUR = soak_script.FRAMES_PER_HOUR
EVERY = 600  # the player's memory-log pace, frames


def session(leak_kb_per_hour, start_peak_kb=0, base_kb=21000, noise_kb=400):
    """An hour of samples: a flat heap with the allocator's noise around it, an
    optional peak during the first five minutes, and a steady leak."""
    samples = []
    for frame in range(0, HOUR + 1, EVERY):
        index = frame // EVERY
        heap = base_kb + (noise_kb if index % 2 else -noise_kb)
        heap += int(leak_kb_per_hour * frame / HOUR)
        if frame < 5 * soak_script.FRAMES_PER_MINUTE:
            heap += start_peak_kb
        samples.append({"frame": frame, "rss_kb": heap + 20000, "anon_kb": heap + 9000,
                        "heap_kb": heap, "peak_kb": heap + 21000})
    return samples


class SoakJudgeTest(unittest.TestCase):
    def judge(self, *runs):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for i, samples in enumerate(runs):
                path = os.path.join(folder, f"memory{i}.jsonl")
                with open(path, "w", encoding="utf-8") as log:
                    log.writelines(json.dumps(m) + "\n" for m in samples)
                paths.append(path)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = soak_script.memory(paths)
        return status, out.getvalue()

    def test_verdicts(self):
        cases = [  # (leak kB an hour, start-up peak kB, passes)
            (0, 0, True),
            (0, 3000, True),
            (-300, 0, True),
            (700, 0, True),
            (1024, 0, False),
            (1600, 0, False),
            (1600, 3000, False),
        ]
        for leak, peak, passes in cases:
            with self.subTest(leak=leak, peak=peak):
                status, out = self.judge(session(leak, peak), session(leak, peak, noise_kb=250))
                self.assertEqual(status == 0, passes, out)
                self.assertIn("slope", out)

    def test_start_peak_hides_a_leak_from_the_windows_but_not_from_the_slope(self):
        samples = session(1600, start_peak_kb=3000)
        growth, _ = soak_script.window_growth("synthetic", samples)
        self.assertLessEqual(growth, soak_script.GROWTH_LIMIT_KB)
        slope = soak_script.slope_of(samples, 10 * soak_script.FRAMES_PER_MINUTE)
        self.assertAlmostEqual(slope, 1600, delta=60)

    def test_the_smallest_run_is_judged(self):
        # Scheduling moves the allocator's noise between runs; a leak grows in
        # every run, so one clean run clears a noisy one.
        status, _ = self.judge(session(1600), session(0))
        self.assertEqual(status, 0)
        status, _ = self.judge(session(1600), session(1200))
        self.assertEqual(status, 1)

    def test_short_log_is_refused(self):
        status, out = self.judge(session(0)[:10])
        self.assertEqual(status, 1)
        self.assertIn("fewer than two", out)


if __name__ == "__main__":
    unittest.main()
