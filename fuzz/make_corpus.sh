#!/usr/bin/env bash
# Builds the fuzz target's seed corpus: the shipped e.db3, a few rows of it
# with small pages, and small databases in the shapes that reach the
# dataset's other paths (WAL header, views, an endless view, missing tables
# and columns, NULLs and numbers, several rows for one code, values too
# large to hold and results that never end).
#   bash fuzz/make_corpus.sh SHIPPED_E_DB3 OUT_DIR
set -euo pipefail
shipped=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

make() { # name, SQL
    sqlite3 "$out/$1" "$2" >/dev/null
    rm -f "$out/$1-journal" "$out/$1-wal" "$out/$1-shm"
}

cp "$shipped" "$out/shipped.db3"
make shipped-extract.db3 "PRAGMA page_size = 512; ATTACH '$shipped' AS s;
    CREATE TABLE etable AS SELECT * FROM s.etable LIMIT 12;
    CREATE TABLE version AS SELECT * FROM s.version;"

schema="CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);
        CREATE TABLE version (version TEXT); INSERT INTO version VALUES ('1.0');"
rows="INSERT INTO etable VALUES ('E100', 'Куркумин', 'ЕС', 'Краситель', 'Жёлтый'),
        ('E100', 'Второй', 'США', NULL, ''), ('E', 'Пустой', NULL, '', NULL), ('E330', 42, 1.5, x'00ff', 'а');"
make minimal.db3 "PRAGMA page_size = 512; $schema $rows"
make wal-header.db3 "PRAGMA page_size = 512; PRAGMA journal_mode = WAL; $schema $rows"
make indexed.db3 "PRAGMA page_size = 512; $schema $rows CREATE INDEX byCode ON etable (code);
    CREATE INDEX byStatus ON etable (upper(status));"
make view.db3 "PRAGMA page_size = 512; CREATE TABLE t (code, title, status, comments, descr); $schema
    DROP TABLE etable; CREATE VIEW etable AS SELECT * FROM t UNION ALL SELECT 'E1', 'а', 'б', '', '';"
make endless-view.db3 "PRAGMA page_size = 512; CREATE TABLE version (version); INSERT INTO version VALUES (1);
    CREATE VIEW etable AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r)
    SELECT 'E' || x AS code, 'а' AS title, 'б' AS status, '' AS comments, '' AS descr FROM r;"
make huge-value.db3 "PRAGMA page_size = 512; CREATE TABLE version (version); INSERT INTO version VALUES (1);
    CREATE VIEW etable AS SELECT 'E100' AS code, zeroblob(900000000) AS title, 'б' AS status,
    printf('%.900000000c', 'x') AS comments, printf('%*d', 900000000, 1) AS descr;"
make growing-value.db3 "PRAGMA page_size = 512; CREATE TABLE version (version); INSERT INTO version VALUES (1);
    CREATE VIEW etable AS WITH RECURSIVE r(x, v) AS (SELECT 1, 'a' UNION ALL SELECT x + 1, v || v FROM r)
    SELECT 'E' || x AS code, v AS title, 'б' AS status, '' AS comments, '' AS descr FROM r;"
make endless-large-rows.db3 "PRAGMA page_size = 512; CREATE TABLE version (version); INSERT INTO version VALUES (1);
    CREATE VIEW etable AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r)
    SELECT 'E' || x AS code, hex(zeroblob(400000)) AS title, 'б' || x AS status, '' AS comments, '' AS descr FROM r;"
make no-descr.db3 "PRAGMA page_size = 512; CREATE TABLE etable (code, title, status, comments);
    INSERT INTO etable VALUES ('E100', 'а', 'б', 'в');"
make no-version.db3 "PRAGMA page_size = 512; CREATE TABLE etable (code, title, status, comments, descr);"
make without-rowid.db3 "PRAGMA page_size = 512;
    CREATE TABLE etable (code TEXT PRIMARY KEY, title, status, comments, descr) WITHOUT ROWID;
    CREATE TABLE version (version); INSERT INTO etable VALUES ('E100', 'а', 'б', 'в', 'г');"
ls "$out" | wc -l | xargs echo "seed files:"
