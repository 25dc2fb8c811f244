#pragma once

#include "Managers/DatabaseError.h"
#include "Models/CelebritiesDatabase.h"
#include "Models/GeneratedBaby.h"
#include "Models/SelectedParent.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/Sqlite/SqliteDatabase.h"
#include "Platform/Sqlite/SqliteStore.h"

#include <expected>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

// The object database's handle: the stored babies, parents and celebrity catalogues. Confined to the
// thread that opened it (the main thread). Lists come back in the order the objects were added; writes
// happen inside `write`, which commits the whole transaction or nothing.
class ObjectDatabase {
public:
    struct Configuration {
        QString filePath;
        int schemaVersion = 0;
    };

    // The writes of one transaction. The first failing step fails the transaction; later steps are skipped.
    class WriteTransaction {
    public:
        // Adds a new object with everything it owns or lists, and gives each its row id.
        void add(GeneratedBaby& baby);
        void add(SelectedParent& parent);
        void add(CelebritiesDatabase& catalogue);
        // Writes the fields and media of a stored baby; media without a row id are added, media it no
        // longer refers to are deleted.
        void update(GeneratedBaby& baby);
        // Deletes every stored catalogue with its celebrities and their pictures.
        void deleteAllCelebritiesDatabases();

    private:
        friend class ObjectDatabase;
        explicit WriteTransaction(SqliteDatabase& database)
            : m_database(database)
        {
        }

        bool run(const QString& sql, const std::vector<SqliteValue>& parameters);
        // Inserts a row and gives its id to `rowId`; the id is taken back when the transaction rolls back.
        bool insert(const QString& sql, const std::vector<SqliteValue>& parameters, std::optional<std::int64_t>& rowId);
        bool storeMedia(std::optional<BabyMediaPaths>& media);
        // Writes the parents' pictures of a baby that has its row id.
        bool storeParentPictures(const GeneratedBaby& baby);
        void add(Celebrity& celebrity);
        void fail(const QString& message);
        void revertRowIds();

        SqliteDatabase& m_database;
        std::optional<DatabaseError> m_error;
        std::vector<std::optional<std::int64_t>*> m_assignedRowIds;
    };

    // Opens the file, creating it at the configured schema version or migrating an older one.
    static std::expected<ObjectDatabase, DatabaseError> open(const Configuration& configuration);
    // Opens the file whatever its state (see SqliteStore): a damaged one is moved aside and what still
    // reads of it is kept in a new one; a file that cannot be written is read as it is or left alone.
    static ObjectDatabase openKeepingWhatReads(const Configuration& configuration, SqliteStore::State& state,
                                               const SourceLocation& logLocation);
    // An empty database that lives only in memory: the last resort when no file can be opened.
    static ObjectDatabase inMemory(int schemaVersion);

    // The configuration that handles are opened with by default.
    static void setDefaultConfiguration(Configuration configuration);
    static const Configuration& defaultConfiguration();

    int schemaVersion();

    // A read that fails is logged and gives an empty list.
    std::vector<GeneratedBaby> generatedBabies();
    // The stored babies with empty `firstParent` and `secondParent`, or none when the read fails (logged):
    // an empty history told from one that cannot be read. A listing that shows few of the pictures reads them
    // one baby at a time with `parentPictures`.
    std::optional<std::vector<GeneratedBaby>> readBabiesWithoutParentPictures();
    // What a listing of the stored babies needs before it finds their media again from the file names, in
    // one query: each baby's uid, date, descriptions and `genderValue`, with neither media nor parents'
    // pictures. A read that fails is logged and gives an empty list.
    std::vector<GeneratedBaby> generatedBabiesForListing();
    // The stored baby with this row id, or the first one with this uid, with its parents' pictures; none
    // when there is no such baby or the read fails (logged).
    using BabyLookup = std::variant<std::int64_t, QString>;
    std::optional<GeneratedBaby> generatedBaby(const BabyLookup& lookup);
    // The parents' pictures of the first stored baby with this uid; none when there is no such baby, the
    // read fails (logged) or a text is too long to be a parent's picture (logged).
    struct ParentPictures {
        QString firstParent;
        QString secondParent;
    };
    std::optional<ParentPictures> parentPictures(const QString& uid);
    // Every stored parent in the order of storing; with `withPictures` false their pictures are left empty,
    // to be read one by one with selectedParentPicture.
    std::vector<SelectedParent> selectedParents(bool withPictures = true);
    // The picture of the stored parent of that row; none when the row is gone or the read fails (logged).
    std::optional<QByteArray> selectedParentPicture(std::int64_t rowId);
    std::vector<CelebritiesDatabase> celebritiesDatabases();

    std::expected<void, DatabaseError> write(const std::function<void(WriteTransaction&)>& body);

private:
    explicit ObjectDatabase(SqliteDatabase database)
        : m_database(std::move(database))
    {
    }

    // Gives an opened file the schema of `schemaVersion` (creating or migrating it when `access` writes)
    // and checks that nothing the records need is missing.
    static std::expected<void, SqliteError> prepare(SqliteDatabase& sqlite, SqliteDatabase::Access access,
                                                    int schemaVersion);

    enum class BabyFields { all, withoutParentPictures, listing };
    // The babies that `filter` (a WHERE clause over the table aliased "baby") admits, in their stored order.
    std::expected<void, SqliteError> readBabies(std::vector<GeneratedBaby>& babies, BabyFields fields,
                                                const QString& filter = {},
                                                const std::vector<SqliteValue>& parameters = {});
    std::expected<void, SqliteError> readCatalogues(std::vector<CelebritiesDatabase>& catalogues);

    SqliteDatabase m_database;
};
