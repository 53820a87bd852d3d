#pragma once
#include <dlfcn.h>

#include <string>

namespace velun {

// A library opened at run time, for what is needed only later and would slow the start if linked.
// Functions are looked up into typed pointers; the library stays loaded once kept, for the rest of
// the run, and is closed otherwise.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            const char* why = dlerror();
            error_ = why ? why : "not found";
        }
    }
    ~SharedLibrary() {
        if (handle_ && !kept_) dlclose(handle_);
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool opened() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    // Sets fn to the symbol (looked up through the library's own dependencies too); null when absent.
    template <class Fn>
    void get(Fn& fn, const char* symbol) {
        fn = handle_ ? reinterpret_cast<Fn>(dlsym(handle_, symbol)) : nullptr;
        complete_ = complete_ && fn;
    }
    // Whether every get() found its symbol.
    bool complete() const { return handle_ && complete_; }
    void keep() { kept_ = true; }

private:
    void* handle_;
    std::string error_;
    bool complete_ = true, kept_ = false;
};

}  // namespace velun
