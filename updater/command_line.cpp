#include "updater/command_line.h"

namespace {

QString withoutQuotes(const QString &argument)
{
    if (argument.size() >= 2) {
        const QChar first = argument.front();
        if ((first == QLatin1Char('\'') || first == QLatin1Char('"')) && argument.back() == first)
            return argument.mid(1, argument.size() - 2);
    }
    return argument;
}

} // namespace

UpdaterArguments parseUpdaterArguments(const QStringList &arguments)
{
    UpdaterArguments parsed;
    if (arguments.size() != 3)
        return parsed;
    parsed.folder = withoutQuotes(arguments.at(1));
    parsed.language = withoutQuotes(arguments.at(2)).toInt(nullptr, 10);
    return parsed;
}
