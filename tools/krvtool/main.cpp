// krvtool: the authoring kit for .KRV archives.
#include <cstdio>

int main() {
    std::fprintf(stderr, "krvtool: not built yet\n");
    return 2;
}
