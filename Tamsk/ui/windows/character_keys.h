// Keys that type characters: the text-typing keys of the keypad map and the
// few others (K_Xttn, the function keys of the Shift and Alpha planes) that
// editors treat as typing.
#pragma once

bool IsCharacterKey(int code);
