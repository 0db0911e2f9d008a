// What `valutiva-archive init` makes on the server: the cards' table, the audit trail, the trash,
// the groups of operators and the functions through which they change the cards. The groups
// read the cards; every change goes through a function owned by the administrator that checks
// the caller's group, makes the change and writes its audit row in one transaction.
#include "core/archive/server/ServerSchema.h"

#include <sodium.h>

#include <vector>

#include "core/archive/server/ServerStatements.h"

using namespace ServerSql;

namespace {

// The bytes a trimmed field loses at both ends, as a bytea literal.
QByteArray blanksLiteral() {
    QByteArray hex;
    for (int c = 0; c <= 32; ++c) hex += QByteArray::number(c + 256, 16).mid(1);
    return "'\\x" + hex + "'::bytea";
}

QByteArray hexLiteral(QByteArrayView bytes) {
    return "'\\x" + bytes.toByteArray().toHex() + "'::bytea";
}

// `column` = `value` for each searched field among `fields`, after ", "; with `when`, only
// where it holds.
QByteArray clearedSearch(const std::vector<Campo>& fields, const TSchedaSondaggio& cleared,
                         const QByteArray& when = {}) {
    QByteArray out;
    for (const Campo field : fields) {
        const CampoLayout& layout = campoLayout(field);
        const QByteArray column = searchColumn(layout);
        if (column.isEmpty()) continue;
        QByteArray lowered;
        appendLowered(lowered, cleared, layout);
        const QByteArray value = hexLiteral(lowered);
        out +=
            ", " + column + " = " +
            (when.isEmpty() ? value
                            : "CASE WHEN " + when + " THEN " + value + " ELSE " + column + " END");
    }
    return out;
}

// The card's bytes with the fields of `fields` as they are in `cleared`.
QByteArray overlaid(QByteArray card, const std::vector<Campo>& fields,
                    const TSchedaSondaggio& cleared) {
    const QByteArray bytes = cardBytes(cleared);
    for (const Campo field : fields) {
        const CampoLayout& layout = campoLayout(field);
        card = "overlay(" + card + " PLACING " +
               hexLiteral(QByteArrayView(bytes).sliced(layout.offset, layout.capacity + 1)) +
               " FROM " + number(layout.offset + 1) + " FOR " + number(layout.capacity + 1) + ")";
    }
    return card;
}

// The fields an erasure empties (the customer's becomes kAnonymousCustomer), and those it
// empties with the comments and notes.
const std::vector<Campo> kErased = {Campo::Cliente, Campo::TelCel, Campo::Email};
const std::vector<Campo> kErasedTexts = {Campo::Feedback, Campo::Note};

TSchedaSondaggio clearedCard() {
    TSchedaSondaggio card;
    PutField(card, Campo::Cliente, kAnonymousCustomer);
    return card;
}

}  // namespace

namespace ServerSchema {

QByteArray anonymisedSearch(const QByteArray& withTexts) {
    const TSchedaSondaggio cleared = clearedCard();
    return clearedSearch(kErased, cleared) + clearedSearch(kErasedTexts, cleared, withTexts);
}

QByteArray anonymisedCard(const QByteArray& card, const QByteArray& withTexts) {
    const TSchedaSondaggio cleared = clearedCard();
    const QByteArray erased = overlaid(card, kErased, cleared);
    return "CASE WHEN " + withTexts + " THEN " + overlaid(erased, kErasedTexts, cleared) +
           " ELSE " + erased + " END";
}

QByteArray statements() {
    const QByteArray columns = searchColumnList();
    QByteArray parameters;
    QByteArray values;
    QByteArray assignments;
    for (std::size_t i = 0; i < kSearchedFields.size(); ++i) {
        const QByteArray name = "c" + number(qint64(i) + 1);
        parameters += ", " + name + " bytea";
        values += ", " + name;
        assignments += ", " + searchColumn(campoLayout(kSearchedFields[i])) + " = " + name;
    }
    QByteArray out;
    const auto add = [&](const QByteArray& statement) { out += statement + ";\n"; };
    const QByteArray definer =
        " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$ ";
    const QByteArray internal = " LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $f$ ";

    // The groups, each with the rights of the one before it; the administrator belongs to all.
    add("DO $d$ BEGIN"
        " IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'valutiva_operatori')"
        " THEN CREATE ROLE valutiva_operatori NOLOGIN; END IF;"
        " IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'valutiva_responsabili')"
        " THEN CREATE ROLE valutiva_responsabili NOLOGIN IN ROLE valutiva_operatori; END IF;"
        " IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'valutiva_privacy')"
        " THEN CREATE ROLE valutiva_privacy NOLOGIN IN ROLE valutiva_responsabili; END IF;"
        " IF NOT pg_catalog.pg_has_role(current_user, 'valutiva_privacy', 'MEMBER')"
        " THEN GRANT valutiva_privacy TO CURRENT_USER; END IF;"
        " END $d$");

    add("CREATE TABLE IF NOT EXISTS @.valutiva_registro ("
        " voce bigserial PRIMARY KEY,"
        " quando timestamptz NOT NULL,"
        " ruolo name NOT NULL,"
        " postazione text NOT NULL,"
        " operazione text NOT NULL,"
        " schede integer[],"
        " quante bigint NOT NULL,"
        " dettagli text NOT NULL,"
        " impronte bytea[],"
        " con_testi boolean NOT NULL)");
    add("CREATE INDEX IF NOT EXISTS valutiva_registro_quando ON @.valutiva_registro (quando)");
    add("CREATE OR REPLACE FUNCTION @.valutiva_registro_fisso() RETURNS trigger" + internal +
        "BEGIN RAISE EXCEPTION 'the audit trail is never changed' USING ERRCODE ="
        " 'insufficient_privilege'; END $f$");
    add("CREATE OR REPLACE TRIGGER valutiva_registro_righe BEFORE UPDATE OR DELETE"
        " ON @.valutiva_registro FOR EACH ROW EXECUTE FUNCTION @.valutiva_registro_fisso()");
    add("CREATE OR REPLACE TRIGGER valutiva_registro_tabella BEFORE TRUNCATE"
        " ON @.valutiva_registro FOR EACH STATEMENT EXECUTE FUNCTION @.valutiva_registro_fisso()");

    add("CREATE TABLE IF NOT EXISTS @.valutiva_cestino ("
        " voce bigserial PRIMARY KEY,"
        " posizione integer NOT NULL,"
        " scheda bytea NOT NULL" +
        searchColumnDefinitions() +
        ", eliminata_da name NOT NULL,"
        " eliminata_il timestamptz NOT NULL)");
    add("CREATE INDEX IF NOT EXISTS valutiva_cestino_il ON @.valutiva_cestino (eliminata_il)");
    add("CREATE TABLE IF NOT EXISTS @.valutiva_impostazioni ("
        " unica boolean PRIMARY KEY DEFAULT true CHECK (unica),"
        " giorni_cestino integer NOT NULL DEFAULT 30 CHECK (giorni_cestino >= 0))");
    add("INSERT INTO @.valutiva_impostazioni DEFAULT VALUES ON CONFLICT DO NOTHING");
    // The positions a deletion left empty, all below the highest card's: card number n is the
    // n-th position that holds a card, and no deletion moves the cards after it.
    add("CREATE TABLE IF NOT EXISTS @.valutiva_vuoti (posizione integer PRIMARY KEY)");
    // Made again over a cards' table emptied or replaced by hand, it lists no place that holds
    // a card or comes after the last.
    add("DELETE FROM @.valutiva_vuoti v WHERE v.posizione >= (SELECT coalesce(max(c.posizione),"
        " 0) FROM @.valutiva_schede c) OR EXISTS (SELECT 1 FROM @.valutiva_schede c"
        " WHERE c.posizione = v.posizione)");
    // The positions of card numbers, in one pass over the numbers and the empty positions
    // sorted together: empty position i (from 1) has (position - i) cards before it, and card n
    // lies after every one with fewer than n.
    add("CREATE OR REPLACE FUNCTION @.valutiva_posizioni(numeri integer[]) RETURNS TABLE"
        " (numero integer, posizione integer) LANGUAGE sql STABLE ROWS 512"
        " SET search_path = pg_catalog, pg_temp AS $f$"
        " SELECT t.x::integer, (t.x + t.prima)::integer FROM (SELECT u.x, u.carta,"
        " sum(1 - u.carta) OVER (ORDER BY u.x, u.carta DESC ROWS UNBOUNDED PRECEDING) AS prima"
        " FROM (SELECT v.posizione - row_number() OVER (ORDER BY v.posizione) AS x, 0 AS carta"
        " FROM @.valutiva_vuoti v UNION ALL SELECT n, 1 FROM unnest(numeri) n) u) t"
        " WHERE t.carta = 1 $f$");
    add("CREATE OR REPLACE FUNCTION @.valutiva_numero(p integer) RETURNS integer LANGUAGE sql"
        " STABLE SET search_path = pg_catalog, pg_temp AS $f$ SELECT (p - (SELECT count(*)"
        " FROM @.valutiva_vuoti v WHERE v.posizione < p))::integer $f$");
    // The key of the fingerprints: read only inside the functions, by their owner.
    add("CREATE TABLE IF NOT EXISTS @.valutiva_chiave ("
        " unica boolean PRIMARY KEY DEFAULT true CHECK (unica), chiave bytea NOT NULL)");
    QByteArray key(32, '\0');
    randombytes_buf(key.data(), std::size_t(key.size()));
    add("INSERT INTO @.valutiva_chiave (chiave) VALUES (" + hexLiteral(key) +
        ") ON CONFLICT DO NOTHING");
    sodium_memzero(key.data(), std::size_t(key.size()));

    // What the functions share; none of these may be called from outside them.
    add("CREATE OR REPLACE FUNCTION @.valutiva_richiede(gruppo name) RETURNS void" + internal +
        "BEGIN IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles r WHERE r.rolname = gruppo"
        " AND pg_catalog.pg_has_role(session_user, r.oid, 'MEMBER')) THEN"
        " RAISE EXCEPTION 'role % is not in group %', session_user, gruppo"
        " USING ERRCODE = 'insufficient_privilege'; END IF; END $f$");
    add("CREATE OR REPLACE FUNCTION @.valutiva_scrivi_registro(operazione text, schede integer[],"
        " quante bigint, dettagli text, impronte bytea[], con_testi boolean) RETURNS void" +
        internal +
        "BEGIN INSERT INTO @.valutiva_registro (quando, ruolo, postazione, operazione, schede,"
        " quante, dettagli, impronte, con_testi) VALUES (pg_catalog.statement_timestamp(),"
        " session_user, pg_catalog.current_setting('application_name'), operazione,"
        " CASE WHEN pg_catalog.cardinality(schede) <= 1000 THEN schede END, quante, dettagli,"
        " impronte, con_testi);"
        " DELETE FROM @.valutiva_cestino WHERE eliminata_il < pg_catalog.statement_timestamp()"
        " - pg_catalog.make_interval(days => (SELECT giorni_cestino FROM"
        " @.valutiva_impostazioni)); END $f$");
    add("CREATE OR REPLACE FUNCTION @.valutiva_anonima(s bytea, con_testi boolean) RETURNS bytea"
        " LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $f$ SELECT " +
        anonymisedCard("s", "con_testi") + " $f$");

    add("CREATE OR REPLACE FUNCTION @.valutiva_aggiungi(s bytea, segno uuid" + parameters +
        ") RETURNS integer" + definer +
        "DECLARE p integer; BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_operatori');"
        " PERFORM pg_catalog.pg_advisory_xact_lock_shared(" VALUTIVA_LOCK_KEY
        ", 1);"
        " PERFORM pg_catalog.pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY
        ", 2);"
        // The same save sent again (its answer was lost) finds its card.
        " SELECT posizione INTO p FROM @.valutiva_schede WHERE salvataggio = segno;"
        " IF FOUND THEN RETURN @.valutiva_numero(p); END IF;"
        " INSERT INTO @.valutiva_schede (posizione, scheda, salvataggio" +
        columns + ") SELECT coalesce(max(posizione), 0) + 1, s, segno" + values +
        " FROM @.valutiva_schede RETURNING posizione INTO p;"
        " p := @.valutiva_numero(p);"
        " PERFORM @.valutiva_scrivi_registro('Salvataggio', ARRAY[p], 1, '', NULL, false);"
        " RETURN p; END $f$");
    add("CREATE OR REPLACE FUNCTION @.valutiva_sovrascrivi(p integer, attesa bytea, s bytea" +
        parameters + ") RETURNS boolean" + definer +
        "BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_operatori');"
        " PERFORM pg_catalog.pg_advisory_xact_lock_shared(" VALUTIVA_LOCK_KEY
        ", 1);"
        " UPDATE @.valutiva_schede SET scheda = s" +
        assignments +
        " WHERE posizione = (SELECT x.posizione FROM @.valutiva_posizioni(ARRAY[p]) x)"
        " AND (attesa IS NULL OR scheda = attesa OR scheda = s);"
        " IF NOT FOUND THEN RETURN false; END IF;"
        " PERFORM @.valutiva_scrivi_registro('Sovrascrittura', ARRAY[p], 1, '', NULL, false);"
        " RETURN true; END $f$");
    // The card leaves its position empty; the trash keeps the number it had.
    add("CREATE OR REPLACE FUNCTION @.valutiva_elimina(p integer) RETURNS void" + definer +
        "DECLARE fisica integer; ultima integer; BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_responsabili');"
        " PERFORM pg_catalog.pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY
        ", 1);"
        " PERFORM pg_catalog.pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY
        ", 2);"
        " SELECT x.posizione INTO fisica FROM @.valutiva_posizioni(ARRAY[p]) x;"
        " INSERT INTO @.valutiva_cestino (posizione, scheda" +
        columns + ", eliminata_da, eliminata_il) SELECT p, scheda" + columns +
        ", session_user, pg_catalog.statement_timestamp() FROM @.valutiva_schede"
        " WHERE posizione = fisica;"
        " IF NOT FOUND THEN RAISE EXCEPTION 'card % is not in the archive', p"
        " USING ERRCODE = 'no_data_found'; END IF;"
        " DELETE FROM @.valutiva_schede WHERE posizione = fisica;"
        " SELECT coalesce(max(posizione), 0) INTO ultima FROM @.valutiva_schede;"
        " IF fisica < ultima THEN INSERT INTO @.valutiva_vuoti VALUES (fisica);"
        " ELSE DELETE FROM @.valutiva_vuoti WHERE posizione > ultima; END IF;"
        " PERFORM @.valutiva_scrivi_registro('Eliminazione', ARRAY[p], 1, '', NULL, false);"
        " END $f$");
    // Card `p` as it is, held until the erasure that reads it ends: no desk overwrites it
    // between the erasure's choice and its write.
    add("CREATE OR REPLACE FUNCTION @.valutiva_blocca(p integer) RETURNS bytea" + definer +
        "DECLARE s bytea; BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_privacy');"
        " PERFORM pg_catalog.pg_advisory_xact_lock_shared(" VALUTIVA_LOCK_KEY
        ", 1);"
        " SELECT c.scheda INTO s FROM @.valutiva_schede c WHERE c.posizione ="
        " (SELECT x.posizione FROM @.valutiva_posizioni(ARRAY[p]) x) FOR UPDATE;"
        " IF NOT FOUND THEN RAISE EXCEPTION 'card % is not in the archive', p"
        " USING ERRCODE = 'no_data_found'; END IF;"
        " RETURN s; END $f$");
    // The cards at `posizioni` made anonymous here, by the same rule as on the desks; with
    // `cliente` (lowered and trimmed), that customer's cards in the trash too. The audit row
    // keeps a keyed fingerprint of each card as it was, so that a restore erases it again.
    add("CREATE OR REPLACE FUNCTION @.valutiva_anonimizza(operazione text, posizioni integer[],"
        " con_testi boolean, cliente bytea) RETURNS integer" +
        definer +
        "DECLARE impronte bytea[]; nel_cestino bytea[]; n integer; BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_privacy');"
        " IF operazione NOT IN ('Anonimizzazione cliente', 'Conservazione') THEN"
        " RAISE EXCEPTION 'not an erasure: %', operazione; END IF;"
        " PERFORM pg_catalog.pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY
        ", 4);"
        " PERFORM pg_catalog.pg_advisory_xact_lock_shared(" VALUTIVA_LOCK_KEY
        ", 1);"
        " SELECT pg_catalog.array_agg(pg_catalog.sha256(k.chiave || c.scheda)) INTO impronte"
        " FROM @.valutiva_schede c, @.valutiva_chiave k WHERE c.posizione IN"
        " (SELECT x.posizione FROM @.valutiva_posizioni(posizioni) x);"
        " UPDATE @.valutiva_schede SET scheda = @.valutiva_anonima(scheda, con_testi)" +
        anonymisedSearch("con_testi") +
        " WHERE posizione IN (SELECT x.posizione FROM @.valutiva_posizioni(posizioni) x);"
        " GET DIAGNOSTICS n = ROW_COUNT;"
        " IF cliente IS NOT NULL THEN"
        " SELECT pg_catalog.array_agg(pg_catalog.sha256(k.chiave || c.scheda)) INTO nel_cestino"
        " FROM @.valutiva_cestino c, @.valutiva_chiave k"
        " WHERE pg_catalog.btrim(c.cerca_cliente, " +
        blanksLiteral() +
        ") = cliente AND c.scheda <> @.valutiva_anonima(c.scheda, con_testi);"
        " UPDATE @.valutiva_cestino c SET scheda = @.valutiva_anonima(scheda, con_testi)" +
        anonymisedSearch("con_testi") + " WHERE pg_catalog.btrim(c.cerca_cliente, " +
        blanksLiteral() +
        ") = cliente AND c.scheda <> @.valutiva_anonima(c.scheda, con_testi);"
        " impronte := coalesce(impronte, '{}') || coalesce(nel_cestino, '{}'); END IF;"
        " PERFORM @.valutiva_scrivi_registro(operazione, (SELECT pg_catalog.array_agg(x ORDER BY"
        " x) FROM pg_catalog.unnest(posizioni) x), n, CASE WHEN"
        " pg_catalog.cardinality(nel_cestino) > 0 THEN 'e ' || pg_catalog.cardinality(nel_cestino)"
        " || ' nel cestino' ELSE '' END, impronte, con_testi);"
        " RETURN n; END $f$");
    // The archive becomes the cards the desk copied into its temporary table; every card that an
    // erasure or retention had changed (its fingerprint recorded) is made anonymous again.
    add("CREATE OR REPLACE FUNCTION @.valutiva_ripristina(origine text) RETURNS integer" + definer +
        "DECLARE total bigint; n integer; BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_privacy');"
        " PERFORM pg_catalog.pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY
        ", 1);"
        " PERFORM pg_catalog.pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY
        ", 2);"
        " DELETE FROM @.valutiva_schede;"
        " DELETE FROM @.valutiva_vuoti;"
        " INSERT INTO @.valutiva_schede (posizione, scheda" +
        columns + ") SELECT posizione, scheda" + columns +
        " FROM pg_temp.valutiva_ripristino;"
        " GET DIAGNOSTICS total = ROW_COUNT;"
        " WITH impronte AS (SELECT i, pg_catalog.bool_or(r.con_testi) AS con_testi"
        " FROM @.valutiva_registro r, pg_catalog.unnest(r.impronte) i"
        " WHERE r.impronte IS NOT NULL GROUP BY i),"
        " cambiate AS (SELECT c.posizione, f.con_testi FROM @.valutiva_schede c,"
        " @.valutiva_chiave k, impronte f WHERE pg_catalog.sha256(k.chiave || c.scheda) = f.i)"
        " UPDATE @.valutiva_schede c SET scheda = @.valutiva_anonima(c.scheda, d.con_testi)" +
        anonymisedSearch("d.con_testi") +
        " FROM cambiate d WHERE c.posizione = d.posizione;"
        " GET DIAGNOSTICS n = ROW_COUNT;"
        " PERFORM @.valutiva_scrivi_registro('Ripristino', NULL, total, 'da ' || origine ||"
        " CASE WHEN n > 0 THEN '; ' || n || ' anonimizzate di nuovo' ELSE '' END, NULL, false);"
        " RETURN n; END $f$");
    add("CREATE OR REPLACE FUNCTION @.valutiva_rimetti(dal_cestino bigint) RETURNS integer" +
        definer +
        "DECLARE p integer; prima integer; BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_privacy');"
        " PERFORM pg_catalog.pg_advisory_xact_lock_shared(" VALUTIVA_LOCK_KEY
        ", 1);"
        " PERFORM pg_catalog.pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY
        ", 2);"
        " SELECT posizione INTO prima FROM @.valutiva_cestino WHERE voce = dal_cestino;"
        " IF NOT FOUND THEN RAISE EXCEPTION 'no card % in the trash', dal_cestino"
        " USING ERRCODE = 'no_data_found'; END IF;"
        " INSERT INTO @.valutiva_schede (posizione, scheda" +
        columns +
        ") SELECT (SELECT coalesce(max(posizione), 0) + 1 FROM @.valutiva_schede), scheda" +
        columns +
        " FROM @.valutiva_cestino WHERE voce = dal_cestino RETURNING posizione INTO p;"
        " p := @.valutiva_numero(p);"
        " DELETE FROM @.valutiva_cestino WHERE voce = dal_cestino;"
        " PERFORM @.valutiva_scrivi_registro('Ripristino dal cestino', ARRAY[p], 1,"
        " 'era la scheda ' || prima, NULL, false);"
        " RETURN p; END $f$");
    add("CREATE OR REPLACE FUNCTION @.valutiva_cestino_elenco() RETURNS TABLE (voce bigint,"
        " posizione integer, scheda bytea, eliminata_da name, eliminata_il timestamptz)" +
        definer +
        "BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_privacy');"
        " RETURN QUERY SELECT c.voce, c.posizione, c.scheda, c.eliminata_da, c.eliminata_il"
        " FROM @.valutiva_cestino c WHERE c.eliminata_il >= pg_catalog.statement_timestamp()"
        " - pg_catalog.make_interval(days => (SELECT giorni_cestino FROM"
        " @.valutiva_impostazioni)) ORDER BY c.eliminata_il DESC, c.voce DESC; END $f$");
    add("CREATE OR REPLACE FUNCTION @.valutiva_esportazione(quante bigint) RETURNS void" + definer +
        "BEGIN"
        " PERFORM @.valutiva_richiede('valutiva_operatori');"
        " PERFORM @.valutiva_scrivi_registro('Esportazione', NULL, quante, '', NULL, false);"
        " END $f$");

    // Nobody reaches anything but through the groups; the functions run as their owner.
    add("REVOKE ALL ON TABLE @.valutiva_schede, @.valutiva_registro, @.valutiva_cestino,"
        " @.valutiva_impostazioni, @.valutiva_chiave, @.valutiva_vuoti FROM PUBLIC");
    add("REVOKE ALL ON TABLE @.valutiva_schede, @.valutiva_registro, @.valutiva_cestino,"
        " @.valutiva_impostazioni, @.valutiva_chiave, @.valutiva_vuoti FROM valutiva_operatori,"
        " valutiva_responsabili, valutiva_privacy");
    add("REVOKE ALL ON FUNCTION @.valutiva_registro_fisso(), @.valutiva_richiede(name),"
        " @.valutiva_scrivi_registro(text, integer[], bigint, text, bytea[], boolean),"
        " @.valutiva_anonima(bytea, boolean), @.valutiva_elimina(integer),"
        " @.valutiva_anonimizza(text, integer[], boolean, bytea), @.valutiva_ripristina(text),"
        " @.valutiva_rimetti(bigint), @.valutiva_cestino_elenco(), @.valutiva_esportazione(bigint),"
        " @.valutiva_posizioni(integer[]), @.valutiva_numero(integer), @.valutiva_blocca(integer)"
        " FROM PUBLIC");
    QByteArray types;
    for (std::size_t i = 0; i < kSearchedFields.size(); ++i) types += ", bytea";
    add("REVOKE ALL ON FUNCTION @.valutiva_aggiungi(bytea, uuid" + types +
        "), @.valutiva_sovrascrivi(integer, bytea, bytea" + types + ") FROM PUBLIC");
    add("GRANT USAGE ON SCHEMA @ TO valutiva_operatori");
    add("GRANT SELECT ON TABLE @.valutiva_schede, @.valutiva_vuoti TO valutiva_operatori");
    add("GRANT EXECUTE ON FUNCTION @.valutiva_posizioni(integer[]), @.valutiva_numero(integer)"
        " TO valutiva_operatori");
    add("GRANT SELECT ON TABLE @.valutiva_registro TO valutiva_responsabili");
    add("GRANT EXECUTE ON FUNCTION @.valutiva_aggiungi(bytea, uuid" + types +
        "), @.valutiva_sovrascrivi(integer, bytea, bytea" + types +
        "), @.valutiva_esportazione(bigint) TO valutiva_operatori");
    add("GRANT EXECUTE ON FUNCTION @.valutiva_elimina(integer) TO valutiva_responsabili");
    add("GRANT EXECUTE ON FUNCTION @.valutiva_anonimizza(text, integer[], boolean, bytea),"
        " @.valutiva_ripristina(text), @.valutiva_rimetti(bigint), @.valutiva_cestino_elenco(),"
        " @.valutiva_blocca(integer) TO valutiva_privacy");
    return out;
}

}  // namespace ServerSchema

void ServerArchive::Init() {
    const bool wasOpen = isOpen();
    if (!wasOpen) connect(true);
    guarded([&] {
        command("BEGIN");
        // Two desks making the archive at once: one makes it, the other finds it made.
        command("SELECT pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY ", 3)");
        // The primary key's index holds the searched fields' lowered columns beside the cards'
        // positions: a search reads that index alone, much smaller than the table, and the
        // cards only where they meet the search.
        const QByteArray create =
            "CREATE TABLE IF NOT EXISTS valutiva_schede ("
            " posizione integer NOT NULL CHECK (posizione > 0),"
            " scheda bytea NOT NULL CHECK (octet_length(scheda) = " +
            number(kRecordSize) +
            "),"
            " salvataggio uuid" +
            searchColumnDefinitions() +
            ", CONSTRAINT valutiva_schede_pkey PRIMARY KEY (posizione) INCLUDE (" +
            searchColumnList().mid(2) + "))";
        command(create.constData());
        // Only saves have a mark: the cards of a copy add nothing to its index.
        command(
            "CREATE UNIQUE INDEX IF NOT EXISTS valutiva_schede_salvataggio"
            " ON valutiva_schede (salvataggio) WHERE salvataggio IS NOT NULL");
        // Everything else goes into the schema the table is in, named in full in every function.
        const Result schema = exec(
            "SELECT quote_ident(n.nspname) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace"
            " n ON n.oid = c.relnamespace WHERE c.oid = 'valutiva_schede'::regclass");
        const QByteArray name = schema.bytes(0).toByteArray();
        QByteArray sql = ServerSchema::statements();
        sql.replace("@.", QByteArray(name + '.'));
        sql.replace("SCHEMA @ ", QByteArray("SCHEMA " + name + ' '));
        const Result made = ask(sql.constData());
        if (!made.ok()) fail(QStringLiteral("the server refused to make the archive"));
        command("COMMIT");
    });
    if (!wasOpen) Close();
}
