/* Preloaded into the game (LD_PRELOAD) to make one folder behave like a full or a read-only file
 * system where no small file system can be mounted, and where even root cannot be kept from
 * writing by file modes. Settings come from the environment:
 *   MF_FAULT_DIR     the folder (absolute); only paths inside it are touched
 *   MF_FAULT_MODE    "full": writes into it fail with ENOSPC once MF_FAULT_BUDGET bytes have
 *                    been written there (default 0, full from the start);
 *                    "readonly": opening for writing, creating, renaming and removing there
 *                    fail with EROFS
 *                    "zero-member": every write to a file whose name holds MF_FAULT_FILE
 *                    (default "saveData.json", its temporary files included) has the JSON
 *                    member MF_FAULT_MEMBER set to 0, padded with spaces to its old length:
 *                    a save that quietly loses one value, for the kill rounds to catch
 *   MF_FAULT_LOG     optional file outside the folder that gets one line per refused call:
 *                    "<call> <path>", so that a test can match the game's log against it
 * Without MF_FAULT_DIR every call passes straight through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define MAX_FDS 4096
#define MAX_PATH_LEN 4096

static const char* fault_dir;
static size_t fault_dir_len;
static int read_only;
static long long budget;              /* bytes still allowed; atomically updated */
static const char* fault_log;
static int zero_member_mode;
static const char* zero_file;
static char zero_key[128];             /* "\"<member>\":" */
static size_t zero_key_len;
static char fd_paths[MAX_FDS][256];   /* the tracked descriptors: a short form of their path */
static unsigned char fd_tracked[MAX_FDS];

static int (*real_open)(const char*, int, ...);
static int (*real_openat)(int, const char*, int, ...);
static ssize_t (*real_write)(int, const void*, size_t);
static ssize_t (*real_pwrite)(int, const void*, size_t, off_t);
static ssize_t (*real_pwrite64)(int, const void*, size_t, off_t);
static ssize_t (*real_writev)(int, const struct iovec*, int);
static int (*real_close)(int);
static int (*real_rename)(const char*, const char*);
static int (*real_renameat)(int, const char*, int, const char*);
static int (*real_unlink)(const char*);
static int (*real_unlinkat)(int, const char*, int);
static int (*real_mkdir)(const char*, mode_t);
static int (*real_ftruncate)(int, off_t);

__attribute__((constructor)) static void fault_init(void) {
    real_open = dlsym(RTLD_NEXT, "open");
    real_openat = dlsym(RTLD_NEXT, "openat");
    real_write = dlsym(RTLD_NEXT, "write");
    real_pwrite = dlsym(RTLD_NEXT, "pwrite");
    real_pwrite64 = dlsym(RTLD_NEXT, "pwrite64");
    real_writev = dlsym(RTLD_NEXT, "writev");
    real_close = dlsym(RTLD_NEXT, "close");
    real_rename = dlsym(RTLD_NEXT, "rename");
    real_renameat = dlsym(RTLD_NEXT, "renameat");
    real_unlink = dlsym(RTLD_NEXT, "unlink");
    real_unlinkat = dlsym(RTLD_NEXT, "unlinkat");
    real_mkdir = dlsym(RTLD_NEXT, "mkdir");
    real_ftruncate = dlsym(RTLD_NEXT, "ftruncate");
    fault_dir = getenv("MF_FAULT_DIR");
    if (fault_dir && !*fault_dir) fault_dir = NULL;
    if (fault_dir) fault_dir_len = strlen(fault_dir);
    while (fault_dir && fault_dir_len > 1 && fault_dir[fault_dir_len - 1] == '/') --fault_dir_len;
    const char* mode = getenv("MF_FAULT_MODE");
    read_only = mode && strcmp(mode, "readonly") == 0;
    zero_member_mode = mode && strcmp(mode, "zero-member") == 0;
    zero_file = getenv("MF_FAULT_FILE");
    if (!zero_file || !*zero_file) zero_file = "saveData.json";
    const char* member = getenv("MF_FAULT_MEMBER");
    if (zero_member_mode && member) {
        int n = snprintf(zero_key, sizeof zero_key, "\"%s\":", member);
        zero_key_len = n > 0 && (size_t)n < sizeof zero_key ? (size_t)n : 0;
    }
    const char* b = getenv("MF_FAULT_BUDGET");
    budget = b ? atoll(b) : 0;
    fault_log = getenv("MF_FAULT_LOG");
}

static int inside(int dirfd, const char* path) {
    if (!fault_dir || !path) return 0;
    char full[MAX_PATH_LEN];
    if (path[0] != '/') {
        /* Relative to the working folder; relative to another folder is not used by the game. */
        if (dirfd != AT_FDCWD || !getcwd(full, sizeof full)) return 0;
        size_t n = strlen(full);
        snprintf(full + n, sizeof full - n, "/%s", path);
        path = full;
    }
    return strncmp(path, fault_dir, fault_dir_len) == 0 && (path[fault_dir_len] == '/' || path[fault_dir_len] == 0);
}

static void note(const char* call, const char* path) {
    if (!fault_log) return;
    int fd = real_open(fault_log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[600];
    int n = snprintf(line, sizeof line, "%s %s\n", call, path ? path : "?");
    if (n > 0) {
        if (real_write(fd, line, (size_t)n) < 0) { /* nothing more to do */ }
    }
    real_close(fd);
}

static void track(int fd, const char* path) {
    if (fd < 0 || fd >= MAX_FDS) return;
    const char* base = strrchr(path, '/');
    snprintf(fd_paths[fd], sizeof fd_paths[fd], "%s", base ? base + 1 : path);
    __atomic_store_n(&fd_tracked[fd], 1, __ATOMIC_RELEASE);
}

static int refuse_open(int dirfd, const char* path, int flags) {
    if (!read_only || !inside(dirfd, path)) return 0;
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

static int open_common(int dirfd, const char* path, int flags, mode_t mode) {
    if (refuse_open(dirfd, path, flags)) {
        note("open", path);
        errno = EROFS;
        return -1;
    }
    int fd = dirfd == AT_FDCWD && real_open ? real_open(path, flags, mode) : real_openat(dirfd, path, flags, mode);
    if (fd >= 0 && !read_only && inside(dirfd, path) && (flags & (O_WRONLY | O_RDWR))) track(fd, path);
    return fd;
}

#define MODE_ARG(flags, mode)                                  \
    mode_t mode = 0;                                           \
    if ((flags) & (O_CREAT | __O_TMPFILE)) {                   \
        va_list ap;                                            \
        va_start(ap, flags);                                   \
        mode = (mode_t)va_arg(ap, int);                        \
        va_end(ap);                                            \
    }

int open(const char* path, int flags, ...) {
    MODE_ARG(flags, mode)
    return open_common(AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    MODE_ARG(flags, mode)
    return open_common(AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
    MODE_ARG(flags, mode)
    return open_common(dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    MODE_ARG(flags, mode)
    return open_common(dirfd, path, flags, mode);
}
int creat(const char* path, mode_t mode) { return open_common(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode); }
int creat64(const char* path, mode_t mode) { return creat(path, mode); }

/* Takes `count` bytes from the budget; 0 when the folder is full. */
static int spend(int fd, size_t count) {
    if (zero_member_mode) return 1;
    if (fd < 0 || fd >= MAX_FDS || !__atomic_load_n(&fd_tracked[fd], __ATOMIC_ACQUIRE) || count == 0) return 1;
    long long left = __atomic_load_n(&budget, __ATOMIC_ACQUIRE);
    while (left >= (long long)count) {
        if (__atomic_compare_exchange_n(&budget, &left, left - (long long)count, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return 1;
    }
    note("write", fd_paths[fd]);
    errno = ENOSPC;
    return 0;
}

#define MAX_ZEROED_WRITE 65536

/* Sets the member's value in `text` to 0 and blanks the rest of the old value. */
static void zero_member_in(char* text, size_t count) {
    char* at = zero_key_len ? memmem(text, count, zero_key, zero_key_len) : NULL;
    if (!at) return;
    char* end = text + count;
    char* value = at + zero_key_len;
    while (value < end && (*value == ' ' || *value == '\t')) ++value;
    char* stop = value;
    while (stop < end && *stop != ',' && *stop != '}' && *stop != '\n') ++stop;
    if (stop == value) return;
    *value = '0';
    for (char* p = value + 1; p < stop; ++p) *p = ' ';
}

/* The bytes a write in zero-member mode sends: a copy with the member zeroed, or `buf` itself. */
static const void* zeroed(int fd, const void* buf, size_t count, char* copy) {
    if (fd < 0 || fd >= MAX_FDS || !__atomic_load_n(&fd_tracked[fd], __ATOMIC_ACQUIRE) || count > MAX_ZEROED_WRITE ||
        !strstr(fd_paths[fd], zero_file))
        return buf;
    memcpy(copy, buf, count);
    zero_member_in(copy, count);
    return copy;
}

ssize_t write(int fd, const void* buf, size_t count) {
    if (zero_member_mode) {
        char copy[MAX_ZEROED_WRITE];
        return real_write(fd, zeroed(fd, buf, count, copy), count);
    }
    return spend(fd, count) ? real_write(fd, buf, count) : -1;
}
ssize_t pwrite(int fd, const void* buf, size_t count, off_t off) {
    if (zero_member_mode) {
        char copy[MAX_ZEROED_WRITE];
        return real_pwrite(fd, zeroed(fd, buf, count, copy), count, off);
    }
    return spend(fd, count) ? real_pwrite(fd, buf, count, off) : -1;
}
ssize_t pwrite64(int fd, const void* buf, size_t count, off_t off) {
    return spend(fd, count) ? real_pwrite64(fd, buf, count, off) : -1;
}
ssize_t writev(int fd, const struct iovec* iov, int n) {
    size_t total = 0;
    for (int i = 0; i < n; ++i) total += iov[i].iov_len;
    return spend(fd, total) ? real_writev(fd, iov, n) : -1;
}
int ftruncate(int fd, off_t length) {
    /* Growing a file takes space; shrinking it never fails for want of it. */
    struct stat st;
    if (length > 0 && fstat(fd, &st) == 0 && length > st.st_size && !spend(fd, (size_t)(length - st.st_size))) return -1;
    return real_ftruncate(fd, length);
}
int ftruncate64(int fd, off_t length) { return ftruncate(fd, length); }

int close(int fd) {
    if (fd >= 0 && fd < MAX_FDS) __atomic_store_n(&fd_tracked[fd], 0, __ATOMIC_RELEASE);
    return real_close(fd);
}

#define REFUSE_IF_INSIDE(call, dirfd, path)   \
    if (read_only && inside(dirfd, path)) {   \
        note(call, path);                     \
        errno = EROFS;                        \
        return -1;                            \
    }

int rename(const char* from, const char* to) {
    REFUSE_IF_INSIDE("rename", AT_FDCWD, to)
    REFUSE_IF_INSIDE("rename", AT_FDCWD, from)
    return real_rename(from, to);
}
int renameat(int fromfd, const char* from, int tofd, const char* to) {
    REFUSE_IF_INSIDE("rename", tofd, to)
    REFUSE_IF_INSIDE("rename", fromfd, from)
    return real_renameat(fromfd, from, tofd, to);
}
int unlink(const char* path) {
    REFUSE_IF_INSIDE("unlink", AT_FDCWD, path)
    return real_unlink(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
    REFUSE_IF_INSIDE("unlink", dirfd, path)
    return real_unlinkat(dirfd, path, flags);
}
int mkdir(const char* path, mode_t mode) {
    REFUSE_IF_INSIDE("mkdir", AT_FDCWD, path)
    return real_mkdir(path, mode);
}
