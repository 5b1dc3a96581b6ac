// DOS services around files and memory: the file and handle calls, the program's own directory,
// far memory and the library's error text.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unistd.h>
#include "platform/dos.h"
#include "platform/io.h"
#include "platform/vpc.h"

namespace {

constexpr size_t PATHMAX = 4096;         // a file name in the program's directory
constexpr size_t ERRTEXTMAX = 512;       // "prefix: error text\n"
// What farcoreleft reports: the free far memory of a well-stocked 640 KB PC, less what the
// program holds. Nothing is refused on account of it.
constexpr unsigned long FARHEAP = 450000;

char progpath[PATHMAX];
char errtext[ERRTEXTMAX];
unsigned long far_in_use = 0;
int far_refusals = 0;                    // allocations still to refuse (vpc_far_refuse)

// A test has asked for this allocation to fail, as it does when far memory runs out.
bool refuse(void)
{
    if (far_refusals <= 0)
        return false;
    far_refusals--;
    return true;
}

}  // namespace

void vpc_far_refuse(int n) { far_refusals = n; }

// The DOS calls are the host's: the access modes and the results have the same meaning.
int dos::access(const char *path, int amode) { return ::access(path, amode); }
int dos::unlink(const char *path) { return ::unlink(path); }
int dos::dup(int handle) { return ::dup(handle); }
int dos::close(int handle) { return ::close(handle); }

const char *progfile(const char *name)
{
    const char *home = getenv("ZAVIK_HOME");
    if (home && *home)
        snprintf(progpath, sizeof progpath, "%s/%s", home, name);
    else
        snprintf(progpath, sizeof progpath, "%s", name);
    return progpath;
}

void *farmalloc(unsigned long nbytes)
{
    if (refuse())
        return nullptr;
    void *p = malloc(nbytes ? nbytes : 1);
    if (p)
        far_in_use += malloc_usable_size(p);
    return p;
}

void *farcalloc(unsigned long nunits, unsigned long unitsz)
{
    if (refuse())
        return nullptr;
    void *p = nunits && unitsz ? calloc(nunits, unitsz) : calloc(1, 1);
    if (p)
        far_in_use += malloc_usable_size(p);
    return p;
}

void farfree(void *block)
{
    if (!block)
        return;
    size_t n = malloc_usable_size(block);
    far_in_use = far_in_use > n ? far_in_use - n : 0;
    free(block);
}

unsigned long farcoreleft(void) { return far_in_use < FARHEAP ? FARHEAP - far_in_use : 0; }

const char *_strerror(const char *prefix)
{
    const char *text = strerror(errno);
    if (prefix && *prefix)
        snprintf(errtext, sizeof errtext, "%s: %s\n", prefix, text);
    else
        snprintf(errtext, sizeof errtext, "%s\n", text);
    return errtext;
}
