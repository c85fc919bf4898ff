// A count of the cases of a sampled or cross-checked loop that disagree with
// the reference: the first few are described as failures, and at the end the
// count must be zero.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace qroot::testing {

class Disagreements {
 public:
  // `what` names the cases, `against` what they are checked against (as in
  // "3 of 400000 add cases differ from the x87").
  Disagreements(std::string what, std::string against)
      : what_(std::move(what)), against_(std::move(against)) {}
  Disagreements(const Disagreements&) = delete;
  Disagreements& operator=(const Disagreements&) = delete;
  ~Disagreements() {
    EXPECT_EQ(count_, 0) << count_ << " of " << cases_ << " " << what_ << " cases differ from " << against_;
  }

  // `describe` makes the text of a disagreement, only when there is one.
  template <typename Describe>
  void check(bool agree, Describe describe) {
    ++cases_;
    if (agree) return;
    if (++count_ <= shown) ADD_FAILURE() << what_ << " " << describe();
  }

 private:
  static constexpr long shown = 10;
  std::string what_, against_;
  long count_ = 0;
  long cases_ = 0;
};

}  // namespace qroot::testing
