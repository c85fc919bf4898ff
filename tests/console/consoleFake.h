// A console in memory: standard output captured as bytes, standard input fed
// from a string, for in-process tests of the console's statements.
#pragma once
#include <string>

#include "console/ConsoleDevices.h"

namespace qroot::console {

class FakeDevices final : public ConsoleDevices {
 public:
  explicit FakeDevices(std::string input = {}) : input_(std::move(input)) {}
  void writeStandardOutput(std::uint8_t byte) override { output += static_cast<char>(byte); }
  InputByte readStandardInput() override {
    if (next_ == input_.size()) return {InputByte::Kind::End};
    return {InputByte::Kind::Byte, static_cast<std::uint8_t>(input_[next_++])};
  }

  std::string output;

 private:
  std::string input_;
  std::size_t next_ = 0;
};

}  // namespace qroot::console
