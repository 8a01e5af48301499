package com.velmorak.tarvex;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import javax.imageio.ImageIO;

/**
 * A whole session driven from Java through the activity's natives only, as a
 * phone's activity and its GL surface view drive the real library: the same
 * script, seed, clock and frame step as a desktop headless session whose
 * dumps it is compared with (frame pictures, the host calls, the store).
 *
 * usage: ActivitySession --assets DIR --data DIR --script FILE --frames N
 *            --frame WxH --desktop-dumps DIR --store-json PROGRAM --out DIR
 *            [--emulator PROGRAM]   (runs the store program under it)
 *
 * The script is the desktop player's (tap, down, move, up, key back,
 * background, foreground, callback finishMovieAd, dump); positions are
 * design units, turned into surface pixels as the phone reports them.
 */
public final class ActivitySession {
    private ActivitySession() {}

    // MotionEvent's masked actions.
    static final int ACTION_DOWN = 0;
    static final int ACTION_UP = 1;
    static final int ACTION_MOVE = 2;

    static final String SETTINGS = "seed=1 clock=1700000000 step=0.016666668";
    static final float DESIGN_WIDTH = 640f;

    /**
     * The same renderer draws both pictures, but the desktop's into an
     * off-screen frame with its rows running down and the phone's into its
     * surface with them running up: an edge exactly on a pixel's centre
     * lands on neighbouring rows. A picture that differs by more, or in more
     * places, is a different frame.
     */
    static final int CHANNEL_TOLERANCE = 8;
    static final double MOST_PIXELS_APART = 0.005;

    record Event(int frame, String kind, String[] args, int line) {}

    static final class Failure extends RuntimeException {
        Failure(String message) { super(message); }
    }

    private static final Map<String, String> options = new TreeMap<>();
    private static int width;
    private static int height;
    private static float scale;
    private static float originX;
    private static float originY;
    private static float viewportHeight;
    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] argv) throws Exception {
        for (int i = 0; i + 1 < argv.length; i += 2) options.put(argv[i], argv[i + 1]);
        for (String o : List.of("--assets", "--data", "--script", "--frames", "--frame",
                 "--desktop-dumps", "--store-json", "--out")) {
            if (!options.containsKey(o)) throw new Failure("missing " + o);
        }
        String[] size = options.get("--frame").split("x");
        width = Integer.parseInt(size[0]);
        height = Integer.parseInt(size[1]);
        int frames = Integer.parseInt(options.get("--frames"));
        List<Event> events = readScript(Path.of(options.get("--script")));
        Path out = Path.of(options.get("--out"));
        Files.createDirectories(out);

        HostActivity.setFrameWidth(width);
        System.loadLibrary("tarvex");
        System.loadLibrary("tarvex_test_surface");
        String noSurface = TestSurface.open(width, height);
        if (noSurface != null) throw new Failure("no GL surface: " + noSurface);

        // As a phone's activity starts: onCreate, then the surface view's renderer.
        HostActivity.setFrame(0);
        if (!HostActivity.nativeStart(options.get("--data"), options.get("--assets"), "en",
                SETTINGS)) {
            throw new Failure("nativeStart refused the session");
        }
        HostActivity.nativeSurfaceCreated();
        HostActivity.nativeSurfaceChanged(width, height, width / HostActivity.FRAME_WIDTH_DP);
        fitDesignArea();

        List<float[]> releases = new ArrayList<>();  // taps lift their finger a frame later
        int pictures = 0;
        for (int f = 0; f < frames && !HostActivity.exitRequested(); ++f) {
            HostActivity.setFrame(f);
            for (float[] at : releases) HostActivity.nativeTouch(ACTION_UP, 0, at[0], at[1]);
            releases.clear();
            boolean dump = false;
            for (Event e : events) {
                if (e.frame() != f) continue;
                dump |= apply(e, releases);
            }
            HostActivity.nativeDrawFrame();
            if (dump || f == frames - 1) {
                compareFrame(f, out);
                ++pictures;
            }
        }
        HostActivity.nativeEnd();
        TestSurface.close();

        compareHostCalls();
        compareStore();
        if (!failures.isEmpty()) {
            for (String f : failures) System.err.println("FAILED: " + f);
            System.exit(1);
        }
        System.out.println("the Java session matched the desktop's: " + pictures
            + " frames, " + HostActivity.calls().size() + " host calls, the store");
    }

    static List<Event> readScript(Path script) throws IOException {
        List<Event> events = new ArrayList<>();
        Pattern line = Pattern.compile("\\s*at\\s+(\\d+)\\s+(.*)");
        int number = 0;
        for (String raw : Files.readAllLines(script, StandardCharsets.UTF_8)) {
            ++number;
            String text = raw.replaceFirst("#.*", "").trim();
            if (text.isEmpty()) continue;
            Matcher m = line.matcher(text);
            if (!m.matches()) throw new Failure(script + ":" + number + ": not \"at FRAME EVENT\"");
            String[] words = m.group(2).trim().split("\\s+");
            String kind = words[0].equals("key") ? "key " + words[1] : words[0];
            String[] args = java.util.Arrays.copyOfRange(words, kind.startsWith("key") ? 2 : 1,
                words.length);
            events.add(new Event(Integer.parseInt(m.group(1)), kind, args, number));
        }
        return events;
    }

    /** The show-all fit of the 640-wide design area, as the engine computes it (floats). */
    static void fitDesignArea() {
        float designHeight = designHeightFor(width, height);
        scale = Math.min(width / DESIGN_WIDTH, height / designHeight);
        originX = (width - DESIGN_WIDTH * scale) * 0.5f;
        viewportHeight = designHeight * scale;
        originY = (height - viewportHeight) * 0.5f;
    }

    static float designHeightFor(int w, int h) {
        double ratio = (float) h / (float) w;
        if (ratio >= 1.9) return 1252f;
        if (ratio >= 1.8) return 1194f;
        if (ratio >= 1.7) return 1136f;
        if (ratio >= 1.6) return 1066f;
        return 960f;
    }

    static float[] pixel(String[] args) {
        float x = Float.parseFloat(args[0]);
        float y = Float.parseFloat(args[1]);
        return new float[] {originX + x * scale, originY + viewportHeight - y * scale};
    }

    /** True when the event asks for this frame's picture. */
    static boolean apply(Event e, List<float[]> releases) throws InterruptedException {
        switch (e.kind()) {
            case "tap" -> {
                float[] at = pixel(e.args());
                HostActivity.nativeTouch(ACTION_DOWN, 0, at[0], at[1]);
                releases.add(at);
            }
            case "down" -> touch(ACTION_DOWN, e);
            case "move" -> touch(ACTION_MOVE, e);
            case "up" -> touch(ACTION_UP, e);
            case "key back" -> HostActivity.nativeBackPressed();
            case "background" -> HostActivity.nativePause();
            case "foreground" -> HostActivity.nativeResume();
            case "callback" -> {
                if (!e.args()[0].equals("finishMovieAd")) {
                    throw new Failure("line " + e.line() + ": only finishMovieAd is delivered");
                }
                // The video's reward arrives from the ad's own thread, as on a phone.
                Thread ad = new Thread(HostActivity::finishMovieAd, "rewarded-video");
                ad.start();
                ad.join();
            }
            case "dump" -> {
                return true;
            }
            default -> throw new Failure("line " + e.line() + ": " + e.kind()
                + " is not an event the Java session delivers");
        }
        return false;
    }

    static void touch(int action, Event e) {
        float[] at = pixel(e.args());
        HostActivity.nativeTouch(action, 0, at[0], at[1]);
    }

    /** The desktop draws its ad placeholders where a phone's ad views would lie. */
    static boolean underAPlaceholder(int x, int y) {
        if (HostActivity.bannerShown()
            && y >= height - (int) (HostActivity.footerAdHeight() + 0.5f)) {
            return true;
        }
        if (HostActivity.rectangleShown()) {
            float dp = width / HostActivity.FRAME_WIDTH_DP;
            int w = (int) (300 * dp);
            int h = (int) (250 * dp);
            int left = (width - w) / 2;
            int top = (int) (height * 0.4f) - h / 2;
            return x >= left && x < left + w && y >= top && y < top + h;
        }
        return false;
    }

    static void compareFrame(int frame, Path out) throws IOException {
        String stem = String.format("frame-%06d", frame);
        byte[] rgba = TestSurface.readPixels(width, height);
        File desktopPng = Path.of(options.get("--desktop-dumps"), stem + ".png").toFile();
        if (!desktopPng.exists()) {
            failures.add(stem + ": the desktop session has no picture of this frame");
            return;
        }
        BufferedImage desktop = ImageIO.read(desktopPng);
        if (desktop.getWidth() != width || desktop.getHeight() != height) {
            failures.add(stem + ": the desktop's picture is another size");
            return;
        }
        BufferedImage phone = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        int apart = 0;
        int worst = 0;
        long compared = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int i = (y * width + x) * 4;
                int r = rgba[i] & 0xFF, g = rgba[i + 1] & 0xFF, b = rgba[i + 2] & 0xFF;
                phone.setRGB(x, y, 0xFF000000 | (r << 16) | (g << 8) | b);
                if (underAPlaceholder(x, y)) continue;
                ++compared;
                int d = desktop.getRGB(x, y);
                int diff = Math.max(Math.abs(r - ((d >> 16) & 0xFF)),
                    Math.max(Math.abs(g - ((d >> 8) & 0xFF)), Math.abs(b - (d & 0xFF))));
                worst = Math.max(worst, diff);
                if (diff > CHANNEL_TOLERANCE) ++apart;
            }
        }
        ImageIO.write(phone, "png", out.resolve(stem + ".png").toFile());
        System.out.printf("%s: largest channel difference %d, %d of %d pixels beyond %d%n", stem,
            worst, apart, compared, CHANNEL_TOLERANCE);
        if (apart > MOST_PIXELS_APART * compared) {
            failures.add(stem + ": " + apart + " pixels differ from the desktop's by more than "
                + CHANNEL_TOLERANCE + " (the Java session's picture is in " + out + ")");
        }
    }

    static void compareHostCalls() throws IOException {
        Pattern call = Pattern.compile("\\{\"frame\":(\\d+),\"op\":\"([A-Za-z]+)\"");
        List<String> desktop = new ArrayList<>();
        for (String line : Files.readAllLines(
                 Path.of(options.get("--desktop-dumps"), "host.jsonl"), StandardCharsets.UTF_8)) {
            Matcher m = call.matcher(line);
            if (!m.lookingAt()) throw new Failure("host.jsonl: unreadable line " + line);
            desktop.add(m.group(1) + " " + m.group(2));
        }
        List<String> phone = HostActivity.calls();
        for (int i = 0; i < Math.max(desktop.size(), phone.size()); ++i) {
            String d = i < desktop.size() ? desktop.get(i) : "(none)";
            String p = i < phone.size() ? phone.get(i) : "(none)";
            if (!d.equals(p)) {
                failures.add("host call " + i + ": the desktop's was \"" + d + "\", the phone's \""
                    + p + "\"");
                return;
            }
        }
    }

    static void compareStore() throws IOException, InterruptedException {
        Path store = Path.of(options.get("--data"), "store.sqlite");
        List<String> command = new ArrayList<>();
        if (options.containsKey("--emulator")) command.add(options.get("--emulator"));
        command.add(options.get("--store-json"));
        command.add(store.toString());
        Process dump = new ProcessBuilder(command)
                           .redirectError(ProcessBuilder.Redirect.INHERIT)
                           .start();
        String phone = new String(dump.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (dump.waitFor() != 0) {
            failures.add("the store could not be read");
            return;
        }
        String desktop = Files.readString(
            Path.of(options.get("--desktop-dumps"), "store.json"), StandardCharsets.UTF_8);
        if (!phone.equals(desktop)) {
            Files.writeString(Path.of(options.get("--out"), "store.json"), phone);
            failures.add("the store differs from the desktop's (the phone's is in "
                + options.get("--out") + "/store.json)");
        }
    }
}
