// The folder inside a calculator's folder where the host file layer writes
// a file whole before it takes its place (host_files.cpp), and the clearing
// of what a program killed while writing left there.
#pragma once

// Never listed, never content.
inline constexpr char HostWritingFolder[] = ".writing";

// Removes from the current calculator's writing folder the files of writers
// that no longer run (a program killed while it wrote), and the folder once
// empty. The files of a program still running stay.
void RemoveAbandonedWrites();
