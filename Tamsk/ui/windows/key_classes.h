// Key classes that many windows test: keys that switch views (editors pass
// them on), the view keys, the global menu keys and the arrows.
#pragma once

bool IsViewSwitchKey(int code);
bool IsViewKey(int code);
bool IsGlobalMenuKey(int code);
bool IsArrowKey(int code);
