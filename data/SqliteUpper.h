#pragma once

struct sqlite3;

// Registers on db an SQL function upper(X) that upper-cases every letter the
// way QString::toUpper() does, where SQLite's own upper() folds only ASCII:
// searches such as upper(title) LIKE upper(?) then match Cyrillic titles
// whatever their case. "Ё" folds to "Е" as well, so that a search typed
// without the dots finds names written with them, and the other way round.
// NULL gives NULL; any other value is taken as text.
// Throws EDatabaseError with the engine's message when it cannot register.
void RegisterUpperFunction(sqlite3 *db);
