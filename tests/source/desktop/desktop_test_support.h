// Shared by the desktop's tests: one QApplication for the binary and a
// private settings store and work folder per test.
#pragma once

#include "source/desktop/shell/desktop_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

// The UTF-16 bytes of a text, as the calculator's files hold them.
inline QByteArray utf16(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Writes the bytes to the file, making its folder first.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QApplication &desktopApplication()
{
    static int argc = 1;
    static char name[] = "test_desktop";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own clean-up at exit runs after other statics.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// Points the per-user settings store at a fresh folder; the work folder
// lies in it too.
class PrivateSettings {
public:
    PrivateSettings()
    {
        desktopApplication();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        setSettingsStoreNames();
    }
    void set(const QString &key, const QVariant &value)
    {
        QSettings store;
        store.setValue(key, value);
    }
    QVariant get(const QString &key) const
    {
        QSettings store;
        return store.value(key);
    }
    bool has(const QString &key) const
    {
        QSettings store;
        return store.contains(key);
    }
    QString work() const { return dir.path() + QStringLiteral("/work"); }

    QTemporaryDir dir;
};
