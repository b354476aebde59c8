#include <cstdio>

int main()
{
    std::printf("Vireon %s\n", VIREON_VERSION);
    return 0;
}
