// The opponents' online handles (message ids 10000 to 11015), made from the word lists beside this
// file by a fixed pseudo-random sequence, so the same lists always give the same names.
//   OpponentNames <word folder> --print          the message lines
//   OpponentNames <word folder> --write FILE     replaces FILE's block after the marker line
//   OpponentNames <word folder> --check FILE     fails if FILE's block differs
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstId = 10000;
constexpr int kCount = 1016;
constexpr const char* kMarker = "# Opponent handles, written by tools/opponent_names: do not edit below.";

// splitmix64: small, and the same on every platform.
class Sequence {
public:
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

private:
    std::uint64_t _state = 0x484F524445ull;
};

std::vector<std::string> Words(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') words.push_back(line);
    return words;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Handle(Sequence& seq, const std::vector<std::string>& adjectives, const std::vector<std::string>& nouns) {
    const std::string& a = adjectives[seq.Below(adjectives.size())];
    const std::string& n = nouns[seq.Below(nouns.size())];
    const std::string& m = nouns[seq.Below(nouns.size())];
    std::size_t number = seq.Below(100);
    if (number == 69) number = 96;  // a family game
    const std::string digits = std::to_string(number);
    switch (seq.Below(8)) {
        case 0: return a + n + digits;
        case 1: return a + n;
        case 2: return n + "_" + m;
        case 3: return "x" + a + n + "x";
        case 4: return Lower(a + n) + digits;
        case 5: return "The" + a + n;
        case 6: return Lower(a) + "_" + Lower(n);
        default: return n + digits;
    }
}

std::string Block(const std::string& folder) {
    const auto adjectives = Words(folder + "/adjectives.txt");
    const auto nouns = Words(folder + "/nouns.txt");
    if (adjectives.empty() || nouns.empty()) return {};
    Sequence seq;
    std::set<std::string> used;
    std::ostringstream out;
    for (int id = kFirstId; id < kFirstId + kCount;) {
        std::string name = Handle(seq, adjectives, nouns);
        if (!used.insert(Lower(name)).second) continue;  // distinct even to the eye
        out << id++ << '|' << name << '\n';
    }
    return out.str();
}

bool Split(const std::string& file, std::string& head, std::string& block) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = std::string(kMarker) + "\n";
    const auto at = text.find(marker);
    head = at == std::string::npos ? text : text.substr(0, at + marker.size());
    if (at == std::string::npos) head += (head.empty() || head.back() == '\n' ? "" : "\n") + marker;
    block = at == std::string::npos ? std::string() : text.substr(at + marker.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s word-folder --print | --write FILE | --check FILE\n", argv[0]);
        return 2;
    }
    const std::string block = Block(argv[1]);
    if (block.empty()) {
        std::fprintf(stderr, "%s: no word lists in %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string mode = argv[2];
    if (mode == "--print") {
        std::fputs(block.c_str(), stdout);
        return 0;
    }
    if (argc != 4 || (mode != "--write" && mode != "--check")) {
        std::fprintf(stderr, "usage: %s word-folder --print | --write FILE | --check FILE\n", argv[0]);
        return 2;
    }
    std::string head, current;
    if (!Split(argv[3], head, current)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[3]);
        return 1;
    }
    if (mode == "--check") {
        if (current == block) return 0;
        std::fprintf(stderr, "%s: the handles in %s are stale; run it with --write\n", argv[0], argv[3]);
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << head << block;
    return out ? 0 : 1;
}
