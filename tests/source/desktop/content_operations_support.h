// Shared by the tests of the content operations: a content model with a
// recorded link and calculators connected through their information
// answer, the messages it sent decoded, and an answerer for the modal
// boxes the operations open.
#pragma once

#include "source/desktop/content/content_folders.h"
#include "source/desktop/content/content_tree_item.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/shell/languages.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"
#include "source/device/serialiser.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/recording_host.h"
#include "tests/source/device/support/recording_target.h"

#include "Tamsk/link/link_header.h"
#include "Tamsk/native/host_files.h"
#include "tests/support/host_root.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>

#include <vector>

using Bytes = std::vector<std::uint8_t>;

// One message the model posted, decoded.
struct TSentMessage {
    std::string id;
    int command = 0;
    int version = 0;
    int type = -1;
    std::u16string name;
    Bytes data;
};

// Presses a button in each modal box as it opens, in order (Ok when the
// list has run out), and records the boxes' titles and texts. Given a name
// and with LINKDESK_SCREENSHOTS naming a folder, each box is saved there
// first as <name>-<n>.png.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers = {}, QString name = QString())
        : answers(std::move(answers)), name(std::move(name))
    {
        connect(&timer, &QTimer::timeout, this, [this] { poll(); });
        timer.start(5);
    }
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        texts << box->text();
        titles << box->windowTitle();
        informativeTexts << box->informativeText();
        parents << box->parentWidget();
        centres << box->mapToGlobal(box->rect().center());
        marked << (box->textFormat() == Qt::RichText ||
                   (box->textFormat() == Qt::AutoText && Qt::mightBeRichText(box->text())));
        const QByteArray folder = qgetenv("LINKDESK_SCREENSHOTS");
        if (!folder.isEmpty() && !name.isEmpty())
            box->grab().save(
                QStringLiteral("%1/%2-%3.png").arg(QString::fromLocal8Bit(folder), name).arg(texts.size()));
        const QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->reject();
    }
    QList<QMessageBox::StandardButton> answers;
    QString name;
    QStringList texts;
    QStringList titles;
    QStringList informativeTexts;
    QList<QWidget *> parents;
    // Where each box stood, its centre on the screen.
    QList<QPoint> centres;
    // Per box, whether its text shows as markup rather than as written.
    QList<bool> marked;
    QTimer timer;
};

class ContentModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDesktopLanguageIndex(1);
        folders = makeContentFolders(store.work(), 1, false);
        SetHostFileRoot(folders.calculators.toStdString());
        model.setFolders(folders);
        model.setLink(&protocol);
    }
    void TearDown() override
    {
        model.clear();
        manager.release_all();
        SetHostFileRoot(TestHostRoot());
        setDesktopLanguageIndex(-1);
    }

    CCalcTreeModelItem *connect(const std::string &id, const QString &name)
    {
        model.addCalculator(id, true, false);
        model.setCalculatorName(id, name);
        model.setCalculatorInfo(id, 0x20140331, 0, 6026, QStringLiteral("1.0"), QStringLiteral("SN-") + name);
        manager.release_all();
        return model.findCalculator(id);
    }

    // Every message sent since the last call, decoded; the link-busy
    // notices are left out.
    std::vector<TSentMessage> sent()
    {
        std::vector<TSentMessage> out;
        for (const Recorded_message &m : manager.messages()) {
            if (m.code != MSG_SEND)
                continue;
            auto *d = payload_of<Device_data>(m.param);
            Bytes bytes(d->bytes(), d->bytes() + d->size());
            TLinkHeader header(bytes.data(), bytes.size());
            if (header.IsCompressed())
                bytes = header.Decompress();
            TSentMessage message;
            message.id = m.device_id;
            message.command = bytes.at(0);
            message.version = bytes.at(1);
            if (bytes.size() >= LINK_HEADER_SIZE) {
                Serialiser s(bytes.data(), bytes.size());
                s.reset(2);
                const Object_name name = read_object_name(s);
                message.type = name.type;
                message.name = name.name;
                message.data.assign(bytes.begin() + std::ptrdiff_t(s.position()), bytes.end());
            }
            out.push_back(message);
        }
        manager.release_all();
        return out;
    }
    // "command:type:name" of each message.
    QStringList sentSummary()
    {
        QStringList out;
        for (const TSentMessage &m : sent())
            out << QStringLiteral("%1:%2:%3").arg(m.command).arg(m.type).arg(QString::fromStdU16String(m.name));
        return out;
    }
public:
    static QStringList childNames(const CCalcTreeModelItem *item)
    {
        QStringList out;
        for (int row = 0; item && row < item->rowCount(); ++row)
            out << item->child(row)->text();
        return out;
    }

protected:
    PrivateSettings store;
    ContentFolders folders;
    Recording_target manager;
    Recording_host host;
    Calc_protocol protocol{&manager, &host};
    CCalcTreeModel model;
};
