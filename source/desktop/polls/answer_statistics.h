// The texts that the poll results make of a question's answers: the
// statistics class of a question kind, the text of one answer for the
// table and for the value lists, the names of the statistics app copy that
// plots a question, of the column its answers go to and of a table cell's
// variable, and the assignment shown under the plot.
#pragma once

#include "source/desktop/polls/result_file.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

using TPollAnswers = std::map<PollAnswerKey, PollAnswer>;

// 1: one-variable (kinds 1, 2, 6-11); 2: two-variable (kind 3, a point);
// 0: no plot, the answers only go into a list.
int statisticsClassOf(int kind);
// "Statistics 1Var", "Statistics 2Var" or "" for class 0.
QString baseAppNameOf(int statisticsClass);

// The numbers 1 to 16 of the set bits 0 to 15, ascending, joined by ",";
// with lowestOnly only the first.
QString bitNumbers(std::int32_t value, bool lowestOnly);
// One answer's text: part -1 for the table, 1 and 2 for the first and the
// second value list (the two halves of a point "x,y").
QString formatAnswer(int kind, const PollAnswer &answer, int part);
// formatAnswer of every answer in PairID order, empty texts left out; the
// choices of a selection are separate values.
QStringList answerValues(int kind, const TPollAnswers &answers, int part);

// "poll_n"; a name longer than the firmware's app names (29 characters)
// keeps the poll name's start and a hash of the whole name, so that it
// stays unique.
QString appCopyName(const QString &pollName, int number);
// The variable of a data column: D1 / C1, C2 for the statistics classes,
// L0-L9 (the question number modulo 10) for kinds 4 and 5, else "".
QString columnName(int kind, int number, int column);
// The variable of table row r (from 1): copy.D1(r) or copy.C1(r); "" for
// the other kinds and when the copy's name is not a valid variable name.
QString cellReference(int kind, const QString &copyName, int row);
// "D1:= {3,5,5}": what the column is given, as the user reads it.
QString assignmentText(const QString &column, const QStringList &values);
