// The data streamer's three export lists on the expression list: "Export
// to Statistics" (export page 2, OK), the plain "Capture events to
// statistics" (review menu, Setup) and the one with the event method
// (Numeric view, Setup). Each row is a target column with its check mark
// (exported or not) and its column choice; the first row chooses the
// statistics app. Every choice writes the app's state at once.
#pragma once

#include <cstdint>

class CApp;
class CEQList;

enum class TStreamerList : std::uint8_t { Export, Capture, Events };

// Opens a list over the desktop with the focus (closing one that is open);
// null without the streamer app or memory.
CEQList *StreamerOpenList(TStreamerList kind);
// The open list, if any, and its kind.
CEQList *StreamerOpenedList();
TStreamerList StreamerOpenedListKind();
// Closes the open list without its OK.
void StreamerCloseList();

// Row r of the open list: the column record it shows (0 time or entry, 1..4
// CH 1..CH 4), or -1 for the App row. In the event list the Method and the
// Entry rows both show record 0.
int StreamerListRecord(TStreamerList kind, int row);
