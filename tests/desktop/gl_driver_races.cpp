// The software GL driver behind the headless renderer is not instrumented:
// ThreadSanitizer sees its worker threads' locking only through the pthread
// calls it makes, and under load reports the driver destroying a fence's
// mutex and condition that a worker has just released. Race reports with the
// driver's code on their stacks are set aside; the driver never calls our
// code, so no race of ours has it there.
extern "C" const char* __tsan_default_suppressions() {
    return "race:*_dri.so\n"
           "race:libgallium*\n";
}
