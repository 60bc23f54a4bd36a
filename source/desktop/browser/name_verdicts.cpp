/*
 * Turns a typed name into a verdict for the name box: a refusal, or an outcome text when something
 * about the name needs telling. Each verdict first tests the text alone and looks in the folder
 * only once that has passed, so a path is never built from a refused name. New files and folders
 * then take the first free numbered name, while a rename refuses a taken one. Nothing is created
 * or reserved here.
 */
#include "source/desktop/browser/name_verdicts.h"

#include "source/desktop/browser/content_browser.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Why a name is no single plain component; empty when it is one.
QString plainNameRefusal(const QString &typed)
{
    if (typed.isEmpty())
        return QStringLiteral("A name is needed.");
    if (CFileBrowserView::isPlainName(typed))
        return QString();
    if (typed == QLatin1String(".") || typed.contains(QLatin1String("..")))
        return QStringLiteral("\"%1\" cannot be used: a name is not \".\" and holds no \"..\".").arg(typed);
    // Control characters are shown as "?", so a tab between a and b reads "a?b" in the message.
    return QStringLiteral("\"%1\" cannot be used: a name holds no \"/\", \"\\\" or control character.")
        .arg(QString(typed).replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), QStringLiteral("?")));
}

QString dotRefusal(const QString &typed)
{
    return QStringLiteral("\"%1\" cannot be used: a name holds no dot, since content is named up to its first dot.")
        .arg(typed);
}

// exists() follows links and is false for a link whose target is gone; isSymLink() still counts
// that name as taken.
bool nameTaken(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

} // namespace

QString freeNumberedName(const QString &folder, const QString &name, const QString &suffix, int tries)
{
    if (!nameTaken(folder + QLatin1Char('/') + name + suffix))
        return name;
    // Numbering starts at 2, the bare name being the first: tries 9 ends with "name 9", and tries
    // below 2 tests the bare name alone.
    for (int n = 2; n <= tries; ++n) {
        const QString numbered = name + QStringLiteral(" %1").arg(n);
        if (!nameTaken(folder + QLatin1Char('/') + numbered + suffix))
            return numbered;
    }
    return QString();
}

NameRenameBox::TNameVerdict newFileVerdict(const QString &typed, const QString &folder, const QString &suffix,
                                           bool program, QString *used)
{
    NameRenameBox::TNameVerdict verdict;
    verdict.refusal = plainNameRefusal(typed);
    if (verdict.refusal.isEmpty() && typed.contains(QLatin1Char('.')))
        verdict.refusal = dotRefusal(typed);
    // A refused name leaves *used untouched, here and when no number is free.
    if (!verdict.refusal.isEmpty())
        return verdict;
    // A New file's number stops somewhere all the same.
    const QString name = freeNumberedName(folder, typed, suffix, 100000);
    if (name.isEmpty()) {
        verdict.refusal = QStringLiteral("\"%1%2\" and its numbered names are all taken here.").arg(typed, suffix);
        return verdict;
    }
    if (used)
        *used = name;
    QStringList said;
    if (name != typed)
        said << QStringLiteral("%1%2 exists here: this one will be %3%2.").arg(typed, suffix, name);
    QString function = name;
    function.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Told only when a space had to become "_": with "HELLO" taken the name is "HELLO 2" and the
    // program begins EXPORT HELLO_2().
    if (program && function != name)
        said << QStringLiteral("Its program begins EXPORT %1().").arg(function);
    verdict.outcome = said.join(QLatin1Char(' '));
    return verdict;
}

NameRenameBox::TNameVerdict newFolderVerdict(const QString &typed, const QString &folder, QString *used)
{
    NameRenameBox::TNameVerdict verdict;
    verdict.refusal = plainNameRefusal(typed);
    if (!verdict.refusal.isEmpty())
        return verdict;
    // Folder names may hold a dot, so dotRefusal is not asked. The 9 is also spelled out in the
    // refusal below; change both together.
    const QString name = freeNumberedName(folder, typed, QString(), 9);
    if (name.isEmpty()) {
        verdict.refusal = QStringLiteral("\"%1\" and \"%1 2\" to \"%1 9\" are all taken here.").arg(typed);
        return verdict;
    }
    if (used)
        *used = name;
    if (name != typed)
        verdict.outcome = QStringLiteral("%1 exists here: this one will be %2.").arg(typed, name);
    return verdict;
}

NameRenameBox::TNameVerdict renameVerdict(const QString &typed, const QString &folder, const QString &suffix)
{
    NameRenameBox::TNameVerdict verdict;
    verdict.refusal = plainNameRefusal(typed);
    if (verdict.refusal.isEmpty() && !suffix.isEmpty() && typed.contains(QLatin1Char('.')))
        verdict.refusal = dotRefusal(typed);
    // An entry's own present name is found here too, so typing it unchanged is refused.
    if (verdict.refusal.isEmpty() && nameTaken(folder + QLatin1Char('/') + typed + suffix))
        verdict.refusal = QStringLiteral("%1%2 exists here already.").arg(typed, suffix);
    return verdict;
}
