// The writer's text for each double of the input, given as the 16 hex digits of its bits
// one a line: "." then "," as the separator, tab-separated. Built for every machine, so
// that tests/cross/run.sh can compare the texts byte for byte. It calls only the writer,
// so it links where the reader's libraries are missing (s390x).
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "conversion/number_text.h"

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::uint64_t bits = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), bits, 16);
        if (error != std::errc{} || end != line.data() + line.size()) {
            std::cerr << "write_doubles: not 16 hex digits: " << line << '\n';
            return 1;
        }
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        std::cout << FormatNumberText(value, '.') << '\t' << FormatNumberText(value, ',') << '\n';
    }
    return 0;
}
