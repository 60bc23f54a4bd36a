// The Sequence app as the system sees it: its class block (nine views, the
// Symbolic, Plot, Numeric and Modes variables, CHECK, UNCHECK and ISCHECK,
// the state chunks) and its default state block.
#pragma once

// Installs the app's class, its CHECK descriptor, its Zoom extras and the
// dependency analysis of its state. Calling it again does no harm.
void InstallSequenceApp();
