-- The empty archive: table Songs and the stored queries the programs use as record sources.
-- Built into vuoto.vdr at build time with the sqlite3 tool.
--
-- Text order ignores letter case and the accents of Latin letters, so that "È la pioggia" sorts
-- among the E and "perché" beside "perche". SQLite's own lower() folds A-Z only, so the order
-- uses generated keys made of SQLite's built-in functions (in two steps, to stay within the
-- parser's nesting limit): the archive stays readable, and its
-- order the same, in the plain sqlite3 tool. The programs compare typed text with the same fold.
-- The keys declare no type: replace() gives text already, and the engine's quick check, run on
-- every archive opened or compacted, computes every typed generated column of every row to test
-- its type (about 0.4 s on 20,000 songs against a few milliseconds without).

PRAGMA user_version = 1;
PRAGMA application_id = 1449419858; -- 0x56646452, the bytes 'VddR'

CREATE TABLE Songs (
    Id        INTEGER PRIMARY KEY,
    Titoli    TEXT COLLATE NOCASE,
    Autore    TEXT COLLATE NOCASE DEFAULT ' ',
    Pagina    NUMERIC DEFAULT 0,
    Capotasto TEXT DEFAULT ' ',
    BPM       NUMERIC DEFAULT 0,
    Groove1   TEXT DEFAULT ' ',
    Groove2   TEXT DEFAULT ' ',
    Loop      INTEGER DEFAULT 0,
    Note      TEXT DEFAULT ' ',
    Temp      INTEGER DEFAULT 0,
    Sca1      NUMERIC DEFAULT 0,
    Sca2      NUMERIC DEFAULT 0,
    Sca3      NUMERIC DEFAULT 0,
    Sca4      NUMERIC DEFAULT 0,
    Sca5      NUMERIC DEFAULT 0,
    TitoliFold GENERATED ALWAYS AS (replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(lower(Titoli),'à','a'),'á','a'),'â','a'),'ã','a'),'ä','a'),'å','a'),'À','a'),'Á','a'),'Â','a'),'Ã','a'),'Ä','a'),'Å','a'),'è','e'),'é','e'),'ê','e'),'ë','e'),'È','e'),'É','e'),'Ê','e'),'Ë','e'),'ì','i'),'í','i'),'î','i'),'ï','i'),'Ì','i'),'Í','i'),'Î','i')) VIRTUAL,
    TitoliKey  GENERATED ALWAYS AS (replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(TitoliFold,'Ï','i'),'ò','o'),'ó','o'),'ô','o'),'õ','o'),'ö','o'),'ø','o'),'Ò','o'),'Ó','o'),'Ô','o'),'Õ','o'),'Ö','o'),'Ø','o'),'ù','u'),'ú','u'),'û','u'),'ü','u'),'Ù','u'),'Ú','u'),'Û','u'),'Ü','u'),'ç','c'),'Ç','c'),'ñ','n'),'Ñ','n'),'ý','y'),'ÿ','y'),'Ý','y')) VIRTUAL,
    AutoreFold GENERATED ALWAYS AS (replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(lower(Autore),'à','a'),'á','a'),'â','a'),'ã','a'),'ä','a'),'å','a'),'À','a'),'Á','a'),'Â','a'),'Ã','a'),'Ä','a'),'Å','a'),'è','e'),'é','e'),'ê','e'),'ë','e'),'È','e'),'É','e'),'Ê','e'),'Ë','e'),'ì','i'),'í','i'),'î','i'),'ï','i'),'Ì','i'),'Í','i'),'Î','i')) VIRTUAL,
    AutoreKey  GENERATED ALWAYS AS (replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(AutoreFold,'Ï','i'),'ò','o'),'ó','o'),'ô','o'),'õ','o'),'ö','o'),'ø','o'),'Ò','o'),'Ó','o'),'Ô','o'),'Õ','o'),'Ö','o'),'Ø','o'),'ù','u'),'ú','u'),'û','u'),'ü','u'),'Ù','u'),'Ú','u'),'Û','u'),'Ü','u'),'ç','c'),'Ç','c'),'ñ','n'),'Ñ','n'),'ý','y'),'ÿ','y'),'Ý','y')) VIRTUAL
);

CREATE INDEX SongsByTitle ON Songs (TitoliKey, Titoli);
CREATE INDEX SongsByAuthorTitle ON Songs (AutoreKey, Autore, TitoliKey);
-- The few songs of each setlist, in their order, without reading the whole archive: the setlist
-- views and every change of the setlist editor read them.
CREATE INDEX SongsInSetlist1 ON Songs (Sca1, TitoliKey) WHERE Sca1 > 0;
CREATE INDEX SongsInSetlist2 ON Songs (Sca2, TitoliKey) WHERE Sca2 > 0;
CREATE INDEX SongsInSetlist3 ON Songs (Sca3, TitoliKey) WHERE Sca3 > 0;
CREATE INDEX SongsInSetlist4 ON Songs (Sca4, TitoliKey) WHERE Sca4 > 0;
CREATE INDEX SongsInSetlist5 ON Songs (Sca5, TitoliKey) WHERE Sca5 > 0;

-- Yes/No fields hold -1 or 0 whoever writes the file.

CREATE TRIGGER SongsLoopOnInsert AFTER INSERT ON Songs
WHEN NEW.Loop IS NOT -1 AND NEW.Loop IS NOT 0
BEGIN
    UPDATE Songs SET Loop = CASE WHEN COALESCE(CAST(NEW.Loop AS REAL), 0) <> 0 THEN -1 ELSE 0 END
    WHERE Id = NEW.Id;
END;

CREATE TRIGGER SongsLoopOnUpdate AFTER UPDATE OF Loop ON Songs
WHEN NEW.Loop IS NOT -1 AND NEW.Loop IS NOT 0
BEGIN
    UPDATE Songs SET Loop = CASE WHEN COALESCE(CAST(NEW.Loop AS REAL), 0) <> 0 THEN -1 ELSE 0 END
    WHERE Id = NEW.Id;
END;

CREATE TRIGGER SongsTempOnInsert AFTER INSERT ON Songs
WHEN NEW.Temp IS NOT -1 AND NEW.Temp IS NOT 0
BEGIN
    UPDATE Songs SET Temp = CASE WHEN COALESCE(CAST(NEW.Temp AS REAL), 0) <> 0 THEN -1 ELSE 0 END
    WHERE Id = NEW.Id;
END;

CREATE TRIGGER SongsTempOnUpdate AFTER UPDATE OF Temp ON Songs
WHEN NEW.Temp IS NOT -1 AND NEW.Temp IS NOT 0
BEGIN
    UPDATE Songs SET Temp = CASE WHEN COALESCE(CAST(NEW.Temp AS REAL), 0) <> 0 THEN -1 ELSE 0 END
    WHERE Id = NEW.Id;
END;

CREATE VIEW ListaTitoli AS
    SELECT Id, Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note, Temp, Sca1, Sca2, Sca3, Sca4, Sca5
    FROM Songs ORDER BY TitoliKey, Titoli, Id;

CREATE VIEW ListaAutore AS
    SELECT Id, Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note, Temp, Sca1, Sca2, Sca3, Sca4, Sca5
    FROM Songs ORDER BY AutoreKey, Autore, TitoliKey, Id;

CREATE VIEW Scaletta1 AS
    SELECT Id, Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note, Temp, Sca1, Sca2, Sca3, Sca4, Sca5
    FROM Songs WHERE Sca1 > 0 ORDER BY Sca1, TitoliKey, Id;

CREATE VIEW Scaletta2 AS
    SELECT Id, Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note, Temp, Sca1, Sca2, Sca3, Sca4, Sca5
    FROM Songs WHERE Sca2 > 0 ORDER BY Sca2, TitoliKey, Id;

CREATE VIEW Scaletta3 AS
    SELECT Id, Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note, Temp, Sca1, Sca2, Sca3, Sca4, Sca5
    FROM Songs WHERE Sca3 > 0 ORDER BY Sca3, TitoliKey, Id;

CREATE VIEW Scaletta4 AS
    SELECT Id, Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note, Temp, Sca1, Sca2, Sca3, Sca4, Sca5
    FROM Songs WHERE Sca4 > 0 ORDER BY Sca4, TitoliKey, Id;

CREATE VIEW Scaletta5 AS
    SELECT Id, Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note, Temp, Sca1, Sca2, Sca3, Sca4, Sca5
    FROM Songs WHERE Sca5 > 0 ORDER BY Sca5, TitoliKey, Id;

CREATE VIEW ScaBre1 AS
    SELECT Id, Sca1, Titoli, BPM, Autore
    FROM Songs WHERE Sca1 > 0 ORDER BY Sca1, TitoliKey, Id;

CREATE VIEW ScaBre2 AS
    SELECT Id, Sca2, Titoli, BPM, Autore
    FROM Songs WHERE Sca2 > 0 ORDER BY Sca2, TitoliKey, Id;

CREATE VIEW ScaBre3 AS
    SELECT Id, Sca3, Titoli, BPM, Autore
    FROM Songs WHERE Sca3 > 0 ORDER BY Sca3, TitoliKey, Id;

CREATE VIEW ScaBre4 AS
    SELECT Id, Sca4, Titoli, BPM, Autore
    FROM Songs WHERE Sca4 > 0 ORDER BY Sca4, TitoliKey, Id;

CREATE VIEW ScaBre5 AS
    SELECT Id, Sca5, Titoli, BPM, Autore
    FROM Songs WHERE Sca5 > 0 ORDER BY Sca5, TitoliKey, Id;

CREATE VIEW SongBreTit1 AS
    SELECT Id, Titoli, Sca1, Autore, BPM
    FROM Songs ORDER BY TitoliKey, Titoli, Id;

CREATE VIEW SongBreTit2 AS
    SELECT Id, Titoli, Sca2, Autore, BPM
    FROM Songs ORDER BY TitoliKey, Titoli, Id;

CREATE VIEW SongBreTit3 AS
    SELECT Id, Titoli, Sca3, Autore, BPM
    FROM Songs ORDER BY TitoliKey, Titoli, Id;

CREATE VIEW SongBreTit4 AS
    SELECT Id, Titoli, Sca4, Autore, BPM
    FROM Songs ORDER BY TitoliKey, Titoli, Id;

CREATE VIEW SongBreTit5 AS
    SELECT Id, Titoli, Sca5, Autore, BPM
    FROM Songs ORDER BY TitoliKey, Titoli, Id;
