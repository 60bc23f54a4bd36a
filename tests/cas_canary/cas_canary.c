/* A shared library that only proves it was loaded: its constructor creates
 * the file named by CAS_CANARY_MARKER (nothing when the variable is unset).
 * The confinement tests hand its path to the CAS's module commands; a marker
 * file afterwards means calculator text loaded code into the process. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

__attribute__((constructor)) static void CasCanaryLoaded(void)
{
    const char *marker = getenv("CAS_CANARY_MARKER");
    if (!marker || !*marker)
        return;
    const int fd = open(marker, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
        close(fd);
}
