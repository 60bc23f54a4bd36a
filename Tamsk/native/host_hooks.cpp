#include "Tamsk/native/host_hooks.h"

// The PC keeps files written through at once and has no link hardware.
void HostFlushFiles() {}

void HostEventLoopHook(int) {}

void HostKeyHook(int) {}

void HostLinkBeginTransfer() {}

void HostLinkEndTransfer() {}

void HostLinkUpdateMode() {}
