/*
 * Keeps babies, selected parents and celebrity catalogues in one SQLite file and hands them out as
 * plain values. Opening goes through prepare, which checks the tables and creates or migrates them
 * in one transaction. The public reads log a failed query and answer with an empty list, none or
 * 0. Changes go through write, which runs the caller's body in a transaction whose steps share one
 * error: after the first failure the later steps do nothing, and write rolls back. Row ids in the
 * caller's objects tie them to stored rows; inserts set them and a rollback clears them again.
 */
#include "Managers/ObjectDatabase.h"

#include "Managers/ObjectDatabaseSchema.h"
#include "Platform/Logging/LogLibrary.h"

#include <QHash>

#include <algorithm>

#include <array>

namespace {

// The link is NULL both for absent media and for media without a row id, so storeMedia must run
// first: it gives new media the id that is linked here.
SqliteValue linkValue(const std::optional<BabyMediaPaths>& media)
{
    return media && media->rowId ? SqliteValue(*media->rowId) : SqliteValue(nullptr);
}

// dateFromStorage reads this count back as microseconds, so the two must change together or stored
// dates shift.
std::int64_t storedDate(Date date)
{
    return date.time_since_epoch().count();
}

Date dateFromStorage(std::int64_t microseconds)
{
    return Date(std::chrono::microseconds(microseconds));
}

// Only the message is carried over; callers tell failures apart by the kind.
DatabaseError failure(DatabaseError::Kind kind, const SqliteError& error)
{
    return {kind, error.message};
}

// A parent's picture is stored as base64 text of a picture scaled for the face check; a text above this is
// no such picture, and is skipped like an unreadable row rather than decoded at every history listing.
constexpr qsizetype maxParentTextCharacters = 1024 * 1024;

void logOversizedParentText(const QString& uid)
{
    Log::error(QStringLiteral("Skipping the stored baby %1: a parent's picture text is longer than %2 characters")
                   .arg(uid)
                   .arg(maxParentTextCharacters));
}

// The order matches the link columns in the SELECTs, INSERT and UPDATE of GeneratedBaby;
// readBabies turns an index here into a column number, so reordering one side alone would swap the
// variants' media.
constexpr std::array variants{Gender::boy, Gender::girl, Gender::boyandfamily, Gender::girlandfamily};

// A static inside a function is made on first use, so it exists even when another file's static
// initialisation asks for it.
ObjectDatabase::Configuration& storedDefaultConfiguration()
{
    static ObjectDatabase::Configuration configuration;
    return configuration;
}

} // namespace

std::expected<void, SqliteError> ObjectDatabase::prepare(SqliteDatabase& sqlite, SqliteDatabase::Access access,
                                                         int schemaVersion)
{
    int fileVersion = 0;
    bool hasTables = false;
    // One query gives both the stored version and whether there are tables besides SQLite's own; a
    // version alone cannot tell a fresh file, which has 0, from an old one.
    auto read = sqlite.query(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), count(*) FROM "
                                            "sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"),
                             {}, [&](const SqliteStatement& row) {
                                 fileVersion = static_cast<int>(row.integer(0));
                                 hasTables = row.integer(1) > 0;
                             });
    if (!read) {
        return read;
    }
    const bool writable = access == SqliteDatabase::Access::readWrite;
    // With a wanted version of 5, a writable file with tables at 3 migrates and one at 5 does not.
    // A writable file without tables takes this path whatever its version, to get its schema. A
    // newer file would also count as one to migrate, so open turns it away before calling prepare.
    const bool migrates = writable && !(hasTables && fileVersion == schemaVersion);
    // A table or column the records need and the file lacks is damage, whatever the version says; it is
    // found before anything is written, so the file is moved aside as it was. A file read as it is (an
    // older one that cannot be migrated now) is read when it has every one.
    if (!migrates) {
        if (!writable) {
            // Runs before the completeness check, which must see the file as this step leaves it.
            if (auto shown = ObjectDatabaseSchema::showAsCurrent(sqlite); !shown) {
                return shown;
            }
        }
        if (auto complete = ObjectDatabaseSchema::checkComplete(sqlite); !complete) {
            return complete;
        }
    }
    // A catalogue replacement of 20,000 celebrities deletes and writes more pages in one transaction than
    // SQLite's default 2 MB of cache holds: its dirty pages spilled to the log and were read back midway, so
    // a larger catalogue cost more a celebrity.
    auto prepared = sqlite.executeScript(
        writable ? QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA cache_size = -16384;")
                 : QStringLiteral("PRAGMA foreign_keys = ON;"));
    if (!prepared || !migrates) {
        return prepared;
    }
    // A fresh file gets the schema without migrating; an older one runs the branch of its version, all in
    // one transaction.
    auto changed = sqlite.execute(QStringLiteral("BEGIN IMMEDIATE"));
    // Each step runs only if the one before succeeded, so `changed` carries the first error down
    // to the rollback.
    if (changed) {
        changed = hasTables ? ObjectDatabaseSchema::migrate(sqlite, fileVersion)
                            : ObjectDatabaseSchema::createMissing(sqlite);
    }
    if (changed) {
        // PRAGMA takes no parameters; the version is our own constant, not outside input.
        changed = sqlite.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
    }
    // The version is part of the same commit as the tables, so a file cannot end up with new
    // tables under an old number or the reverse.
    if (changed) {
        changed = sqlite.execute(QStringLiteral("COMMIT"));
    }
    // The rollback's own result is dropped: after a failed BEGIN there is nothing to undo, and the
    // caller needs the first error.
    if (!changed) {
        (void)sqlite.execute(QStringLiteral("ROLLBACK"));
        return changed;
    }
    // This check follows the commit, so a failure here reports an incomplete schema but does not
    // undo the migration.
    return ObjectDatabaseSchema::checkComplete(sqlite);
}

// The strict way in: damage, a newer version or a failed migration comes back as an error, and no
// replacement is tried. openKeepingWhatReads is the way that always gives a database.
std::expected<ObjectDatabase, DatabaseError> ObjectDatabase::open(const Configuration& configuration)
{
    auto connection = SqliteDatabase::open(configuration.filePath);
    if (!connection) {
        return std::unexpected(failure(DatabaseError::Kind::cannotOpen, connection.error()));
    }
    // Comes before prepare, so a file that fails the integrity check is not migrated.
    if (auto checked = connection->checkIntegrity(); !checked) {
        return std::unexpected(failure(DatabaseError::Kind::cannotOpen, checked.error()));
    }
    ObjectDatabase database(std::move(*connection));
    const int fileVersion = database.schemaVersion();
    // Must precede prepare, which would otherwise take the newer file for one to migrate. If the
    // version cannot be read, schemaVersion gives 0 and passes here; prepare then reads it again
    // and returns its own error.
    if (fileVersion > configuration.schemaVersion) {
        return std::unexpected(DatabaseError(DatabaseError::Kind::newerSchemaVersion,
                                             QStringLiteral("The file's schema version %1 is newer than %2")
                                                 .arg(fileVersion)
                                                 .arg(configuration.schemaVersion)));
    }
    if (auto prepared = prepare(database.m_database, SqliteDatabase::Access::readWrite, configuration.schemaVersion);
        !prepared) {
        return std::unexpected(failure(DatabaseError::Kind::cannotOpen, prepared.error()));
    }
    return database;
}

// Leaves the choice of file and access to SqliteStore, which gets prepare as a callback together
// with the table names, former places and current version. The outcome is told through `state`,
// not as an error, so a caller that needs to know what was opened must look there.
ObjectDatabase ObjectDatabase::openKeepingWhatReads(const Configuration& configuration, SqliteStore::State& state,
                                                    const SourceLocation& logLocation)
{
    // Copied so that the callback holds the number itself and not a reference to the
    // configuration.
    const int version = configuration.schemaVersion;
    SqliteStore::Opened opened = SqliteStore::open(
        configuration.filePath,
        {.description = QStringLiteral("The object database"),
         .prepare = [version](SqliteDatabase& sqlite,
                              SqliteDatabase::Access access) { return prepare(sqlite, access, version); },
         .tables = ObjectDatabaseSchema::tableNames(),
         .formerPlaces = ObjectDatabaseSchema::formerPlaces(),
         .currentVersion = version,
         .logLocation = logLocation});
    state = opened.state;
    return ObjectDatabase(std::move(opened.database));
}

// Takes the same path as a file on disk, so it has the same tables and checks. A failure ends the
// process through qFatal, which is why no error is returned.
ObjectDatabase ObjectDatabase::inMemory(int schemaVersion)
{
    auto opened = open({QStringLiteral(":memory:"), schemaVersion});
    if (!opened) {
        qFatal("An in-memory database cannot be created: %s", qPrintable(opened.error().localizedDescription()));
    }
    return std::move(*opened);
}

// Replaces the one process-wide value. defaultConfiguration returns a reference to it, so a caller
// that kept the reference sees the change, while databases already open stay as they are.
void ObjectDatabase::setDefaultConfiguration(Configuration configuration)
{
    storedDefaultConfiguration() = std::move(configuration);
}

const ObjectDatabase::Configuration& ObjectDatabase::defaultConfiguration()
{
    return storedDefaultConfiguration();
}

// A failed read is logged and gives 0, the same number a fresh SQLite file has, so 0 does not
// prove that the file is new.
int ObjectDatabase::schemaVersion()
{
    int version = 0;
    auto read = m_database.query(QStringLiteral("PRAGMA user_version"), {},
                                 [&](const SqliteStatement& row) { version = static_cast<int>(row.integer(0)); });
    if (!read) {
        Log::error(read.error().message);
    }
    return version;
}

// Any failed query drops the babies read so far, so the answer is the whole list or an empty one;
// an empty list may therefore mean a failure as well as no babies.
std::vector<GeneratedBaby> ObjectDatabase::generatedBabies()
{
    std::vector<GeneratedBaby> babies;
    if (auto read = readBabies(babies, BabyFields::all); !read) {
        Log::error(read.error().message);
        return {};
    }
    return babies;
}

// Answers none when the read fails and an empty list when there are no babies, so a caller can
// tell the two apart, which generatedBabies does not allow.
std::optional<std::vector<GeneratedBaby>> ObjectDatabase::readBabiesWithoutParentPictures()
{
    std::vector<GeneratedBaby> babies;
    if (auto read = readBabies(babies, BabyFields::withoutParentPictures); !read) {
        Log::error(read.error().message);
        return std::nullopt;
    }
    return babies;
}

std::vector<GeneratedBaby> ObjectDatabase::generatedBabiesForListing()
{
    std::vector<GeneratedBaby> babies;
    // Room for every baby at once: a long list grown a row at a time is moved into new memory a dozen times.
    auto read =
        m_database.query(QStringLiteral("SELECT count(*) FROM GeneratedBaby"), {},
                         [&](const SqliteStatement& row) { babies.reserve(static_cast<std::size_t>(row.integer(0))); });
    // The count and the list are separate queries that share one result: if the count fails, the
    // list is not read, and the check below covers both.
    if (read) {
        read = readBabies(babies, BabyFields::listing);
    }
    if (!read) {
        Log::error(read.error().message);
        return {};
    }
    return babies;
}

// Finds a baby by row id or by uid, whichever the lookup holds. None means no such baby, a failed
// read, which is logged, or a baby that readBabies skipped for an oversized picture text.
std::optional<GeneratedBaby> ObjectDatabase::generatedBaby(const BabyLookup& lookup)
{
    std::vector<GeneratedBaby> babies;
    const bool byRow = std::holds_alternative<std::int64_t>(lookup);
    const SqliteValue key =
        byRow ? SqliteValue(std::get<std::int64_t>(lookup)) : SqliteValue(std::get<QString>(lookup));
    // The filter text is fixed and the key is bound as a parameter, so a uid with quotes in it
    // cannot change the statement.
    auto read = readBabies(babies, BabyFields::all,
                           byRow ? QStringLiteral("WHERE baby.id = ?") : QStringLiteral("WHERE baby.uid = ?"), {key});
    if (!read) {
        Log::error(read.error().message);
        return std::nullopt;
    }
    // Rows come ordered by id, so if several share a uid, the oldest row id wins, as in
    // parentPictures.
    return babies.empty() ? std::nullopt : std::optional(std::move(babies.front()));
}

// Fetches the two texts that readBabiesWithoutParentPictures and the listing leave out. An unknown
// uid gives none without a log line; the LEFT JOIN still yields a result for a baby that has no
// row of pictures.
std::optional<ObjectDatabase::ParentPictures> ObjectDatabase::parentPictures(const QString& uid)
{
    std::optional<ParentPictures> pictures;
    auto read =
        m_database.query(QStringLiteral("SELECT parents.firstParent, parents.secondParent FROM GeneratedBaby AS baby "
                                        "LEFT JOIN GeneratedBabyParents AS parents ON parents.baby = baby.id "
                                        "WHERE baby.uid = ? ORDER BY baby.id LIMIT 1"),
                         {uid}, [&](const SqliteStatement& row) {
                             pictures = ParentPictures{row.text(0), row.text(1)};
                         });
    if (!read) {
        Log::error(read.error().message);
        return std::nullopt;
    }
    // The same limit as in readBabies, so a baby skipped there does not get its pictures through
    // here.
    if (pictures && (pictures->firstParent.size() > maxParentTextCharacters ||
                     pictures->secondParent.size() > maxParentTextCharacters)) {
        logOversizedParentText(uid);
        return std::nullopt;
    }
    return pictures;
}

// Reads in two passes: the media rows go into a map by id, then each baby picks its variants from
// that map through its four link columns. This takes two queries however many babies there are. On
// an error `babies` may hold part of the rows, so callers discard it.
std::expected<void, SqliteError> ObjectDatabase::readBabies(std::vector<GeneratedBaby>& babies, BabyFields fields,
                                                            const QString& filter,
                                                            const std::vector<SqliteValue>& parameters)
{
    QHash<std::int64_t, BabyMediaPaths> media;
    // A listing finds the media again from the file names: the stored paths are not read.
    if (fields != BabyFields::listing) {
        auto readMedia = m_database.query(
            QStringLiteral("SELECT id, picturePath, videoPath, videoWatermarkedPath FROM BabyMediaPaths"), {},
            [&](const SqliteStatement& row) {
                media.insert(row.integer(0), {row.integer(0), row.text(1), row.optionalText(2), row.optionalText(3)});
            });
        if (!readMedia) {
            return readMedia;
        }
    }
    // The pictures live in a table of their own, joined only when they are wanted. A baby without its row
    // there (nothing writes one so) reads with empty pictures.
    const bool withPictures = fields == BabyFields::all;
    // NULL stands in for the two pictures so that the later columns keep their numbers:
    // descriptions at 5 and 6, links at 7 to 10, the gender value at 11.
    const QString parentColumns =
        withPictures ? QStringLiteral("parents.firstParent, parents.secondParent") : QStringLiteral("NULL, NULL");
    const QString parentsJoin = withPictures ? QStringLiteral("LEFT JOIN GeneratedBabyParents AS parents "
                                                              "ON parents.baby = baby.id")
                                             : QString();
    return m_database.query(
        QStringLiteral("SELECT baby.id, baby.uid, baby.createdAt, %1, baby.firstParentDescription, "
                       "baby.secondParentDescription, baby.boy, baby.girl, baby.boyandfamily, baby.girlandfamily, "
                       "baby.genderValue FROM GeneratedBaby AS baby %2 %3 ORDER BY baby.id")
            .arg(parentColumns, parentsJoin, filter),
        parameters, [&](const SqliteStatement& row) {
            GeneratedBaby baby{
                .rowId = row.integer(0),
                .uid = row.text(1),
                .createdAt = dateFromStorage(row.integer(2)),
                .firstParent = row.optionalText(3).value_or(QString()),
                .secondParent = row.optionalText(4).value_or(QString()),
                .firstParentDescription = row.optionalText(5),
                .secondParentDescription = row.optionalText(6),
                .genderValue = row.text(11),
            };
            // Without the pictures both texts are empty and pass, so a baby with an oversized text
            // is missing from the full read but present in the other two.
            if (baby.firstParent.size() > maxParentTextCharacters ||
                baby.secondParent.size() > maxParentTextCharacters) {
                // Leaves the callback for this row alone; the query goes on with the next baby.
                logOversizedParentText(baby.uid);
                return;
            }
            // Index 2, boyandfamily, reads column 9. A NULL link, or one whose media row is not in
            // the map, leaves the variant unset; in a listing the map is empty, so no variant is
            // set.
            for (std::size_t index = 0; index < variants.size(); ++index) {
                if (const auto link = row.optionalInteger(7 + static_cast<int>(index)); link && media.contains(*link)) {
                    baby.media(variants[index]) = media.value(*link);
                }
            }
            babies.push_back(std::move(baby));
        });
}

// Without pictures, NULL takes the picture's column, so the numbers of the columns after it hold
// for both forms.
std::vector<SelectedParent> ObjectDatabase::selectedParents(bool withPictures)
{
    std::vector<SelectedParent> parents;
    auto read =
        m_database.query(QStringLiteral("SELECT id, %1, imgDescription, license, parentSectionValue, parentTypeValue "
                                        "FROM SelectedParent ORDER BY id")
                             .arg(withPictures ? QStringLiteral("picture") : QStringLiteral("NULL")),
                         {}, [&](const SqliteStatement& row) {
                             parents.push_back({row.integer(0), row.blob(1), row.optionalText(2), row.optionalText(3),
                                                row.text(4), row.text(5)});
                         });
    if (!read) {
        Log::error(read.error().message);
        return {};
    }
    return parents;
}

// None means either that no row has this id or that the read failed; only the failure is logged.
std::optional<QByteArray> ObjectDatabase::selectedParentPicture(std::int64_t rowId)
{
    std::optional<QByteArray> picture;
    auto read = m_database.query(QStringLiteral("SELECT picture FROM SelectedParent WHERE id = ?"),
                                 {SqliteValue(rowId)}, [&](const SqliteStatement& row) { picture = row.blob(0); });
    if (!read) {
        Log::error(read.error().message);
        return std::nullopt;
    }
    return picture;
}

std::vector<CelebritiesDatabase> ObjectDatabase::celebritiesDatabases()
{
    std::vector<CelebritiesDatabase> catalogues;
    if (auto read = readCatalogues(catalogues); !read) {
        Log::error(read.error().message);
        return {};
    }
    return catalogues;
}

// Builds the tree from the leaves up with three queries: pictures grouped by celebrity,
// celebrities grouped by catalogue, then the catalogues. Each level must be complete before the
// next one copies from it. A query per celebrity would cost thousands of them for a large
// catalogue.
std::expected<void, SqliteError> ObjectDatabase::readCatalogues(std::vector<CelebritiesDatabase>& catalogues)
{
    QHash<std::int64_t, std::vector<Picture>> picturesOfCelebrity;
    auto readPictures = m_database.query(
        QStringLiteral("SELECT link.owner, picture.id, picture.\"index\", picture.url, picture.license, "
                       "picture.aestheticScore FROM Celebrity_imgs AS link JOIN Picture AS picture "
                       "ON picture.id = link.picture ORDER BY link.owner, link.position"),
        {}, [&](const SqliteStatement& row) {
            // Rows arrive by owner and position, so appending restores the stored order: links (7,
            // 0), (7, 1) and (9, 0) give celebrity 7 two pictures in order and celebrity 9 one.
            picturesOfCelebrity[row.integer(0)].push_back(
                {row.integer(1), row.integer(2), row.text(3), row.optionalText(4), row.real(5)});
        });
    if (!readPictures) {
        return readPictures;
    }
    QHash<std::int64_t, std::vector<Celebrity>> celebritiesOfCatalogue;
    auto readCelebrities = m_database.query(
        QStringLiteral("SELECT link.owner, celebrity.id, celebrity.name, celebrity.imgDescription, "
                       "celebrity.imageUrl, celebrity.license FROM CelebritiesDatabase_celebrities AS link "
                       "JOIN Celebrity AS celebrity ON celebrity.id = link.celebrity "
                       "ORDER BY link.owner, link.position"),
        {}, [&](const SqliteStatement& row) {
            const std::int64_t id = row.integer(1);
            // value() gives an empty list for a celebrity without pictures and, unlike operator[],
            // adds no entry to the map.
            celebritiesOfCatalogue[row.integer(0)].push_back({id, row.text(2), row.optionalText(3), row.optionalText(4),
                                                              row.optionalText(5), picturesOfCelebrity.value(id)});
        });
    if (!readCelebrities) {
        return readCelebrities;
    }
    return m_database.query(QStringLiteral("SELECT id FROM CelebritiesDatabase ORDER BY id"), {},
                            [&](const SqliteStatement& row) {
                                const std::int64_t id = row.integer(0);
                                catalogues.push_back({id, celebritiesOfCatalogue.value(id)});
                            });
}

// Runs `body` in one transaction and commits if no step failed. The body gets no result from here;
// it just calls the steps, and the first error is returned after the rollback. It must not call
// write again, as SQLite refuses a BEGIN inside a transaction.
std::expected<void, DatabaseError> ObjectDatabase::write(const std::function<void(WriteTransaction&)>& body)
{
    // IMMEDIATE takes the write lock now, so a database locked by another writer fails before the
    // body has touched the caller's objects.
    if (auto begun = m_database.execute(QStringLiteral("BEGIN IMMEDIATE")); !begun) {
        return std::unexpected(failure(DatabaseError::Kind::operationFailed, begun.error()));
    }
    WriteTransaction transaction(m_database);
    body(transaction);
    if (!transaction.m_error) {
        auto committed = m_database.execute(QStringLiteral("COMMIT"));
        if (committed) {
            return {};
        }
        // A failed commit is treated like a failed step, so it also reaches the rollback and the
        // row ids are cleared.
        transaction.m_error = failure(DatabaseError::Kind::operationFailed, committed.error());
    }
    // A failed COMMIT may already have ended the transaction; the rollback then has nothing to undo.
    (void)m_database.execute(QStringLiteral("ROLLBACK"));
    // The rows behind these ids are gone; an object that kept one would be refused by add as
    // already stored.
    transaction.revertRowIds();
    return std::unexpected(*transaction.m_error);
}

// Keeps the first error, which is the cause; later ones, such as a refused add, do not replace it.
void ObjectDatabase::WriteTransaction::fail(const QString& message)
{
    if (!m_error) {
        m_error = DatabaseError(DatabaseError::Kind::operationFailed, message);
    }
}

// Does nothing once a step has failed, so callers may issue several statements in a row without
// checking each. A false result means that this statement or an earlier one failed.
bool ObjectDatabase::WriteTransaction::run(const QString& sql, const std::vector<SqliteValue>& parameters)
{
    if (m_error) {
        return false;
    }
    if (auto done = m_database.execute(sql, parameters); !done) {
        fail(done.error().message);
        return false;
    }
    return true;
}

// Keeps the address of `rowId` for revertRowIds, so the caller's object must stay where it is
// until write returns: a vector that grows in the meantime would leave a dangling pointer.
bool ObjectDatabase::WriteTransaction::insert(const QString& sql, const std::vector<SqliteValue>& parameters,
                                              std::optional<std::int64_t>& rowId)
{
    if (!run(sql, parameters)) {
        return false;
    }
    // Read right after the insert, since the next insert on this connection replaces it.
    rowId = m_database.lastInsertRowId();
    m_assignedRowIds.push_back(&rowId);
    return true;
}

// Covers only ids given by insert in this transaction; an object that had its id before and was
// merely updated keeps it, because its row is still there.
void ObjectDatabase::WriteTransaction::revertRowIds()
{
    for (auto* rowId : m_assignedRowIds) {
        rowId->reset();
    }
}

// Media with a row id rewrites that row, and media without one gets a new row and its id. Absent
// media is no error, so the result then tells only whether the transaction is still good.
bool ObjectDatabase::WriteTransaction::storeMedia(std::optional<BabyMediaPaths>& media)
{
    if (!media) {
        return !m_error;
    }
    // Both statements take the three paths in this order; the UPDATE needs the id last, for its
    // WHERE.
    const std::vector<SqliteValue> fields{media->picturePath, sqliteValue(media->videoPath),
                                          sqliteValue(media->videoWatermarkedPath)};
    if (media->rowId) {
        auto parameters = fields;
        parameters.emplace_back(*media->rowId);
        return run(QStringLiteral("UPDATE BabyMediaPaths SET picturePath = ?, videoPath = ?, "
                                  "videoWatermarkedPath = ? WHERE id = ?"),
                   parameters);
    }
    return insert(
        QStringLiteral("INSERT INTO BabyMediaPaths (picturePath, videoPath, videoWatermarkedPath) VALUES (?, ?, ?)"),
        fields, media->rowId);
}

// Stores in the order the links need: the media first, as the baby's row holds their ids, then the
// baby, then the parents' pictures, which are keyed by the baby's new id.
void ObjectDatabase::WriteTransaction::add(GeneratedBaby& baby)
{
    if (baby.rowId) {
        fail(QStringLiteral("The baby is already stored"));
        return;
    }
    for (const Gender variant : variants) {
        // Media of an unmanaged baby belong to it alone, even when copied from a stored one.
        if (auto& media = baby.media(variant)) {
            // Without this, storeMedia would rewrite the other baby's row instead of inserting one
            // of its own.
            media->rowId.reset();
        }
        storeMedia(baby.media(variant));
    }
    // Only a successful insert sets baby.rowId, which storeParentPictures reads without checking.
    if (insert(QStringLiteral("INSERT INTO GeneratedBaby (uid, createdAt, firstParentDescription, "
                              "secondParentDescription, boy, girl, boyandfamily, girlandfamily, genderValue) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {baby.uid, storedDate(baby.createdAt), sqliteValue(baby.firstParentDescription),
                sqliteValue(baby.secondParentDescription), linkValue(baby.boy), linkValue(baby.girl),
                linkValue(baby.boyandfamily), linkValue(baby.girlandfamily), baby.genderValue},
               baby.rowId)) {
        storeParentPictures(baby);
    }
}

// An upsert, so add and update share it: the first call for a baby inserts its row, later ones
// replace both texts. The baby must have its row id by then.
bool ObjectDatabase::WriteTransaction::storeParentPictures(const GeneratedBaby& baby)
{
    return run(QStringLiteral("INSERT INTO GeneratedBabyParents (baby, firstParent, secondParent) VALUES (?, ?, ?) "
                              "ON CONFLICT (baby) DO UPDATE SET firstParent = excluded.firstParent, "
                              "secondParent = excluded.secondParent"),
               {*baby.rowId, baby.firstParent, baby.secondParent});
}

// Rewrites the baby's row, its media and its pictures, then deletes the media rows it no longer
// uses. The old links are read first, because the UPDATE overwrites the only record of them.
void ObjectDatabase::WriteTransaction::update(GeneratedBaby& baby)
{
    // The query below goes straight to the database and not through run, so the earlier error has
    // to be checked here.
    if (m_error) {
        return;
    }
    if (!baby.rowId) {
        fail(QStringLiteral("The baby is not stored"));
        return;
    }
    std::vector<std::int64_t> previousMedia;
    bool found = false;
    auto read = m_database.query(
        QStringLiteral("SELECT boy, girl, boyandfamily, girlandfamily FROM GeneratedBaby WHERE id = ?"), {*baby.rowId},
        [&](const SqliteStatement& row) {
            found = true;
            for (int column = 0; column < 4; ++column) {
                if (const auto link = row.optionalInteger(column)) {
                    previousMedia.push_back(*link);
                }
            }
        });
    // A row id whose row has since been deleted ends here; the UPDATE alone would change no row
    // and report success.
    if (!read || !found) {
        fail(read ? QStringLiteral("The baby is not stored") : read.error().message);
        return;
    }
    // Must precede the UPDATE, so that linkValue finds the ids of newly inserted media.
    for (const Gender variant : variants) {
        storeMedia(baby.media(variant));
    }
    run(QStringLiteral("UPDATE GeneratedBaby SET uid = ?, createdAt = ?, firstParentDescription = ?, "
                       "secondParentDescription = ?, boy = ?, girl = ?, boyandfamily = ?, girlandfamily = ?, "
                       "genderValue = ? WHERE id = ?"),
        {baby.uid, storedDate(baby.createdAt), sqliteValue(baby.firstParentDescription),
         sqliteValue(baby.secondParentDescription), linkValue(baby.boy), linkValue(baby.girl),
         linkValue(baby.boyandfamily), linkValue(baby.girlandfamily), baby.genderValue, *baby.rowId});
    if (!m_error) {
        storeParentPictures(baby);
    }
    // Runs after the UPDATE, when the baby's row no longer points at the dropped media. With old
    // links 4 and 5 and a baby that now has only a boy in row 4, row 5 is deleted. After an error,
    // run skips the deletes.
    for (const std::int64_t link : previousMedia) {
        const bool stillUsed = std::ranges::any_of(variants, [&](Gender variant) {
            const auto& media = baby.media(variant);
            return media && media->rowId == link;
        });
        if (!stillUsed) {
            run(QStringLiteral("DELETE FROM BabyMediaPaths WHERE id = ?"), {link});
        }
    }
}

// A parent that already has a row id is refused, as a second insert would store it twice and lose
// the first id.
void ObjectDatabase::WriteTransaction::add(SelectedParent& parent)
{
    if (parent.rowId) {
        fail(QStringLiteral("The parent is already stored"));
        return;
    }
    insert(QStringLiteral("INSERT INTO SelectedParent (picture, imgDescription, license, parentSectionValue, "
                          "parentTypeValue) VALUES (?, ?, ?, ?, ?)"),
           {parent.picture, sqliteValue(parent.imgDescription), sqliteValue(parent.license), parent.parentSectionValue,
            parent.parentTypeValue},
           parent.rowId);
}

// Unlike the other adds, this accepts a celebrity with a row id and overwrites the id, so
// celebrities read from one catalogue can be stored as new rows in another.
void ObjectDatabase::WriteTransaction::add(Celebrity& celebrity)
{
    insert(QStringLiteral("INSERT INTO Celebrity (name, imgDescription, imageUrl, license) VALUES (?, ?, ?, ?)"),
           {celebrity.name, sqliteValue(celebrity.imgDescription), sqliteValue(celebrity.imageUrl),
            sqliteValue(celebrity.license)},
           celebrity.rowId);
    // Stops at the first error, so the celebrity's id is set whenever the body runs. The position,
    // counted from 0, is what readCatalogues sorts by.
    for (std::size_t position = 0; position < celebrity.imgs.size() && !m_error; ++position) {
        Picture& picture = celebrity.imgs[position];
        if (insert(QStringLiteral("INSERT INTO Picture (\"index\", url, license, aestheticScore) VALUES (?, ?, ?, ?)"),
                   {picture.index, picture.url, sqliteValue(picture.license), picture.aestheticScore}, picture.rowId)) {
            // The link comes last because it needs the ids of both rows.
            run(QStringLiteral("INSERT INTO Celebrity_imgs (owner, position, picture) VALUES (?, ?, ?)"),
                {*celebrity.rowId, static_cast<std::int64_t>(position), *picture.rowId});
        }
    }
}

void ObjectDatabase::WriteTransaction::add(CelebritiesDatabase& catalogue)
{
    if (catalogue.rowId) {
        fail(QStringLiteral("The catalogue is already stored"));
        return;
    }
    // The catalogue's row has no values of its own to store; it exists to supply the id that the
    // links name as owner.
    if (!insert(QStringLiteral("INSERT INTO CelebritiesDatabase DEFAULT VALUES"), {}, catalogue.rowId)) {
        return;
    }
    for (std::size_t position = 0; position < catalogue.celebrities.size() && !m_error; ++position) {
        Celebrity& celebrity = catalogue.celebrities[position];
        add(celebrity);
        // add returns nothing, so the shared error tells whether the celebrity got its id.
        if (!m_error) {
            run(QStringLiteral("INSERT INTO CelebritiesDatabase_celebrities (owner, position, celebrity) "
                               "VALUES (?, ?, ?)"),
                {*catalogue.rowId, static_cast<std::int64_t>(position), *celebrity.rowId});
        }
    }
}

// Called before add in the same write, this replaces the catalogue as a whole: if the add fails,
// the rollback brings the old rows back. The cascade works only with foreign_keys on, which
// prepare sets for the connection.
void ObjectDatabase::WriteTransaction::deleteAllCelebritiesDatabases()
{
    // Celebrities and pictures live only inside catalogues; the link rows go with them by cascade.
    run(QStringLiteral("DELETE FROM Picture"), {});
    run(QStringLiteral("DELETE FROM Celebrity"), {});
    run(QStringLiteral("DELETE FROM CelebritiesDatabase"), {});
}
