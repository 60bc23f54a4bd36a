// The Language menu offers seven languages while the string table holds
// English texts only: a language without texts of its own keeps its entry,
// the desktop stays in English, and the status bar says why.
#include "source/desktop/shell/languages.h"
#include "source/desktop/shell/main_window.h"
#include "tests/source/desktop/desktop_test_support.h"
#include "tests/source/device/support/scripted_transport.h"

#include <QActionGroup>
#include <QDir>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

TEST(LanguageMenuTexts, OnlyEnglishHasTextsOfItsOwn)
{
    const struct {
        int index;
        bool own;
    } cases[] = {{1, true}, {2, false}, {4, false}, {7, false}, {9, false}, {0, false}, {10, false}};
    for (const auto &c : cases)
        EXPECT_EQ(languageHasOwnTexts(c.index), c.own) << c.index;
}

TEST(LanguageMenuTexts, ChoosingALanguageWithoutTextsSaysEnglishIsShown)
{
    PrivateSettings store;
    store.set(QStringLiteral("WorkFolder"), store.work());
    store.set(QStringLiteral("Language"), 1);
    QDir().mkpath(store.dir.path() + QStringLiteral("/sockets"));
    Scripted_transport noUsb;
    CLindekApp app;
    app.setDeviceLayerOptions({&noUsb, Hotplug::none, (store.dir.path() + QStringLiteral("/sockets")).toStdString(), {}});
    app.init();
    const QList<QAction *> entries = app.findChild<QActionGroup *>()->actions();
    QStringList menu;
    for (const QAction *entry : entries)
        menu << entry->text();
    // The menu as it is built: every entry in its own language.
    EXPECT_EQ(menu, (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Espa\u00f1ol"),
                                 QStringLiteral("Fran\u00e7ais"), QStringLiteral("Portugu\u00eas"),
                                 QStringLiteral("Nederlands"), QString::fromUtf16(u"\u4E2D\u6587 (\u7B80\u4F53)")}));
    for (QAction *entry : entries) {
        SCOPED_TRACE(entry->text().toStdString());
        app.statusBar()->clearMessage();
        entry->trigger();
        EXPECT_EQ(app.languageIndex(), entry->data().toInt());
        EXPECT_EQ(app.windowTitle(), QStringLiteral("Vexa Linkdesk"));
        if (entry->data().toInt() == 1)
            EXPECT_EQ(app.statusBar()->currentMessage(), QString());
        else
            EXPECT_EQ(app.statusBar()->currentMessage(), englishShownText(entry->text()));
    }
    EXPECT_EQ(englishShownText(QStringLiteral("Deutsch")),
              QStringLiteral("There are no texts in Deutsch yet: the menus and windows stay in English"));
    setDesktopLanguageIndex(-1);
}

} // namespace
