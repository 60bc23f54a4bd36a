// The Results items of the local calculator that stand for the polls of
// this run: one per registered result file, named like it, made when a poll
// goes out or an answer comes in, and the open results window of the item
// kept current (rebuilt when its poll is sent again, new answers shown as
// they are recorded).
#pragma once

class CCalcTreeModel;
class CCalcTreeModelItem;
class PollResultRegistry;

// A poll of that result id went out: its Results item, made when missing,
// takes the result id, and an open window reads its result file again.
// Null when the registry knows no such result.
CCalcTreeModelItem *addPollResult(CCalcTreeModel &local, const PollResultRegistry &registry, int resultId);

// An answer of that result id was recorded: its Results item, made with the
// result id when missing, and an open window shows the answers. Null when
// the registry knows no such result.
CCalcTreeModelItem *updatePollResult(CCalcTreeModel &local, const PollResultRegistry &registry, int resultId);
