// The programs of the whole-run benchmarks: qroot and the minimal program
// (writeBytes.c) that it is measured against, linked alike, once dynamic and
// once static-pie where the build links qroot static-pie. Each is run as a
// copy: the start of a process depends on how the page cache holds its file,
// and here qroot as the linker wrote it started 10 to 15% slower than the same
// bytes copied (as they are installed), so both sides are timed as copies.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef QROOT_DYNAMIC_BINARY
#error "QROOT_DYNAMIC_BINARY, WRITE_BYTES_DYNAMIC_BINARY and their static-pie twins name the programs"
#endif

namespace bench {

enum class Link { dynamic, staticPie };

struct LinkedPrograms {
  std::string qroot;   // empty where the build has no such link
  std::string anchor;  // the minimal program
};

// A directory of its own for the copies, removed when the process ends.
inline const std::filesystem::path& copiesDirectory() {
  static const std::filesystem::path directory = [] {
    char name[] = "/tmp/qroot-bench-programs-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(copiesDirectory()); });
    return std::filesystem::path(name);
  }();
  return directory;
}

inline std::string copied(const std::string& binary, const std::string& name) {
  if (binary.empty()) return binary;
  const std::filesystem::path copy = copiesDirectory() / name;
  std::filesystem::copy_file(binary, copy, std::filesystem::copy_options::overwrite_existing);
  return copy.string();
}

inline const LinkedPrograms& linkedPrograms(Link link) {
  static const LinkedPrograms dynamic{copied(QROOT_DYNAMIC_BINARY, "qroot-dynamic"),
                                      copied(WRITE_BYTES_DYNAMIC_BINARY, "writeBytes-dynamic")};
  static const LinkedPrograms staticPie{copied(QROOT_STATIC_PIE_BINARY, "qroot-static-pie"),
                                        copied(WRITE_BYTES_STATIC_PIE_BINARY, "writeBytes-static-pie")};
  return link == Link::dynamic ? dynamic : staticPie;
}

// qroot as the build links it.
inline const std::string& builtQroot() {
  const std::string& staticPie = linkedPrograms(Link::staticPie).qroot;
  return staticPie.empty() ? linkedPrograms(Link::dynamic).qroot : staticPie;
}

}  // namespace bench
