// Writes an address CSV file for the converter's benchmarks: a header and 8 columns per row, with
// quoted fields holding commas, fields over two lines, doubled quotation marks and, on request,
// one stray quotation mark in an unquoted field near the top (which joins the rest of the file).
//
//   csv_generate ROWS OUTPUT [--stray]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

const char* const titles[] = { "Mr", "Mrs", "Ms", "Dr", "" };
const char* const firstNames[] = { "John", "Mary", "Anne", "Peter", "Zo\xC3\xAB", "Jos\xC3\xA9",
    "Karen", "Liam", "Olivia", "Noah" };
const char* const lastNames[] = { "Smith", "Jones", "Taylor", "Brown", "M\xC3\xBCller", "O'Neil",
    "Williams", "Evans", "Davies", "Wilson" };
const char* const streets[] = { "High Street", "Station Road", "Church Lane", "Mill Road",
    "Park Avenue", "Victoria Street" };
const char* const towns[]
    = { "Leeds", "York", "Bath, Somerset", "Derby", "Exeter, Devon", "Hull", "Ely" };
const char* const companies[] = { "", "", "Acme Ltd", "Smith, Jones & Co", "The \"Old\" Mill" };

template <size_t N> const char* pick(std::mt19937& random, const char* const (&list)[N])
{
    return list[random() % N];
}

// A field quoted when it holds a delimiter, a quotation mark or a line end.
std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROWS OUTPUT [--stray]\n", argv[0]);
        return 2;
    }
    const long rows = std::strtol(argv[1], nullptr, 10);
    const bool stray = argc > 3 && std::strcmp(argv[3], "--stray") == 0;
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::mt19937 random(20261215);
    std::fputs("Title,First Name,Last Name,Company,Street,Town,Postcode,Country\r\n", out);
    for (long r = 0; r < rows; ++r) {
        std::string street = std::to_string(1 + random() % 200) + " " + pick(random, streets);
        // One row in eight has a second address line inside its quoted street field.
        if (random() % 8 == 0)
            street += "\nFlat " + std::to_string(1 + random() % 20);
        std::string postcode
            = "LS" + std::to_string(1 + random() % 30) + " " + std::to_string(random() % 10) + "AB";
        if (stray && r == 1)
            postcode += "\""; // an inch mark typed into an unquoted field
        const std::string fields[] = { pick(random, titles), pick(random, firstNames),
            pick(random, lastNames), pick(random, companies), street, pick(random, towns), postcode,
            "United Kingdom" };
        std::string line;
        for (int i = 0; i < 8; ++i) {
            if (i > 0)
                line += ',';
            line += (stray && r == 1 && i == 6) ? fields[i] : csvField(fields[i]);
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
