// Hooks through which the firmware tells the hardware under it about events
// that need no answer: the files were all saved (power off), a pass of the
// event loop or a host key went by, the link changed mode. A calculator acts
// on them; on the PC there is nothing to do, so each one does nothing.
#pragma once

// After the system has saved all its content.
void HostFlushFiles();
// Once per pass of the modal event loop that runs without a done flag.
void HostEventLoopHook(int argument);
// Key code 206 of the system's key handling.
void HostKeyHook(int argument);

// The link's set-mode command: begin or end a clone or restore, or switch
// to firmware-update mode.
void HostLinkBeginTransfer();
void HostLinkEndTransfer();
void HostLinkUpdateMode();
