#pragma once

#include "Platform/Foundation/Error.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// The desktop's share sheet: a small dialog that saves a copy of the shared pictures or texts, or copies
// the first of them to the clipboard. The callback hears which activity ran and whether it completed.
class ShareSheetView final : public QDialog {
    Q_OBJECT

public:
    static constexpr auto saveActivity = "com.corvel.activity.SaveCopy";
    static constexpr auto copyActivity = "com.corvel.activity.CopyToClipboard";

    using Callback =
        std::function<void(std::optional<QString> activityType, bool completed,
                           std::optional<std::vector<QVariant>> returnedItems, std::optional<AnyError> error)>;
    // Chooses where a copy is saved; an empty text cancels. The default asks with a file dialog.
    using SaveLocation = std::function<QString(QWidget& parent, const QString& suggestedPath)>;

    explicit ShareSheetView(std::vector<QVariant> activityItems, QStringList excludedActivityTypes = {},
                            Callback callback = {}, QWidget* parent = nullptr);

    const std::vector<QVariant>& activityItems() const { return m_activityItems; }
    const QStringList& excludedActivityTypes() const { return m_excludedActivityTypes; }
    void setSaveLocation(SaveLocation saveLocation) { m_saveLocation = std::move(saveLocation); }

    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* copyButton() const { return m_copyButton; }
    // Says why the last copy was not saved; hidden until a save fails.
    QLabel* saveErrorLabel() const { return m_saveErrorLabel; }

    // The first of corvel-1, corvel-2, … with the suffix that no file of the folder holds yet.
    static QString freeFileName(const QString& folder, const QString& suffix);

    void saveCopy();
    void copyToClipboard();

private:
    void finish(const QString& activity, bool completed);
    // The sheet stays open, so the user can choose another place or cancel.
    void tellNotSaved(const QString& path, const QString& reason);

    std::vector<QVariant> m_activityItems;
    QStringList m_excludedActivityTypes;
    Callback m_callback;
    SaveLocation m_saveLocation;
    QPointer<QPushButton> m_saveButton;
    QPointer<QPushButton> m_copyButton;
    QPointer<QLabel> m_saveErrorLabel;
};
