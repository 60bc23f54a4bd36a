// Shared by the desktop's tests: one QApplication for the binary and a
// private settings store and work folder per test.
#pragma once

#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/shell/desktop_settings.h"

#include "Tamsk/native/host_file_writer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

// How long a test waits for what it expects to happen (a calculator
// listening, content arriving, a window closing): a bound no machine, however
// busy, reaches while things go well, so that only a failure ends a wait.
inline constexpr int kAmpleWaitMs = 300000;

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

// The device id of a test's calculator, where a test has one.
inline const std::string kCalculatorId = "calc-1";

// The file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same once the desktop's own files are on disk.
inline QByteArray fileBytes(const QString &path)
{
    FlushHostFiles();
    return readFile(path);
}

// File name -> bytes.
using TFileBytes = QMap<QString, QByteArray>;

// Every file directly in the folder, hidden ones too; the desktop's own
// files once they are on disk.
inline TFileBytes folderBytes(const QString &folder)
{
    FlushHostFiles();
    TFileBytes out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out[name] = file.readAll();
    }
    return out;
}

// The firmware names of an item's children, in their rows.
inline QStringList childFirmwareNames(const CCalcTreeModelItem *item)
{
    QStringList out;
    for (int row = 0; item && row < item->rowCount(); ++row)
        out << item->child(row)->firmwareName();
    return out;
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
