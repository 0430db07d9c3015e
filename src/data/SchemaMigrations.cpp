#include "data/Schema.h"

// The history of the program's schemas, oldest first, written once for both servers.
//
// A migration is frozen once a released program has it: databases out there hold what
// it made, and init makes a new database by running the same list from the start.
// Every change, however small, is a new migration appended with the next version
// number; never edit or remove one, nor derive one from other code.
//
// Statements are written as PostgreSQL reads them, with [bracketed] identifiers and
// the type words of Dialect::schemaStatement ({ID}, {TIMESTAMP}, {DATE}, {NOW}, {REAL},
// {BLOB}); one that begins with {POSTGRES} or {SQLITE} runs on that server only. A
// table outside tcm is named with its catalog, also in "CREATE INDEX name
// ON catalog.table"; on SQLite, whose catalogs are attached files, CREATE SCHEMA is
// skipped and such an index takes the catalog on its own name. Statements on the visit
// table his_reg_a go into visitStatements with {CATALOG} for its catalog: they run in
// tcm and in every yearly archive, so that an archive, new or old, holds the same table.

namespace {

QList<Schema::Migration> centralMigrations()
{
    return {
        // 1: the clinic records, the knowledge catalog and the pictures.
        {1,
            {
                "CREATE SCHEMA IF NOT EXISTS tcm",
                "CREATE SCHEMA IF NOT EXISTS ai_tcm",
                "CREATE SCHEMA IF NOT EXISTS img",
                "CREATE TABLE schema_version (version integer NOT NULL)",
                "CREATE TABLE [user] (id {ID}, shopId integer NOT NULL, shopName text, name text, gender text, "
                    "userid text NOT NULL, pwd text, address text, type integer NOT NULL DEFAULT 0, "
                    "fee integer NOT NULL DEFAULT 0, power text, per text, role text)",
                "CREATE INDEX user_userid ON [user](userid)",
                "CREATE INDEX user_shop ON [user](shopId)",
                "CREATE TABLE shop (id {ID}, name text NOT NULL, contactName text, tel text, address text)",
                "CREATE INDEX shop_name_tel ON shop(name,tel)",
                "CREATE TABLE pat (PatId {ID}, shopId integer NOT NULL, name text NOT NULL, gender text, "
                    "age integer, tel text, tel1 integer, address text, wrDate {DATE})",
                "CREATE INDEX pat_shop_name ON pat(shopId,name)",
                "CREATE INDEX pat_shop_tel1 ON pat(shopId,tel1)",
                "CREATE TABLE his_reg (outpatNum text NOT NULL PRIMARY KEY, feeState integer NOT NULL DEFAULT 0)",
                "CREATE TABLE his_item_lst (id {ID}, shopid integer NOT NULL, outpatNum text NOT NULL, "
                    "prNo text, patid integer, feeState integer NOT NULL DEFAULT 0, prType integer, drId integer)",
                "CREATE INDEX his_item_lst_visit ON his_item_lst(outpatNum)",
                "CREATE TABLE his_item (id {ID}, shopid integer NOT NULL, outpatNum text NOT NULL, prno text, "
                    "grpName text, itemId integer, itemName text, itemUnit text, itemBigUnit text, itemDosage text, "
                    "itemNum integer, itemPrice {REAL}, itemDisPrice {REAL}, itemRecPrice {REAL}, itemSum {REAL}, "
                    "useway text, fq text, remark text, prType integer, grpNo integer, drId integer, "
                    "feeState integer NOT NULL DEFAULT 0)",
                "CREATE INDEX his_item_visit ON his_item(outpatNum)",
                "CREATE INDEX his_item_order ON his_item(prno,itemId)",
                "CREATE TABLE herb_shop (aid {ID}, shopId integer NOT NULL, Id integer NOT NULL, type text, "
                    "name text NOT NULL, pinyin text, price {REAL} NOT NULL DEFAULT 0, Unit text, bigUnit text, "
                    "dosage text, useway text, spec text, stock {REAL}, classid integer NOT NULL DEFAULT 1, "
                    "sbf text, toxicity text, taboo text, supplier text, flag integer NOT NULL DEFAULT 1, "
                    "strLen integer)",
                "CREATE UNIQUE INDEX herb_shop_item ON herb_shop(shopId,Id)",
                "CREATE INDEX herb_shop_list ON herb_shop(shopId,classid,strLen)",
                "CREATE TABLE ope_shop (aid {ID}, shopId integer NOT NULL, OpeId integer NOT NULL, "
                    "name text NOT NULL, Pinyin text, price {REAL} NOT NULL DEFAULT 0, disPrice {REAL}, "
                    "disDt1 {DATE}, disDt2 {DATE}, times integer, class text, useway text, ids text, strLen integer)",
                "CREATE UNIQUE INDEX ope_shop_item ON ope_shop(shopId,OpeId)",
                "CREATE INDEX ope_shop_list ON ope_shop(shopId,strLen)",
                "CREATE TABLE version (version text NOT NULL, flag integer NOT NULL DEFAULT 0)",
                "CREATE TABLE img.img_bs (shopid integer NOT NULL PRIMARY KEY, img {BLOB})",
                "CREATE TABLE ai_tcm.syn (ID integer NOT NULL PRIMARY KEY, Name text, [OR] text, Weight text, "
                    "SymIdStr text, DifferentialDiagnosisIdStr text, CardinalSymptomIdStr text, SymModIdStr text, "
                    "Dep1 text, Dep2 text, HintContent text, NegativeSymIdStr text, DecWeightSymIdStr text, "
                    "MatchModFlag text, ModPreIdStr text, Tre text, Pre text, AcuId integer, reference text, "
                    "IsOpen integer NOT NULL DEFAULT 1)",
                "CREATE TABLE ai_tcm.pre (preid integer NOT NULL PRIMARY KEY, prename text, herbIds text, "
                    "[useway] text)",
                "CREATE TABLE ai_tcm.syn_pre (synid integer NOT NULL, preid integer NOT NULL, prename text)",
                "CREATE INDEX syn_pre_syn ON ai_tcm.syn_pre(synid)",
                "CREATE TABLE ai_tcm.pre_adjust (synId integer NOT NULL, Type integer NOT NULL, symid text, "
                    "symName text, herIds text, preId integer, preName text, delHerb text)",
                "CREATE INDEX pre_adjust_syn ON ai_tcm.pre_adjust(synId,Type)",
                "CREATE TABLE ai_tcm.pre_herb_grp (id integer NOT NULL PRIMARY KEY, symId integer NOT NULL, "
                    "type integer NOT NULL, syn text, pre text, preSub text, herIds text, herIdsSub text, ids text, "
                    "idsNum text, PreGrpNum text, author text, acuIds text, acuUseway text, symLen integer)",
                "CREATE INDEX pre_herb_grp_sym ON ai_tcm.pre_herb_grp(symId,type,symLen)",
            },
            {
                "CREATE TABLE {CATALOG}.his_reg_a (id {ID}, outpatNum text NOT NULL, shopId integer NOT NULL, "
                    "patId integer, drId integer, clinicTimes integer, tcmDisease text, symIds text, prContent text, "
                    "fee integer, returnPhone text, wrDate {TIMESTAMP} NOT NULL DEFAULT {NOW})",
                "CREATE UNIQUE INDEX his_reg_a_outpatnum ON {CATALOG}.his_reg_a(outpatNum)",
                "CREATE INDEX his_reg_a_shop_day ON {CATALOG}.his_reg_a(shopId,wrDate)",
                "CREATE INDEX his_reg_a_patient ON {CATALOG}.his_reg_a(patId,wrDate)",
            }},
        // 2: the audit log of patients and visits, kept append-only by the servers
        // themselves; name prefixes of the patient search served by an index on PostgreSQL.
        {2,
            {
                "CREATE TABLE audit_log (id {ID}, shopId integer NOT NULL, userId integer NOT NULL, "
                    "wrDate {TIMESTAMP} NOT NULL DEFAULT {NOW}, tableName text NOT NULL, rowId integer NOT NULL, "
                    "action text NOT NULL, patId integer, outpatNum text, changes text NOT NULL)",
                "CREATE INDEX audit_log_patient ON audit_log(patId,id)",
                "CREATE INDEX audit_log_visit ON audit_log(outpatNum,id)",
                "{SQLITE} CREATE TRIGGER audit_log_no_update BEFORE UPDATE ON audit_log "
                    "BEGIN SELECT RAISE(ABORT, 'the audit log is append-only'); END",
                "{SQLITE} CREATE TRIGGER audit_log_no_delete BEFORE DELETE ON audit_log "
                    "BEGIN SELECT RAISE(ABORT, 'the audit log is append-only'); END",
                "{POSTGRES} CREATE FUNCTION audit_log_append_only() RETURNS trigger LANGUAGE plpgsql "
                    "AS $$BEGIN RAISE EXCEPTION 'the audit log is append-only'; END$$",
                "{POSTGRES} CREATE TRIGGER audit_log_no_change BEFORE UPDATE OR DELETE ON audit_log "
                    "FOR EACH ROW EXECUTE FUNCTION audit_log_append_only()",
                "{POSTGRES} CREATE TRIGGER audit_log_no_truncate BEFORE TRUNCATE ON audit_log "
                    "FOR EACH STATEMENT EXECUTE FUNCTION audit_log_append_only()",
                "{POSTGRES} CREATE INDEX pat_shop_name_prefix ON pat(shopId,name text_pattern_ops)",
            },
            {}},
        // 3: a login name (phone) belongs to one account of one clinic, as the login
        // looks it up in every clinic.
        {3,
            {
                "DROP INDEX user_userid",
                "CREATE UNIQUE INDEX user_login ON [user](userid)",
            },
            {}},
        // 4: name prefixes of the visit list and the patient search served on SQLite too,
        // like the index migration 2 made on PostgreSQL, in the form SQLite's LIKE uses (it ignores case).
        {4,
            {
                "{SQLITE} CREATE INDEX pat_shop_name_prefix ON pat(shopId,name COLLATE NOCASE)",
            },
            {}},
    };
}

QList<Schema::Migration> localMigrations()
{
    return {
        // 1: searchable names, option pages, treatments.
        {1,
            {
                "CREATE TABLE schema_version (version integer NOT NULL)",
                "CREATE TABLE aliases (type integer NOT NULL, id integer NOT NULL, name2 text NOT NULL, "
                    "pinyin text, ids text, classid integer NOT NULL DEFAULT 0, mutex text, gender text, "
                    "childTag text, PrimaryTag text, stdTag text, exTag text, strLen integer)",
                "CREATE INDEX aliases_load ON aliases(type,strLen)",
                "CREATE TABLE symptom_option (class text NOT NULL, aid integer NOT NULL, title text, "
                    "symId integer, name2 text, gender text, mutex text, classId integer, childTag text, "
                    "tongTag text)",
                "CREATE INDEX symptom_option_page ON symptom_option(class,aid)",
                "CREATE TABLE symptom_option_sub (fid integer NOT NULL, aid integer, title text, symId integer, "
                    "name2 text, gender text, mutex text, childTag text, tongTag text, classId integer, tag text)",
                "CREATE INDEX symptom_option_sub_fid ON symptom_option_sub(fid)",
                "CREATE TABLE ope (Id integer NOT NULL PRIMARY KEY, name2 text NOT NULL, pinyin text, "
                    "class text, ids text, [useway] text, strlen integer)",
                "CREATE INDEX ope_name ON ope(name2)",
                "CREATE TABLE symptom_acu (synId integer NOT NULL, symid integer NOT NULL, "
                    "acuId integer NOT NULL, acuName text)",
                "CREATE INDEX symptom_acu_syn ON symptom_acu(synId,symid)",
                "CREATE TABLE pre (preid integer NOT NULL PRIMARY KEY, herbIds text, [useway] text)",
                "CREATE TABLE tbltree (tblname text NOT NULL PRIMARY KEY, tree text)",
            }},
        // 2: the safety rules of herbs: maximum daily dose, toxicity, pregnancy,
        // incompatible pairs by id, and the findings that make a rule apply.
        {2,
            {
                "CREATE TABLE herb_safety (herbId integer NOT NULL PRIMARY KEY, formOf integer NOT NULL DEFAULT 0, "
                    "maxDose text, doseSource text, grade text, pregnancy text)",
                "CREATE TABLE herb_pair (kind text NOT NULL, herbId integer NOT NULL, otherId integer NOT NULL)",
                "CREATE TABLE safety_finding (kind text NOT NULL, symId integer NOT NULL)",
            }},
    };
}

} // namespace

QList<Schema::Migration> Schema::migrations(Target target)
{
    return target == Target::Local ? localMigrations() : centralMigrations();
}
