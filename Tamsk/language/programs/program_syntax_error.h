// Where the last compile of a program's text met a syntax error, or whether
// its declarations were stopped, whether it was compiled quietly or not: the
// desktop tells the user the line of a program it saved and sent although
// the text does not compile, or that its declarations did not finish.
#pragma once

// The line (counted from 1) of the syntax error of the calling thread's last
// CProgram::SetText; 0 when that text compiled or its reading was stopped.
int LastProgramSyntaxErrorLine();
// Whether the declarations of the calling thread's last CProgram::SetText
// were stopped ("Program interrupted") before their end, or the reading of
// its text was (a literal worked out as it is read); no value the stop made
// is stored.
bool LastProgramDeclarationsStopped();
