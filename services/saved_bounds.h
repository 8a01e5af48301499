#pragma once
// Saved numbers as the game may trust them. A damaged or hand-edited store
// can hold any 32-bit value under any key, so a number with a range is
// clamped where it is read, before it sizes a list or feeds arithmetic. The
// stored value is left alone; the next write of the key replaces it.
#include <string>

namespace tarvex {

// The integer under `key` (default `def`), clamped to low..high. The first
// read that finds a value out of range logs one line; the key is reported
// again only after it held a sound value or another damaged one.
int readIntInRange(const std::string& key, int def, int low, int high);

// For saved values checked some other way (texts): true the first time
// `value` is found damaged under `key`, under the same rule as above.
bool firstSightOfDamage(const std::string& key, const std::string& value);
// The key read sound: a later damage is news again.
void forgetDamage(const std::string& key);

}  // namespace tarvex
