// The size of the game binary and its data, the installed package with its direct non-SDL dependencies
// (given --deb FILE), and the memory of a whole headless ten-seat match.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::uintmax_t folderSize(const fs::path& dir) {
    std::uintmax_t total = 0;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) total += e.file_size();
    return total;
}

// Where the set-up script puts the fonts.
fs::path fontsFolder() {
    if (const char* c = std::getenv("VELUN_CACHE"); c && *c) return fs::path(c) / "fonts";
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return fs::path(x) / "velun" / "fonts";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".cache" / "velun" / "fonts";
}

std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The installed size of a package, in KiB; a virtual name (libspdlog1.10-fmt9) counts as the installed package
// that provides it, so that no dependency counts as nothing.
double installedSize(const std::string& name) {
    const std::string own = output("dpkg-query -W -f='${Installed-Size}' '" + name + "' 2>/dev/null");
    if (!own.empty()) return std::atof(own.c_str());
    std::istringstream all(output("dpkg-query -W -f='${Installed-Size}\\t${Provides}\\n' 2>/dev/null"));
    for (std::string line; std::getline(all, line);) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::istringstream provides(line.substr(tab + 1));
        for (std::string item; std::getline(provides, item, ',');) {
            std::istringstream words(item);
            std::string provided;
            words >> provided;
            if (provided == name) return std::atof(line.c_str());
        }
    }
    std::printf("  (%s is not installed here: counted as 0)\n", name.c_str());
    return 0;
}

// The packages these need, all the way down (apt's view; virtual names left out).
std::set<std::string> closure(const std::vector<std::string>& packages) {
    std::string command = "apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks"
                          " --no-replaces --no-enhances";
    for (const std::string& p : packages) command += " '" + p + "'";
    std::istringstream lines(output(command + " 2>/dev/null"));
    std::set<std::string> found;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != ' ' && line[0] != '<') found.insert(line.substr(0, line.find(':')));
    return found;
}

// What installing the package adds to a machine that has SDL2 and Debian's required packages: the whole chain
// of its dependencies, not only the first step. Informative: the target counts the direct ones.
void pulledIn(const std::vector<std::string>& direct) {
    std::vector<std::string> base{"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0"};
    std::istringstream all(output("dpkg-query -W -f='${Package} ${Priority}\\n' 2>/dev/null"));
    for (std::string line; std::getline(all, line);)
        if (line.size() > 9 && line.compare(line.size() - 9, 9, " required") == 0) base.push_back(line.substr(0, line.size() - 9));
    const std::set<std::string> present = closure(base);
    double total = 0;
    std::string list;
    for (const std::string& name : closure(direct)) {
        if (present.contains(name)) continue;
        const double size = installedSize(name);
        total += size;
        list += (list.empty() ? "" : ", ") + name;
    }
    std::printf("  pulled in beyond SDL2 and Debian's required packages, all the way down: %.2f MB (%s)\n",
                total / 1024, list.c_str());
}

// Installed-Size of the package and of each package it depends on directly, in KiB, leaving out SDL and the C
// and C++ runtimes that every desktop has.
void packageSize(const std::string& deb) {
    const double kib = std::atof(output("dpkg-deb -f '" + deb + "' Installed-Size").c_str());
    std::istringstream depends(output("dpkg-deb -f '" + deb + "' Depends"));
    double deps = 0;
    std::string item;
    std::vector<std::string> names;
    while (std::getline(depends, item, ',')) {
        std::istringstream words(item);
        std::string name;
        words >> name;
        if (name.rfind("libsdl2", 0) == 0 || name == "libc6" || name == "libgcc-s1" || name == "libstdc++6") continue;
        const double size = installedSize(name);
        std::printf("  depends on %s: %.2f MB\n", name.c_str(), size / 1024);
        deps += size;
        names.push_back(name);
    }
    std::string recommends = output("dpkg-deb -f '" + deb + "' Recommends");
    while (!recommends.empty() && std::isspace(static_cast<unsigned char>(recommends.back()))) recommends.pop_back();
    if (!recommends.empty()) std::printf("  recommends (not counted): %s\n", recommends.c_str());
    const double all = (kib + deps) / 1024;
    std::printf("package %.2f MB installed + direct non-SDL dependencies %.2f MB = %.2f MB (target: under 6 MB): %s\n",
                kib / 1024, deps / 1024, all, all < 6 ? "within target" : "OVER target");
    pulledIn(names);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--deb") {
            packageSize(args[i + 1]);
            args.erase(args.begin() + i, args.begin() + i + 2);
            break;
        }
    const fs::path binary = !args.empty() ? fs::path(args[0]) : fs::path(VELUN_BUILD_DIR) / "app" / "velun";
    const fs::path data = fs::path(VELUN_SOURCE_DIR) / "data";
    const double mb = 1024.0 * 1024.0;
    // The package ships the binary stripped (CPACK_STRIP_FILES): that is the size that counts.
    const fs::path stripped = fs::temp_directory_path() / ("velun-footprint-" + std::to_string(::getpid()));
    const bool strippedOk =
        std::system(("strip -o '" + stripped.string() + "' '" + binary.string() + "' 2>/dev/null").c_str()) == 0;
    const double whole = fs::file_size(binary) / mb;
    const double bin = strippedOk ? fs::file_size(stripped) / mb : whole, dat = folderSize(data) / mb;
    if (strippedOk) {
        fs::remove(stripped);
        std::printf("binary %.2f MB unstripped, %.2f MB stripped as packaged\n", whole, bin);
    }
    const double fonts = fs::is_directory(fontsFolder()) ? folderSize(fontsFolder()) / mb : 0;
    const double all = bin + dat + fonts;
    std::printf("binary %.2f MB + data %.2f MB + fonts %.2f MB = %.2f MB (target: under 5 MB): %s\n", bin, dat, fonts,
                all, all < 5 ? "within target" : "OVER target");
    const std::string cmd = binary.string() +
                            " --headless --scene game --room room10 --seed 2 --autoplay 0.8 --max-time 400"
                            " --trace /dev/null --set logLevel=off";
    // The match's own peak, not that of the package tools run before it.
    rusage usage{};
    int status = -1;
    if (const pid_t pid = fork(); pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    } else if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("the match run failed\n");
        return 1;
    }
    const double rss = usage.ru_maxrss / 1024.0;
    std::printf("peak memory of a headless ten-seat match: %.1f MB (target: under 40 MB beyond SDL and the driver): %s\n",
                rss, rss < 40 ? "within target" : "OVER target");
    return 0;
}
