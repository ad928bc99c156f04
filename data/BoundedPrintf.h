#pragma once

struct sqlite3;

// Replaces the SQL functions printf() and format() on db with ones that
// refuse, as SQLITE_TOOBIG, a width or precision over maxBytes before any
// work, and otherwise give what the engine's own would.
//
// The engine stops a value at its length limit (SQLITE_LIMIT_LENGTH), but
// printf('%.900000000c', 'x') still counts out its 900 million characters
// one by one inside a single step, which no progress handler interrupts:
// a view of that in an 8 KiB file froze the program for fifteen seconds.
// Throws EDatabaseError when it cannot register.
void RegisterBoundedPrintf(sqlite3 *db, int maxBytes);
