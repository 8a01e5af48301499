// The GL driver that the headless renderer loads frees little of what it
// allocates and is unloaded at exit, after which LeakSanitizer sees its
// globals' memory as leaked and cannot even name the module. Keeping every
// library loaded for the life of a test process leaves that memory reachable,
// so the leak check still reports leaks of our own.
extern "C" int dlclose(void*) {
    return 0;
}
