// compareText GENERATED COMMITTED: exit status 0 when the two files hold the same
// bytes; otherwise prints the first line on which they differ and exits with 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool readAll(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The line that begins at offset start, without its line feed; a note where
// the text has ended.
std::string lineAt(const std::string& text, std::size_t start) {
  if (start >= text.size()) return "(end of file)";
  const std::size_t end = text.find('\n', start);
  std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (end == std::string::npos) line += "  (no line feed at the end)";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: compareText GENERATED COMMITTED\n", stderr);
    return 2;
  }
  std::string generated, committed;
  if (!readAll(argv[1], generated) || !readAll(argv[2], committed)) {
    std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  if (generated == committed) return 0;
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < generated.size() && i < committed.size() && generated[i] == committed[i]; ++i) {
    if (generated[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  std::printf(
      "%s differs from what its generator writes, first at line %zu:\n  generated: %s\n  committed: %s\n",
      argv[2], line, lineAt(generated, lineStart).c_str(), lineAt(committed, lineStart).c_str());
  return 1;
}
