#pragma once
// The `store=` page setting: a JSON object of saved keys and values
// (booleans, 32-bit integers, texts), the shape of the desktop player's
// --store-seed, written before the game launches so that a test can start
// with coins to spend.
//
// Safe on a public page: the page reads it with JSON.parse (data, never
// code), takes only typed, bounded values, and writes them into this page's
// own store and only while that store is empty, so an address can neither
// run anything nor change a player's saved game; a reload keeps what was
// played since.
#include "engine/store.h"

namespace tarvex::web {

// Writes the setting's entries into the store when it holds nothing yet, in
// one transaction. Returns how many it wrote; a malformed setting writes
// nothing and says why on the console.
int applyPageStoreSeed(eng::Store& store);

}  // namespace tarvex::web
