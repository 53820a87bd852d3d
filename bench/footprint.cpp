// The size of the game binary and its data, the installed package with its direct non-SDL dependencies
// (given --deb FILE), and the memory of a whole headless ten-seat match.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Installed-Size of the package and of each package it depends on directly, in KiB, leaving out SDL and the C
// and C++ runtimes that every desktop has.
void packageSize(const std::string& deb) {
    const double kib = std::atof(output("dpkg-deb -f '" + deb + "' Installed-Size").c_str());
    std::istringstream depends(output("dpkg-deb -f '" + deb + "' Depends"));
    double deps = 0;
    std::string item;
    while (std::getline(depends, item, ',')) {
        std::istringstream words(item);
        std::string name;
        words >> name;
        if (name.rfind("libsdl2", 0) == 0 || name == "libc6" || name == "libgcc-s1" || name == "libstdc++6") continue;
        const double size = std::atof(output("dpkg-query -W -f='${Installed-Size}' " + name + " 2>/dev/null").c_str());
        std::printf("  depends on %s: %.2f MB\n", name.c_str(), size / 1024);
        deps += size;
    }
    const double all = (kib + deps) / 1024;
    std::printf("package %.2f MB installed + direct non-SDL dependencies %.2f MB = %.2f MB (target: under 6 MB): %s\n",
                kib / 1024, deps / 1024, all, all < 6 ? "within target" : "OVER target");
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
    if (std::system(cmd.c_str()) != 0) {
        std::printf("the match run failed\n");
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const double rss = usage.ru_maxrss / 1024.0;
    std::printf("peak memory of a headless ten-seat match: %.1f MB (target: under 40 MB beyond SDL and the driver): %s\n",
                rss, rss < 40 ? "within target" : "OVER target");
    return 0;
}
