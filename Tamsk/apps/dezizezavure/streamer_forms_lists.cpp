// The export lists' openers: the menus' OK and Setup keys.
#include "Tamsk/apps/dezizezavure/streamer_forms.h"
#include "Tamsk/apps/dezizezavure/streamer_lists.h"

void StreamerOpenExportList()
{
    StreamerOpenList(TStreamerList::Export);
}

void StreamerOpenCaptureList(bool events)
{
    StreamerOpenList(events ? TStreamerList::Events : TStreamerList::Capture);
}
