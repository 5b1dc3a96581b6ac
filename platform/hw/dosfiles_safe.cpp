// The program's files opened only when they are regular files, and files replaced whole through
// a new file beside them.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/io.h"

FILE *fopen_regular(const char *name, const char *mode)
{
    if (!name || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    int flags = strchr(mode, '+') ? O_RDWR : O_RDONLY;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for its writer; the file is refused
    // before anything is read from it.
    int fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0)
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    FILE *f = fdopen(fd, mode);
    if (!f) {
        int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

namespace {

// Copies TEXT into a buffer of REPLACE_PATHMAX; false when it does not fit.
bool setpath(char *dst, const char *text)
{
    size_t n = strlen(text);
    if (n >= REPLACE_PATHMAX)
        return false;
    memcpy(dst, text, n + 1);
    return true;
}

// The new file's stream writes through here so that the first failure keeps its reason (a full
// disk, a file too large) for replace_close, which the stream itself would only flag.
ssize_t write_new(void *cookie, const char *buf, size_t size)
{
    ReplaceFile *rf = static_cast<ReplaceFile *>(cookie);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(rf->fd, buf + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!rf->err)
                rf->err = n < 0 ? errno : EIO;
            return done ? (ssize_t)done : -1;
        }
        done += (size_t)n;
    }
    return (ssize_t)done;
}

int close_new(void *cookie)
{
    ReplaceFile *rf = static_cast<ReplaceFile *>(cookie);
    int r = ::close(rf->fd);
    if (r != 0 && !rf->err)
        rf->err = errno;
    rf->fd = -1;
    return r;
}

}  // namespace

// Opens the new file for rf->path under the name make_temp gives (called with the try number
// until a name is free); 0 with rf->fp open, -1 with errno set.
typedef bool (*TempNamer)(ReplaceFile *rf, int tries, const void *ctx);

// The folder refuses a new file, but the file may still be written where it is.
static bool folder_refuses(int err)
{
    return err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT;
}

static int open_new(ReplaceFile *rf, const char *path, TempNamer make_temp, const void *ctx)
{
    rf->fp = nullptr;
    rf->temp[0] = '\0';
    rf->fd = -1;
    rf->err = 0;
    rf->inplace = 0;
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    // A link is followed so that the file it names is replaced and the link stays a link.
    struct stat lst;
    char real[PATH_MAX];
    const char *target = path;
    if (lstat(path, &lst) == 0 && S_ISLNK(lst.st_mode) && realpath(path, real))
        target = real;
    if (!setpath(rf->path, target)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // The new file keeps the old one's permissions; a first file gets the usual ones.
    struct stat st;
    bool had_old = stat(rf->path, &st) == 0;
    if (had_old && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; tries++) {
        if (!make_temp(rf, tries, ctx)) {
            rf->temp[0] = '\0';
            errno = tries > 0 ? EEXIST : ENAMETOOLONG;   // no free name, or none that fits
            return -1;
        }
        fd = ::open(rf->temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            rf->temp[0] = '\0';
            if (!had_old || !folder_refuses(errno))
                return -1;
            // The old text is written over, not cut first: a text no longer than it needs no
            // room the disk may not have. A file that cannot be written either gives its own
            // reason.
            fd = ::open(rf->path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0)
                return -1;
            rf->inplace = 1;
            had_old = false;   // its permissions are its own already
            break;
        }
    }
    if (fd < 0) {
        rf->temp[0] = '\0';
        return -1;
    }
    if (had_old)
        fchmod(fd, st.st_mode & 07777);
    rf->fd = fd;
    cookie_io_functions_t io = {nullptr, write_new, nullptr, close_new};
    rf->fp = fopencookie(rf, "w", io);
    if (!rf->fp) {
        int err = errno;
        ::close(fd);
        ::unlink(rf->temp);
        rf->temp[0] = '\0';
        errno = err;
        return -1;
    }
    return 0;
}

// "PATH.PID-N.new": a name of its own for each new file.
static bool numbered_temp(ReplaceFile *rf, int, const void *)
{
    static unsigned serial = 0;
    int n = snprintf(rf->temp, sizeof rf->temp, "%s.%ld-%u.new", rf->path, (long)getpid(),
                     serial++);
    return n >= 0 && (size_t)n < sizeof rf->temp;
}

// The fixed name beside the file it replaces; one left over from an earlier run goes first.
static bool named_temp(ReplaceFile *rf, int tries, const void *ctx)
{
    if (tries > 1)
        return false;
    const char *name = static_cast<const char *>(ctx);
    const char *slash = strrchr(rf->path, '/');
    int dirlen = slash ? (int)(slash - rf->path) + 1 : 0;
    int n = snprintf(rf->temp, sizeof rf->temp, "%.*s%s", dirlen, rf->path, name);
    if (n < 0 || (size_t)n >= sizeof rf->temp)
        return false;
    if (tries == 1)
        ::unlink(rf->temp);
    return true;
}

int replace_open(ReplaceFile *rf, const char *path)
{
    return open_new(rf, path, numbered_temp, nullptr);
}

int replace_open_as(ReplaceFile *rf, const char *path, const char *newname)
{
    if (!newname || !*newname || strchr(newname, '/')) {
        errno = EINVAL;
        return -1;
    }
    return open_new(rf, path, named_temp, newname);
}

int replace_close(ReplaceFile *rf)
{
    if (!rf->fp) {
        errno = EBADF;
        return -1;
    }
    // The first failed write gives its reason; a stream that reports an error without one is an
    // I/O error. The new text is on the disk before it takes the old name.
    fflush(rf->fp);
    if (!rf->err && ferror(rf->fp))
        rf->err = EIO;
    // In place, the old text beyond the new one goes.
    if (!rf->err && rf->inplace) {
        off_t end = lseek(rf->fd, 0, SEEK_CUR);
        if (end < 0 || ftruncate(rf->fd, end) != 0)
            rf->err = errno;
    }
    if (!rf->err && fsync(rf->fd) != 0 && errno != EINVAL)
        rf->err = errno;
    fclose(rf->fp);
    rf->fp = nullptr;
    int err = rf->err;
    if (rf->inplace) {
        errno = err;
        return err ? -1 : 0;
    }
    if (!err && ::rename(rf->temp, rf->path) != 0)
        err = errno;
    if (err) {
        ::unlink(rf->temp);
        rf->temp[0] = '\0';
        errno = err;
        return -1;
    }
    rf->temp[0] = '\0';
    return 0;
}

void replace_drop(ReplaceFile *rf)
{
    if (rf->fp && rf->inplace)
        __fpurge(rf->fp);   // what has not reached the file yet stays out of it
    if (rf->fp)
        fclose(rf->fp);
    rf->fp = nullptr;
    if (rf->temp[0])
        ::unlink(rf->temp);
    rf->temp[0] = '\0';
}
