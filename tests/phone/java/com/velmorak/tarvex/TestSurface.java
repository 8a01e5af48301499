package com.velmorak.tarvex;

/**
 * The GL surface a phone's surface view would give the session: a headless
 * EGL context, current on the thread that opened it, and its pixels.
 */
final class TestSurface {
    private TestSurface() {}

    /** Null when the context is current on this thread, else the reason. */
    static native String open(int width, int height);
    /** RGBA, rows top to bottom. */
    static native byte[] readPixels(int width, int height);
    static native void close();
}
