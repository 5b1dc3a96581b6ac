// Tests of folders and files the user may not write. Root passes over file permissions: a test
// run as root first gives up, for the rest of its process (every test has one of its own), the
// capabilities that let it, so that a folder or file made read-only is read-only to it too.
#pragma once
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <string>
#include <unistd.h>

inline bool obey_permissions()
{
    if (geteuid() != 0)
        return true;
    __user_cap_header_struct hdr = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &hdr, data) != 0)
        return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    return syscall(SYS_capset, &hdr, data) == 0;
}

// A folder's permissions for as long as the object lives; the folder can be written again (and
// so removed) afterwards.
class FolderMode {
public:
    FolderMode(const std::string &path, mode_t mode) : path_(path) { chmod(path.c_str(), mode); }
    ~FolderMode() { chmod(path_.c_str(), 0700); }
    FolderMode(const FolderMode &) = delete;
    FolderMode &operator=(const FolderMode &) = delete;

private:
    std::string path_;
};
