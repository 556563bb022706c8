/* Preloaded into the game (LD_PRELOAD) to write down, in the order they took effect, the file
 * calls that change one folder: opens, writes with their offset and bytes, truncations, fsyncs,
 * closes, renames and removals, each with the thread that made it. The power-cut test replays
 * them to build every disk state a crash could leave. Settings come from the environment:
 *   MF_RECORD_DIR    the folder (absolute); only calls on names directly inside it, and on the
 *                    folder itself (a directory fsync), are written down
 *   MF_RECORD_LOG    the file that gets one line per call (outside the folder)
 *   MF_RECORD_SKIP   optional prefix of names left out (a database with its own journal)
 * Lines, all numbers in decimal and bytes in hexadecimal:
 *   <tid> O <fd> <flags> <name>        open that succeeded; "." for the folder itself
 *   <tid> W <fd> <offset> <hex bytes>  write of those bytes at that offset
 *   <tid> T <fd> <length>              ftruncate
 *   <tid> S <fd>                       fsync or fdatasync
 *   <tid> C <fd>                       close
 *   <tid> R <from> <to>                rename
 *   <tid> U <name>                     unlink or remove
 * A call and its line happen under one lock, so the order of the lines is the order of the
 * calls. Without MF_RECORD_DIR every call passes straight through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define MAX_FDS 4096

static const char* record_dir;
static size_t record_dir_len;
static const char* skip_prefix;
static int log_fd = -1;
static unsigned char fd_tracked[MAX_FDS];
static pthread_mutex_t record_lock = PTHREAD_MUTEX_INITIALIZER;

static int (*real_open)(const char*, int, ...);
static int (*real_open64)(const char*, int, ...);
static int (*real_openat)(int, const char*, int, ...);
static ssize_t (*real_write)(int, const void*, size_t);
static ssize_t (*real_pwrite)(int, const void*, size_t, off_t);
static ssize_t (*real_pwrite64)(int, const void*, size_t, off_t);
static ssize_t (*real_writev)(int, const struct iovec*, int);
static int (*real_ftruncate)(int, off_t);
static int (*real_fsync)(int);
static int (*real_fdatasync)(int);
static int (*real_close)(int);
static int (*real_rename)(const char*, const char*);
static int (*real_renameat)(int, const char*, int, const char*);
static int (*real_unlink)(const char*);
static int (*real_unlinkat)(int, const char*, int);
static int (*real_remove)(const char*);

__attribute__((constructor)) static void record_init(void) {
    real_open = dlsym(RTLD_NEXT, "open");
    real_open64 = dlsym(RTLD_NEXT, "open64");
    real_openat = dlsym(RTLD_NEXT, "openat");
    real_write = dlsym(RTLD_NEXT, "write");
    real_pwrite = dlsym(RTLD_NEXT, "pwrite");
    real_pwrite64 = dlsym(RTLD_NEXT, "pwrite64");
    real_writev = dlsym(RTLD_NEXT, "writev");
    real_ftruncate = dlsym(RTLD_NEXT, "ftruncate");
    real_fsync = dlsym(RTLD_NEXT, "fsync");
    real_fdatasync = dlsym(RTLD_NEXT, "fdatasync");
    real_close = dlsym(RTLD_NEXT, "close");
    real_rename = dlsym(RTLD_NEXT, "rename");
    real_renameat = dlsym(RTLD_NEXT, "renameat");
    real_unlink = dlsym(RTLD_NEXT, "unlink");
    real_unlinkat = dlsym(RTLD_NEXT, "unlinkat");
    real_remove = dlsym(RTLD_NEXT, "remove");
    const char* dir = getenv("MF_RECORD_DIR");
    const char* log = getenv("MF_RECORD_LOG");
    if (!dir || !*dir || !log || !*log) return;
    record_dir = dir;
    record_dir_len = strlen(dir);
    while (record_dir_len > 1 && record_dir[record_dir_len - 1] == '/') --record_dir_len;
    skip_prefix = getenv("MF_RECORD_SKIP");
    if (skip_prefix && !*skip_prefix) skip_prefix = NULL;
    log_fd = real_open(log, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
}

/* The name of `path` inside the folder ("." for the folder itself), or NULL for any other path. */
static const char* NameInFolder(const char* path) {
    if (log_fd < 0 || !path || strncmp(path, record_dir, record_dir_len) != 0) return NULL;
    const char* rest = path + record_dir_len;
    if (*rest == 0 || (rest[0] == '/' && rest[1] == 0)) return ".";
    if (*rest != '/') return NULL;
    ++rest;
    if (strchr(rest, '/')) return NULL;
    if (skip_prefix && strncmp(rest, skip_prefix, strlen(skip_prefix)) == 0) return NULL;
    return rest;
}

static int Tracked(int fd) { return log_fd >= 0 && fd >= 0 && fd < MAX_FDS && fd_tracked[fd]; }

static void Emit(const char* line, size_t n) {
    while (n > 0) {
        ssize_t w = real_write(log_fd, line, n);
        if (w <= 0) return;
        line += w;
        n -= (size_t)w;
    }
}

static void EmitLine(const char* format, ...) {
    char line[8192];
    int n = snprintf(line, sizeof line, "%ld ", (long)syscall(SYS_gettid));
    va_list args;
    va_start(args, format);
    n += vsnprintf(line + n, sizeof line - (size_t)n, format, args);
    va_end(args);
    if (n > (int)sizeof line - 2) n = (int)sizeof line - 2;
    line[n++] = '\n';
    Emit(line, (size_t)n);
}

static void EmitWrite(int fd, long long offset, const void* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    char head[64];
    int n = snprintf(head, sizeof head, "%ld W %d %lld ", (long)syscall(SYS_gettid), fd, offset);
    Emit(head, (size_t)n);
    const unsigned char* bytes = data;
    char chunk[4096];
    size_t used = 0;
    for (size_t i = 0; i < size; ++i) {
        chunk[used++] = digits[bytes[i] >> 4];
        chunk[used++] = digits[bytes[i] & 15];
        if (used == sizeof chunk) Emit(chunk, used), used = 0;
    }
    chunk[used++] = '\n';
    Emit(chunk, used);
}

static int OpenCommon(int (*real)(const char*, int, ...), const char* path, int flags, mode_t mode) {
    const char* name = NameInFolder(path);
    if (!name) return real(path, flags, mode);
    pthread_mutex_lock(&record_lock);
    int fd = real(path, flags, mode);
    if (fd >= 0 && fd < MAX_FDS) {
        fd_tracked[fd] = 1;
        EmitLine("O %d %d %s", fd, flags, name);
    }
    pthread_mutex_unlock(&record_lock);
    return fd;
}

static mode_t ModeArgument(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenCommon(real_open, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenCommon(real_open64 ? real_open64 : real_open, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (dirfd != AT_FDCWD || !NameInFolder(path)) return real_openat(dirfd, path, flags, mode);
    return OpenCommon(real_open, path, flags, mode);
}

static ssize_t WriteAt(int fd, const void* data, size_t size, long long offset, int positioned) {
    pthread_mutex_lock(&record_lock);
    long long at = positioned ? offset : (long long)lseek(fd, 0, SEEK_CUR);
    ssize_t n = positioned ? real_pwrite(fd, data, size, (off_t)offset) : real_write(fd, data, size);
    if (n > 0) EmitWrite(fd, at, data, (size_t)n);
    pthread_mutex_unlock(&record_lock);
    return n;
}

ssize_t write(int fd, const void* data, size_t size) {
    if (!Tracked(fd)) return real_write(fd, data, size);
    return WriteAt(fd, data, size, 0, 0);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    if (!Tracked(fd)) return real_pwrite(fd, data, size, offset);
    return WriteAt(fd, data, size, offset, 1);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    if (!Tracked(fd)) return (real_pwrite64 ? real_pwrite64 : real_pwrite)(fd, data, size, offset);
    return WriteAt(fd, data, size, offset, 1);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    if (!Tracked(fd)) return real_writev(fd, iov, count);
    ssize_t total = 0;
    for (int i = 0; i < count; ++i) {
        ssize_t n = write(fd, iov[i].iov_base, iov[i].iov_len);
        if (n < 0) return total ? total : n;
        total += n;
        if ((size_t)n < iov[i].iov_len) break;
    }
    return total;
}

int ftruncate(int fd, off_t length) {
    if (!Tracked(fd)) return real_ftruncate(fd, length);
    pthread_mutex_lock(&record_lock);
    int r = real_ftruncate(fd, length);
    if (r == 0) EmitLine("T %d %lld", fd, (long long)length);
    pthread_mutex_unlock(&record_lock);
    return r;
}

static int SyncCommon(int (*real)(int), int fd) {
    if (!Tracked(fd)) return real(fd);
    pthread_mutex_lock(&record_lock);
    int r = real(fd);
    if (r == 0) EmitLine("S %d", fd);
    pthread_mutex_unlock(&record_lock);
    return r;
}

int fsync(int fd) { return SyncCommon(real_fsync, fd); }
int fdatasync(int fd) { return SyncCommon(real_fdatasync, fd); }

int close(int fd) {
    if (!Tracked(fd)) return real_close(fd);
    pthread_mutex_lock(&record_lock);
    fd_tracked[fd] = 0;
    EmitLine("C %d", fd);
    int r = real_close(fd);
    pthread_mutex_unlock(&record_lock);
    return r;
}

static int RenameCommon(const char* from, const char* to) {
    const char* a = NameInFolder(from);
    const char* b = NameInFolder(to);
    if (!a && !b) return real_rename(from, to);
    pthread_mutex_lock(&record_lock);
    int r = real_rename(from, to);
    if (r == 0) EmitLine("R %s %s", a ? a : "-", b ? b : "-");
    pthread_mutex_unlock(&record_lock);
    return r;
}

int rename(const char* from, const char* to) { return RenameCommon(from, to); }

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (fromDir != AT_FDCWD || toDir != AT_FDCWD) return real_renameat(fromDir, from, toDir, to);
    return RenameCommon(from, to);
}

static int UnlinkCommon(int (*real)(const char*), const char* path) {
    const char* name = NameInFolder(path);
    if (!name) return real(path);
    pthread_mutex_lock(&record_lock);
    int r = real(path);
    if (r == 0) EmitLine("U %s", name);
    pthread_mutex_unlock(&record_lock);
    return r;
}

int unlink(const char* path) { return UnlinkCommon(real_unlink, path); }
int remove(const char* path) { return UnlinkCommon(real_remove, path); }

int unlinkat(int dirfd, const char* path, int flags) {
    if (dirfd != AT_FDCWD || flags != 0 || !NameInFolder(path)) return real_unlinkat(dirfd, path, flags);
    return UnlinkCommon(real_unlink, path);
}
