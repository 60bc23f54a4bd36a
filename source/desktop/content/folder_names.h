// Names the content tree gives folders and children: the folder a
// calculator's content lives in when no name was agreed for it, and a child
// name no sibling has yet.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

// The folder of a calculator known only by its device id. A USB id (a serial
// number, or "serial@/dev/hidrawN") or a wireless one keeps its text with
// every "\\.\" removed and every "\", "/", "?", "&", "#" and control
// character made "_"; an emulator's socket id gives "Vexa_Orvane", or
// "Vexa_Orvane_d" when it ends with "_" and a digit 1-9. The result is
// always one plain path component: never empty, "." or "..".
QString deviceFolderName(const std::string &deviceId, bool viaUsbOrWireless);

// A name as a message or the tree shows it: a control character is written
// as its escape (\n, \r, \t, \0, else \x and two hex digits) and a
// backslash as two, so that a name never reads as another or breaks its line; a lone surrogate shows as
// U+FFFD. Everything else is the name's own.
QString readableName(const QString &name);

// The first five names as readableName shows them, joined by ", ", with
// "..." after them when there are more: how a message lists files.
QString readableNames(const QStringList &names);

// The base of a calculator's folder from the name it gave: the characters a
// file system may not hold (\ / : * ? < > | and .) become "_".
QString calculatorFolderBase(QString name);

// Makes any text one plain path component: separators and control
// characters become "_", an empty text becomes "_", and "." or ".." have
// their dots made "_".
QString safeFolderComponent(QString text);

// The base when no taken name equals it; otherwise "base_n" for the first
// n = 0, 1, 2, ... that is free.
QString uniqueName(const QString &base, const QStringList &taken);
