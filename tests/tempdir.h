// A temporary program directory for tests that write the program's own files: the current
// directory and ZAVIK_HOME point into it while it lives, and it is removed afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/zavik-test-XXXXXX";
        path_ = mkdtemp(tmpl) ? tmpl : "";
        old_ = std::filesystem::current_path();
        if (!path_.empty()) {
            std::filesystem::current_path(path_);
            setenv("ZAVIK_HOME", path_.c_str(), 1);
        }
    }
    ~TempDir()
    {
        std::filesystem::current_path(old_);
        unsetenv("ZAVIK_HOME");
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    bool ok() const { return !path_.empty(); }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::filesystem::path old_;
};
