#pragma once

#include <QString>

// The build settings of the application: identifiers and keys of the services it talks to. Read once
// from the "AppConfiguration.json" resource; a missing value is empty.
struct AppConfiguration {
    QString teamIdentifier;
    QString attributionAppToken;
    QString attributionEnvironment;
    int trackingConsentWaitSeconds = 0;
    QString adSdkKey;
    QString interstitialAdUnitId;
    QString facebookAppId;
    QString appStoreHost;
    QString appStoreIdentifier;

    static const AppConfiguration& shared();
    static AppConfiguration fromJson(const QByteArray& document);
};
