#include "Managers/ObjectDatabaseSchema.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <span>

namespace ObjectDatabaseSchema {

namespace {

struct Column {
    const char* name;
    const char* declaration;
};

struct Table {
    const char* name;
    std::span<const Column> columns;
    // The unique index of a list table's positions, or of a table with one row per linked object.
    const char* uniqueIndex = nullptr;
    // The link column that a delete of the linked object looks up: without an index every cascading
    // delete scans the whole table, and replacing a catalogue grows with the square of its size.
    const char* lookupIndex = nullptr;
    // The end of the unique index's name.
    const char* uniqueIndexSuffix = "position";
};

constexpr std::array babyMediaPathsColumns{
    Column{"picturePath", "TEXT NOT NULL DEFAULT ''"},
    Column{"videoPath", "TEXT"},
    Column{"videoWatermarkedPath", "TEXT"},
};
constexpr std::array generatedBabyColumns{
    Column{"uid", "TEXT NOT NULL DEFAULT ''"},
    Column{"createdAt", "INTEGER NOT NULL DEFAULT 0"},
    Column{"firstParentDescription", "TEXT"},
    Column{"secondParentDescription", "TEXT"},
    Column{"boy", "INTEGER REFERENCES BabyMediaPaths(id) ON DELETE SET NULL"},
    Column{"girl", "INTEGER REFERENCES BabyMediaPaths(id) ON DELETE SET NULL"},
    Column{"boyandfamily", "INTEGER REFERENCES BabyMediaPaths(id) ON DELETE SET NULL"},
    Column{"girlandfamily", "INTEGER REFERENCES BabyMediaPaths(id) ON DELETE SET NULL"},
    Column{"genderValue", "TEXT NOT NULL DEFAULT ''"},
};
// A baby's parents' pictures, each some 100 KB of base64 text, in a table of their own: inline they filled
// every baby row's overflow pages, which a listing of the babies had to walk through to reach the columns
// after them.
constexpr std::array parentPicturesColumns{
    Column{"baby", "INTEGER NOT NULL REFERENCES GeneratedBaby(id) ON DELETE CASCADE"},
    Column{"firstParent", "TEXT NOT NULL DEFAULT ''"},
    Column{"secondParent", "TEXT NOT NULL DEFAULT ''"},
};
constexpr std::array selectedParentColumns{
    Column{"picture", "BLOB NOT NULL DEFAULT x''"},
    Column{"imgDescription", "TEXT"},
    Column{"license", "TEXT"},
    Column{"parentSectionValue", "TEXT NOT NULL DEFAULT ''"},
    Column{"parentTypeValue", "TEXT NOT NULL DEFAULT ''"},
};
constexpr std::array pictureColumns{
    Column{"\"index\"", "INTEGER NOT NULL DEFAULT 0"},
    Column{"url", "TEXT NOT NULL DEFAULT ''"},
    Column{"license", "TEXT"},
    Column{"aestheticScore", "REAL NOT NULL DEFAULT 0"},
};
constexpr std::array celebrityColumns{
    Column{"name", "TEXT NOT NULL DEFAULT ''"},
    Column{"imgDescription", "TEXT"},
    Column{"imageUrl", "TEXT"},
    Column{"license", "TEXT"},
};
constexpr std::array celebrityPicturesColumns{
    Column{"owner", "INTEGER NOT NULL REFERENCES Celebrity(id) ON DELETE CASCADE"},
    Column{"position", "INTEGER NOT NULL"},
    Column{"picture", "INTEGER NOT NULL REFERENCES Picture(id) ON DELETE CASCADE"},
};
constexpr std::array catalogueCelebritiesColumns{
    Column{"owner", "INTEGER NOT NULL REFERENCES CelebritiesDatabase(id) ON DELETE CASCADE"},
    Column{"position", "INTEGER NOT NULL"},
    Column{"celebrity", "INTEGER NOT NULL REFERENCES Celebrity(id) ON DELETE CASCADE"},
};

// Referenced tables come before the tables that refer to them.
const std::array tables{
    Table{"BabyMediaPaths", babyMediaPathsColumns},
    Table{"GeneratedBaby", generatedBabyColumns},
    Table{"GeneratedBabyParents", parentPicturesColumns, "baby", nullptr, "baby"},
    Table{"SelectedParent", selectedParentColumns},
    Table{"Picture", pictureColumns},
    Table{"Celebrity", celebrityColumns},
    Table{"CelebritiesDatabase", {}},
    Table{"Celebrity_imgs", celebrityPicturesColumns, "owner, position", "picture"},
    Table{"CelebritiesDatabase_celebrities", catalogueCelebritiesColumns, "owner, position", "celebrity"},
};

QString unquoted(const char* name)
{
    return QString::fromLatin1(name).remove('"');
}

std::expected<QSet<QString>, SqliteError> existingColumns(SqliteDatabase& database, const QString& table)
{
    QSet<QString> columns;
    auto listed = database.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
                                 [&](const SqliteStatement& row) { columns.insert(row.text(0)); });
    if (!listed) {
        return std::unexpected(listed.error());
    }
    return columns;
}

std::expected<void, SqliteError> createTable(SqliteDatabase& database, const Table& table)
{
    QStringList definitions{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const Column& column : table.columns) {
        definitions << QStringLiteral("%1 %2").arg(QLatin1String(column.name), QLatin1String(column.declaration));
    }
    return database.executeScript(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table.name), definitions.join(", ")));
}

struct NulledProperty {
    const char* table;
    const char* column;
};

// What each old version's branch sets to null on every migrated object. The branches do not chain: only
// the one of the file's own version runs.
std::span<const NulledProperty> nulledProperties(int oldVersion)
{
    static constexpr std::array fromVersion1{
        NulledProperty{"GeneratedBaby", "firstParentDescription"},
        NulledProperty{"GeneratedBaby", "secondParentDescription"},
        NulledProperty{"Celebrity", "imgDescription"},
        NulledProperty{"SelectedParent", "imgDescription"},
    };
    static constexpr std::array fromVersion2{
        NulledProperty{"GeneratedBaby", "boyandfamily"},
        NulledProperty{"GeneratedBaby", "girlandfamily"},
    };
    static constexpr std::array fromVersion3{
        NulledProperty{"Celebrity", "imageUrl"},
        NulledProperty{"Celebrity", "license"},
    };
    switch (oldVersion) {
    case 0:
    case 1:
        return fromVersion1;
    case 2:
        return fromVersion2;
    case 3:
        return fromVersion3;
    default:
        return {};
    }
}

// Versions up to 5 kept the parents' pictures inline in GeneratedBaby.
bool keepsParentPicturesInline(SqliteDatabase& database)
{
    const auto columns = existingColumns(database, QStringLiteral("GeneratedBaby"));
    return columns && columns->contains(QStringLiteral("firstParent")) &&
           columns->contains(QStringLiteral("secondParent"));
}

std::expected<void, SqliteError> runWhereParentPicturesAreInline(SqliteDatabase& database, const QString& script)
{
    return keepsParentPicturesInline(database) ? database.executeScript(script) : std::expected<void, SqliteError>();
}

// Every baby's inline pictures become its row of GeneratedBabyParents, and the columns go, so that the
// baby rows shrink to their small fields.
std::expected<void, SqliteError> moveParentPicturesOut(SqliteDatabase& database)
{
    return runWhereParentPicturesAreInline(
        database, QStringLiteral("INSERT INTO GeneratedBabyParents (baby, firstParent, secondParent) "
                                 "SELECT id, coalesce(firstParent, ''), coalesce(secondParent, '') FROM GeneratedBaby; "
                                 "ALTER TABLE GeneratedBaby DROP COLUMN firstParent; "
                                 "ALTER TABLE GeneratedBaby DROP COLUMN secondParent;"));
}

} // namespace

std::expected<void, SqliteError> createMissing(SqliteDatabase& database)
{
    for (const Table& table : tables) {
        const QString name = QString::fromLatin1(table.name);
        auto columns = existingColumns(database, name);
        if (!columns) {
            return std::unexpected(columns.error());
        }
        if (columns->isEmpty()) {
            if (auto created = createTable(database, table); !created) {
                return created;
            }
        }
        for (const Column& column : table.columns) {
            if (!columns->isEmpty() && !columns->contains(unquoted(column.name))) {
                auto added = database.executeScript(
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(name, QLatin1String(column.name), QLatin1String(column.declaration)));
                if (!added) {
                    return added;
                }
            }
        }
        if (table.uniqueIndex != nullptr) {
            auto indexed = database.executeScript(
                QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1_%2 ON %1 (%3)")
                    .arg(name, QLatin1String(table.uniqueIndexSuffix), QLatin1String(table.uniqueIndex)));
            if (!indexed) {
                return indexed;
            }
        }
        if (table.lookupIndex != nullptr) {
            auto indexed = database.executeScript(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%2)")
                                                      .arg(name, QLatin1String(table.lookupIndex)));
            if (!indexed) {
                return indexed;
            }
        }
    }
    return {};
}

std::expected<void, SqliteError> checkComplete(SqliteDatabase& database)
{
    for (const Table& table : tables) {
        QStringList needed{QStringLiteral("id")};
        for (const Column& column : table.columns) {
            needed << unquoted(column.name);
        }
        if (auto complete = database.requireColumns(QString::fromLatin1(table.name), needed); !complete) {
            return complete;
        }
    }
    return {};
}

std::expected<void, SqliteError> showAsCurrent(SqliteDatabase& database)
{
    // A view in the connection's own temporary schema, kept in memory: nothing is written to any file.
    return runWhereParentPicturesAreInline(
        database,
        QStringLiteral("PRAGMA temp_store = MEMORY; "
                       "CREATE TEMP VIEW IF NOT EXISTS GeneratedBabyParents (id, baby, firstParent, secondParent) "
                       "AS SELECT id, id, firstParent, secondParent FROM main.GeneratedBaby;"));
}

std::vector<SqliteStore::FormerPlace> formerPlaces()
{
    return {{.table = QStringLiteral("GeneratedBabyParents"),
             .from = QStringLiteral("GeneratedBaby"),
             .columns = {{QStringLiteral("baby"), QStringLiteral("id")},
                         {QStringLiteral("firstParent"), QStringLiteral("firstParent")},
                         {QStringLiteral("secondParent"), QStringLiteral("secondParent")}}}};
}

QStringList tableNames()
{
    QStringList names;
    for (const Table& table : tables) {
        names << QString::fromLatin1(table.name);
    }
    return names;
}

// The schemas of older files, as the migration expects them:
//   versions 0 and 1: GeneratedBaby(uid, createdAt, firstParent, secondParent, boy, girl, genderValue),
//     BabyMediaPaths(picturePath, videoPath, videoWatermarkedPath),
//     SelectedParent(picture, license, parentSectionValue, parentTypeValue), Celebrity(name, imgs),
//     Picture(index, url, license, aestheticScore), CelebritiesDatabase(celebrities);
//   version 2 adds GeneratedBaby.firstParentDescription and secondParentDescription, Celebrity.imgDescription
//     and SelectedParent.imgDescription;
//   version 3 adds GeneratedBaby.boyandfamily and girlandfamily;
//   version 4 adds Celebrity.imageUrl and license;
//   version 5 adds the indexes of Celebrity_imgs.picture and CelebritiesDatabase_celebrities.celebrity, and
//     nulls nothing;
//   version 6 moves GeneratedBaby.firstParent and secondParent into GeneratedBabyParents, one row per baby.
// A property a file lacks is added null on every existing object; the branch of the file's version then
// nulls its properties even where an in-between build had already written them. The parents' pictures of
// every older file move whatever its version, with their content.
std::expected<void, SqliteError> migrate(SqliteDatabase& database, int oldVersion)
{
    if (auto created = createMissing(database); !created) {
        return created;
    }
    if (auto moved = moveParentPicturesOut(database); !moved) {
        return moved;
    }
    for (const NulledProperty& property : nulledProperties(oldVersion)) {
        auto nulled = database.executeScript(QStringLiteral("UPDATE %1 SET %2 = NULL")
                                                 .arg(QLatin1String(property.table), QLatin1String(property.column)));
        if (!nulled) {
            return nulled;
        }
    }
    return {};
}

} // namespace ObjectDatabaseSchema
