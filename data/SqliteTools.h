#pragma once

#include "data/Sqlite.h"

#include <QString>

// Writing helpers for the tools and tests that make databases: the build of
// the shipped e.db3, test fixtures, benchmark data. The program itself only
// reads and never links these. Failures throw EDatabaseError with the
// engine's message and result code.

// Opens the file for reading and writing, creating it when missing.
SqliteConnection OpenForWriting(const QString &path);

void ExecuteSql(sqlite3 *db, const char *sql);
SqliteStatement PrepareSql(sqlite3 *db, const char *sql);

// Binds a value as text; a null QString binds NULL.
void BindText(sqlite3_stmt *statement, int index, const QString &value);

// Runs a statement that returns no rows, then resets it for the next bind.
void StepDone(sqlite3 *db, sqlite3_stmt *statement);
