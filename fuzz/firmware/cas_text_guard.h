// The cas_text target's guard over the process: while it is armed, a call
// that touches the file system outside the scratch folder (and the fuzzer's
// own findings, and the program's reads of its own children's
// /proc/<pid>/stat and syscall, by which it watches them) or starts a
// program aborts the run (loading a module is refused by the program's own
// guard, cas_module_guard.h)
// (cas_text_guard.c interposes the C library's calls and reaches the real
// ones through dlsym).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The folder (absolute, without a trailing slash) that guarded calls may use;
// the fuzzer's options naming its findings (-artifact_prefix,
// -exact_artifact_path) are read then too, and the files they name may be
// written whenever the guard is armed. The working folder must not change
// afterwards: the fuzzer names its findings relative to it.
void CasTextGuardScratch(const char *folder);
// Arms (1) or disarms (0) the guard.
void CasTextGuardArm(int on);

#ifdef __cplusplus
}
#endif
