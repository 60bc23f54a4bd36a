// ShowMessageText puts a text in front of the user in a message box: MSGBOX,
// the CAS's message box and the Home screen's report of where the last error
// happened use it. The box is the UI layer's, which installs the maker at
// start; until then nothing is shown and the answer is null. The box never
// blocks: whoever needs the answer waits for the close callback.
#pragma once

// Called after the box has closed, with the window that had the focus, the
// result (1 confirmed or dismissed, 0 cancelled) and the box's argument.
using TMessageCloseCallback = int (*)(void *owner, int result, int argument);

// Makes and shows a box of one text, no title and no icon, without a cancel
// choice; onlyEnter: only Enter closes it. Answers the box or null.
using TMessageBoxMaker = void *(*)(const char16_t *text, TMessageCloseCallback onClose, bool onlyEnter);

void SetMessageBoxMaker(TMessageBoxMaker maker);

// The box over the current screen (an opaque window), null when there is
// no maker or no box could be made. A null text shows an empty box.
void *ShowMessageText(const char16_t *text, TMessageCloseCallback onClose, bool onlyEnter);
