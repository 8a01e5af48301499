#pragma once
// The end of a command whose work is all on disk: the process goes without
// its teardown (static destructors, the libraries' finalisers, the GL
// driver's among them), which costs a headless start milliseconds after its
// last picture is written and changes nothing anyone can see.
namespace tarvex::desktop {

// Flushes every output stream and ends the process with `status`. Sanitizer
// builds exit normally instead, so that their leak check at exit still runs.
[[noreturn]] void exitWithoutTeardown(int status);

}  // namespace tarvex::desktop
