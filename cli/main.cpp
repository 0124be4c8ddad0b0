#include <cstdio>

int main()
{
    std::puts("chromapick-cli");
    return 0;
}
