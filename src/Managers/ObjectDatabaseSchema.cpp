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
    // The unique position index of a list table.
    const char* uniqueIndex = nullptr;
    // The link column that a delete of the linked object looks up: without an index every cascading
    // delete scans the whole table, and replacing a catalogue grows with the square of its size.
    const char* lookupIndex = nullptr;
};

constexpr std::array babyMediaPathsColumns{
    Column{"picturePath", "TEXT NOT NULL DEFAULT ''"},
    Column{"videoPath", "TEXT"},
    Column{"videoWatermarkedPath", "TEXT"},
};
constexpr std::array generatedBabyColumns{
    Column{"uid", "TEXT NOT NULL DEFAULT ''"},
    Column{"createdAt", "INTEGER NOT NULL DEFAULT 0"},
    Column{"firstParent", "TEXT NOT NULL DEFAULT ''"},
    Column{"secondParent", "TEXT NOT NULL DEFAULT ''"},
    Column{"firstParentDescription", "TEXT"},
    Column{"secondParentDescription", "TEXT"},
    Column{"boy", "INTEGER REFERENCES BabyMediaPaths(id) ON DELETE SET NULL"},
    Column{"girl", "INTEGER REFERENCES BabyMediaPaths(id) ON DELETE SET NULL"},
    Column{"boyandfamily", "INTEGER REFERENCES BabyMediaPaths(id) ON DELETE SET NULL"},
    Column{"girlandfamily", "INTEGER REFERENCES BabyMediaPaths(id) ON DELETE SET NULL"},
    Column{"genderValue", "TEXT NOT NULL DEFAULT ''"},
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
            auto indexed =
                database.executeScript(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1_position ON %1 (%2)")
                                           .arg(name, QLatin1String(table.uniqueIndex)));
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
//     nulls nothing.
// A property a file lacks is added null on every existing object; the branch of the file's version then
// nulls its properties even where an in-between build had already written them.
std::expected<void, SqliteError> migrate(SqliteDatabase& database, int oldVersion)
{
    if (auto created = createMissing(database); !created) {
        return created;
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
