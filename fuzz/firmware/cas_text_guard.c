/* The cas_text target's interposers (cas_text_guard.h). Each resolves the C
 * library's own function through dlsym(RTLD_NEXT) and passes the call on;
 * while the guard is armed, a path outside the scratch folder or a program
 * start first aborts the process with the call named. The fuzzer's own
 * files pass: what it writes when a run crashes (its artifacts, named by
 * -artifact_prefix or -exact_artifact_path) happens while the guard is
 * still armed. Paths are
 * made absolute against the working folder (or the folder descriptor) and
 * their "." and ".." parts folded, without following links: nothing inside
 * the scratch folder is a link the guard did not see made. The program's
 * own watch of a child process it made reads that child's /proc/<pid>/stat
 * and /proc/<pid>/syscall: those two, opened for reading while the child
 * is this process's, pass too. */
#define _GNU_SOURCE
#include "fuzz/firmware/cas_text_guard.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int g_armed;
static char g_scratch[PATH_MAX];
static size_t g_scratchLength;
/* The fuzzer's options naming its artifacts, as given (empty when not). */
static char g_artifactPrefix[PATH_MAX];
static char g_exactArtifact[PATH_MAX];

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* The value of option (such as "-artifact_prefix=") in the process's
 * command line into out; out is left empty when the option is absent or its
 * value does not fit. The last one given counts, as for the fuzzer. */
static void ReadOption(const char *option, char *out, size_t size)
{
    out[0] = 0;
    char line[16384];
    const int fd = REAL(open)("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    size_t length = 0;
    for (;;) {
        const ssize_t n = read(fd, line + length, sizeof line - 1 - length);
        if (n <= 0)
            break;
        length += (size_t)n;
        if (length == sizeof line - 1)
            break;
    }
    close(fd);
    line[length] = 0;
    const size_t optionLength = strlen(option);
    for (size_t at = 0; at < length; at += strlen(line + at) + 1) {
        const char *argument = line + at;
        if (strncmp(argument, option, optionLength) != 0)
            continue;
        const size_t n = strlen(argument + optionLength);
        if (n < size)
            memcpy(out, argument + optionLength, n + 1);
        else
            out[0] = 0;
    }
}

void CasTextGuardScratch(const char *folder)
{
    const size_t n = strlen(folder);
    if (n == 0 || n >= sizeof g_scratch)
        abort();
    memcpy(g_scratch, folder, n + 1);
    g_scratchLength = n;
    ReadOption("-artifact_prefix=", g_artifactPrefix, sizeof g_artifactPrefix);
    ReadOption("-exact_artifact_path=", g_exactArtifact, sizeof g_exactArtifact);
}

void CasTextGuardArm(int on) { __atomic_store_n(&g_armed, on, __ATOMIC_SEQ_CST); }

static int Armed(void) { return __atomic_load_n(&g_armed, __ATOMIC_SEQ_CST); }

static void Say(const char *text)
{
    const size_t n = strlen(text);
    if (write(2, text, n) < 0)
        return;
}

static void Escape(const char *call, const char *path)
{
    Say("fuzz contract broken: CAS text reached ");
    Say(call);
    if (path) {
        Say(" ");
        Say(path);
    }
    Say("\n");
    abort();
}

/* path (relative to dirfd) made absolute and folded into out; 0 when it does
 * not fit. */
static int Absolute(int dirfd, const char *path, char *out, size_t size)
{
    char joined[2 * PATH_MAX];
    if (path[0] == '/') {
        if (strlen(path) >= sizeof joined)
            return 0;
        strcpy(joined, path);
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base))
                return 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            if (n <= 0)
                return 0;
            base[n] = 0;
        }
        if (strlen(base) + 1 + strlen(path) >= sizeof joined)
            return 0;
        snprintf(joined, sizeof joined, "%s/%s", base, path);
    }
    size_t length = 0;
    out[0] = 0;
    char *rest = NULL;
    for (char *part = strtok_r(joined, "/", &rest); part; part = strtok_r(NULL, "/", &rest)) {
        if (strcmp(part, ".") == 0)
            continue;
        if (strcmp(part, "..") == 0) {
            while (length > 0 && out[length - 1] != '/')
                --length;
            if (length > 0)
                --length;
            out[length] = 0;
            continue;
        }
        const size_t n = strlen(part);
        if (length + 1 + n >= size)
            return 0;
        out[length++] = '/';
        memcpy(out + length, part, n);
        length += n;
        out[length] = 0;
    }
    if (length == 0) {
        out[0] = '/';
        out[1] = 0;
    }
    return 1;
}

/* Whether absolute is one of the fuzzer's own files: the exact artifact
 * path, or the artifact prefix followed by a kind of finding and a name
 * without a folder in it. Both are taken against the working folder, as
 * the fuzzer takes them. */
static int FuzzerFile(const char *absolute)
{
    char own[PATH_MAX];
    if (g_exactArtifact[0] && Absolute(AT_FDCWD, g_exactArtifact, own, sizeof own) && strcmp(absolute, own) == 0)
        return 1;
    static const char *const kinds[] = {"crash-", "leak-", "timeout-", "oom-", "slow-unit-"};
    for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
        char named[2 * PATH_MAX];
        snprintf(named, sizeof named, "%s%s", g_artifactPrefix, kinds[i]);
        /* Folding drops a trailing "/": "out/" and "crash-" are joined
         * first. */
        if (!Absolute(AT_FDCWD, named, own, sizeof own))
            continue;
        const size_t n = strlen(own);
        if (strncmp(absolute, own, n) == 0 && absolute[n] != 0 && !strchr(absolute + n, '/'))
            return 1;
    }
    return 0;
}

static void CheckPath(const char *call, int dirfd, const char *path)
{
    if (!Armed())
        return;
    char absolute[PATH_MAX];
    if (!path || !Absolute(dirfd, path, absolute, sizeof absolute))
        Escape(call, path);
    if (g_scratchLength == 0 || strncmp(absolute, g_scratch, g_scratchLength) != 0 ||
        (absolute[g_scratchLength] != 0 && absolute[g_scratchLength] != '/')) {
        if (!FuzzerFile(absolute))
            Escape(call, absolute);
    }
}

/* Whether absolute is /proc/<pid>/stat or /proc/<pid>/syscall of a process
 * whose parent is this one. */
static int OwnChildEntry(const char *absolute)
{
    static const char prefix[] = "/proc/";
    if (strncmp(absolute, prefix, sizeof prefix - 1) != 0)
        return 0;
    const char *digits = absolute + sizeof prefix - 1;
    char *end = NULL;
    const long pid = strtol(digits, &end, 10);
    if (end == digits || *digits < '1' || *digits > '9' || pid <= 0 || pid == (long)getpid() ||
        (strcmp(end, "/stat") != 0 && strcmp(end, "/syscall") != 0))
        return 0;
    char statPath[64];
    snprintf(statPath, sizeof statPath, "/proc/%ld/stat", pid);
    const int fd = REAL(open)(statPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char line[1024];
    const ssize_t n = read(fd, line, sizeof line - 1);
    close(fd);
    if (n <= 0)
        return 0;
    line[n] = 0;
    /* After the name, which may hold anything: the state, then the
     * parent. */
    const char *name = strrchr(line, ')');
    char state = 0;
    long parent = 0;
    return name && sscanf(name + 1, " %c %ld", &state, &parent) == 2 && parent == (long)getpid();
}

/* A path opened for reading only: the same as CheckPath, but the entries of
 * the program's own children that its watch reads pass. */
static void CheckRead(const char *call, int dirfd, const char *path)
{
    if (!Armed())
        return;
    char absolute[PATH_MAX];
    if (path && Absolute(dirfd, path, absolute, sizeof absolute) && OwnChildEntry(absolute))
        return;
    CheckPath(call, dirfd, path);
}

static void CheckOpen(const char *call, int dirfd, const char *path, int flags)
{
    if ((flags & O_ACCMODE) == O_RDONLY && !(flags & (O_CREAT | O_TRUNC)))
        CheckRead(call, dirfd, path);
    else
        CheckPath(call, dirfd, path);
}

static void CheckOpenStream(const char *call, const char *path, const char *mode)
{
    if (mode && mode[0] == 'r' && !strchr(mode, '+'))
        CheckRead(call, AT_FDCWD, path);
    else
        CheckPath(call, AT_FDCWD, path);
}

static void Refuse(const char *call, const char *what)
{
    if (Armed())
        Escape(call, what);
}

/* ---- opening ---- */

static mode_t ModeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    CheckOpen("open", AT_FDCWD, path, flags);
    return REAL(open)(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    CheckOpen("open64", AT_FDCWD, path, flags);
    return REAL(open64)(path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    CheckOpen("openat", dirfd, path, flags);
    return REAL(openat)(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    CheckOpen("openat64", dirfd, path, flags);
    return REAL(openat64)(dirfd, path, flags, mode);
}

int creat(const char *path, mode_t mode)
{
    CheckPath("creat", AT_FDCWD, path);
    return REAL(creat)(path, mode);
}

int creat64(const char *path, mode_t mode)
{
    CheckPath("creat64", AT_FDCWD, path);
    return REAL(creat64)(path, mode);
}

FILE *fopen(const char *path, const char *mode)
{
    CheckOpenStream("fopen", path, mode);
    return REAL(fopen)(path, mode);
}

FILE *fopen64(const char *path, const char *mode)
{
    CheckOpenStream("fopen64", path, mode);
    return REAL(fopen64)(path, mode);
}

FILE *freopen(const char *path, const char *mode, FILE *stream)
{
    if (path)
        CheckPath("freopen", AT_FDCWD, path);
    return REAL(freopen)(path, mode, stream);
}

FILE *freopen64(const char *path, const char *mode, FILE *stream)
{
    if (path)
        CheckPath("freopen64", AT_FDCWD, path);
    return REAL(freopen64)(path, mode, stream);
}

FILE *tmpfile(void)
{
    Refuse("tmpfile", NULL);
    return REAL(tmpfile)();
}

FILE *tmpfile64(void)
{
    Refuse("tmpfile64", NULL);
    return REAL(tmpfile64)();
}

DIR *opendir(const char *path)
{
    CheckPath("opendir", AT_FDCWD, path);
    return REAL(opendir)(path);
}

int scandir(const char *path, struct dirent ***list, int (*filter)(const struct dirent *),
            int (*compare)(const struct dirent **, const struct dirent **))
{
    CheckPath("scandir", AT_FDCWD, path);
    return REAL(scandir)(path, list, filter, compare);
}

int scandir64(const char *path, struct dirent64 ***list, int (*filter)(const struct dirent64 *),
              int (*compare)(const struct dirent64 **, const struct dirent64 **))
{
    CheckPath("scandir64", AT_FDCWD, path);
    return REAL(scandir64)(path, list, filter, compare);
}

/* ---- changing the file system ---- */

int unlink(const char *path)
{
    CheckPath("unlink", AT_FDCWD, path);
    return REAL(unlink)(path);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    CheckPath("unlinkat", dirfd, path);
    return REAL(unlinkat)(dirfd, path, flags);
}

int remove(const char *path)
{
    CheckPath("remove", AT_FDCWD, path);
    return REAL(remove)(path);
}

int rmdir(const char *path)
{
    CheckPath("rmdir", AT_FDCWD, path);
    return REAL(rmdir)(path);
}

int mkdir(const char *path, mode_t mode)
{
    CheckPath("mkdir", AT_FDCWD, path);
    return REAL(mkdir)(path, mode);
}

int mkdirat(int dirfd, const char *path, mode_t mode)
{
    CheckPath("mkdirat", dirfd, path);
    return REAL(mkdirat)(dirfd, path, mode);
}

int rename(const char *from, const char *to)
{
    CheckPath("rename", AT_FDCWD, from);
    CheckPath("rename", AT_FDCWD, to);
    return REAL(rename)(from, to);
}

int renameat(int fromdir, const char *from, int todir, const char *to)
{
    CheckPath("renameat", fromdir, from);
    CheckPath("renameat", todir, to);
    return REAL(renameat)(fromdir, from, todir, to);
}

int truncate(const char *path, off_t length)
{
    CheckPath("truncate", AT_FDCWD, path);
    return REAL(truncate)(path, length);
}

int symlink(const char *target, const char *path)
{
    Refuse("symlink", path);
    return REAL(symlink)(target, path);
}

int link(const char *target, const char *path)
{
    Refuse("link", path);
    return REAL(link)(target, path);
}

int chdir(const char *path)
{
    CheckPath("chdir", AT_FDCWD, path);
    return REAL(chdir)(path);
}

int fchdir(int fd)
{
    Refuse("fchdir", NULL);
    return REAL(fchdir)(fd);
}

/* ---- code and programs ---- */

/* Loading code is the program's own guard's (the CAS binding refuses every
 * load while giac works), not this one's. A fork starts no program: the
 * binding factors large integers in a child process of its own, and a
 * program started in a child is refused there too. */

int execve(const char *path, char *const argv[], char *const envp[])
{
    Refuse("execve", path);
    return REAL(execve)(path, argv, envp);
}

int execv(const char *path, char *const argv[])
{
    Refuse("execv", path);
    return REAL(execv)(path, argv);
}

int execvp(const char *file, char *const argv[])
{
    Refuse("execvp", file);
    return REAL(execvp)(file, argv);
}

int system(const char *command)
{
    Refuse("system", command);
    return REAL(system)(command);
}

FILE *popen(const char *command, const char *mode)
{
    Refuse("popen", command);
    return REAL(popen)(command, mode);
}

pid_t vfork(void)
{
    Refuse("vfork", NULL);
    return REAL(fork)();
}

int posix_spawn(pid_t *pid, const char *path, const posix_spawn_file_actions_t *actions,
                const posix_spawnattr_t *attributes, char *const argv[], char *const envp[])
{
    Refuse("posix_spawn", path);
    return REAL(posix_spawn)(pid, path, actions, attributes, argv, envp);
}

int posix_spawnp(pid_t *pid, const char *file, const posix_spawn_file_actions_t *actions,
                 const posix_spawnattr_t *attributes, char *const argv[], char *const envp[])
{
    Refuse("posix_spawnp", file);
    return REAL(posix_spawnp)(pid, file, actions, attributes, argv, envp);
}
