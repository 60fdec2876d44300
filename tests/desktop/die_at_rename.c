/* Preloaded into the desktop program by its tests: the process is killed
 * (SIGKILL, as by a crash or a power cut) right after the first rename into
 * the file named by FW_DIE_AFTER_RENAME_TO whose new text holds the text
 * FW_DIE_IF_IT_HOLDS, or right after a flush of its output (a file) once
 * that holds the text FW_DIE_AFTER_LINE. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int holds(const char* path, const char* text) {
    static char buf[1 << 16];
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    size_t n = 0;
    ssize_t got;
    while (n < sizeof buf - 1 && (got = read(fd, buf + n, sizeof buf - 1 - n)) > 0) n += (size_t)got;
    close(fd);
    buf[n] = '\0';
    return strstr(buf, text) != NULL;
}

int rename(const char* from, const char* to) {
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    const char* name = getenv("FW_DIE_AFTER_RENAME_TO");
    const char* text = getenv("FW_DIE_IF_IT_HOLDS");
    const char* slash = strrchr(to, '/');
    const int last = name && text && strcmp(slash ? slash + 1 : to, name) == 0 && holds(from, text);
    const int result = real(from, to);
    if (last && result == 0) kill(getpid(), SIGKILL);
    return result;
}

int fflush(FILE* stream) {
    int (*real)(FILE*) = (int (*)(FILE*))dlsym(RTLD_NEXT, "fflush");
    const int result = real(stream);
    const char* line = getenv("FW_DIE_AFTER_LINE");
    if (line && stream == stdout && holds("/proc/self/fd/1", line)) kill(getpid(), SIGKILL);
    return result;
}
