// Converts a real outside the int range to an int, which is undefined: a build whose sanitizer only
// reports this and goes on would let a fuzzer's finding pass as a clean run.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const double huge = std::strtod(argc > 1 ? argv[1] : "1e30", nullptr);
    const int n = static_cast<int>(huge);
    std::printf("went on with %d\n", n);
    return 0;
}
