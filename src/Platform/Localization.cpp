/*
 * Looks texts up in a table that is parsed from JSON once and then kept.
 */
#include "Platform/Localization.h"

#include "Platform/Resources.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QHash<QString, QString> loadTable()
{
    QHash<QString, QString> table;
    // Malformed JSON gives an empty object here, so every key then falls back to itself.
    const QJsonObject texts = QJsonDocument::fromJson(Resources::data(QStringLiteral("Localizable.json"))).object();
    for (auto entry = texts.begin(); entry != texts.end(); ++entry) {
        table.insert(entry.key(), entry.value().toString());
    }
    return table;
}

} // namespace

QString localized(const QString& key)
{
    static const QHash<QString, QString> table = loadTable();
    return table.value(key, key);
}
