#pragma once

#include <QString>

// The product this build configures. Fixed at build time.
namespace product {

inline constexpr int Variant_Code = 3;

QString code();          // "QX301", the software
QString hardwareCode();  // "QH301", the gateway itself
QString description();   // "BACnet / Modbus TCP Master - Converter"
QString version();       // "1.703"
// "Tessiva QX301 Configurator": the window's and tessiva-cli's application
// name, so both find the same per-user data folder.
QString applicationName();
QString documentCode();  // "QD301"
QString makerName();     // "Trevalon"
QString webLabel();      // the maker's web address as shown, "www.trevalon.com"
QString title();         // the main window's title
QString webBaseUrl();    // scheme and host of the maker's web server
QString productPageUrl(const QString &baseUrl = webBaseUrl());
// A page of the maker's server that takes this product's code as its one query key.
QString productUrl(const QString &baseUrl, const QString &path, const QString &queryKey);

// The comment written after the root of every project file.
QString versionComment(); // "SW_VERSION = 1.703"

} // namespace product
