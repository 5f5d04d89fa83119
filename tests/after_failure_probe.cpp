// A test program whose first case fails on purpose: the test after_failure reads its
// output, which must show that failure where it happened and the next case run to its
// end (tests/CMakeLists.txt).
#include <gtest/gtest.h>

TEST(AfterFailure, FailsOnPurpose) { EXPECT_EQ(1, 2) << "the failure the run expects"; }

TEST(AfterFailure, RunsAfterIt) { SUCCEED(); }
