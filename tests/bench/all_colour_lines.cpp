// Writes every colour as an R,G,B line (16,777,216 lines), fast enough not to limit what it feeds.
#include <cstdio>
#include <string>

int main()
{
    std::string buffer;
    buffer.reserve(1 << 20);
    char line[16];
    for (int red = 0; red < 256; ++red) {
        for (int green = 0; green < 256; ++green) {
            for (int blue = 0; blue < 256; ++blue) {
                const int length = std::snprintf(line, sizeof line, "%d,%d,%d\n", red, green, blue);
                buffer.append(line, static_cast<std::size_t>(length));
            }
            if (buffer.size() > (1 << 19)) {
                std::fwrite(buffer.data(), 1, buffer.size(), stdout);
                buffer.clear();
            }
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), stdout);
    return 0;
}
