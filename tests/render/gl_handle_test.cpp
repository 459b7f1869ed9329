#include "engine/render/detail/gl_handle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<GLuint> deleted;
void record_delete(GLuint name) { deleted.push_back(name); }
using Handle = engine::GlHandle<record_delete>;

class GlHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { deleted.clear(); }
};

// Each object is deleted exactly once, by whichever handle owns it last.
TEST_F(GlHandleTest, OwnershipFollowsMovesAndEndsInOneDelete) {
  {
    Handle a(7);
    Handle b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), 7u);
    Handle c(9);
    c = std::move(b);  // 9 goes, 7 moves over
    EXPECT_EQ(deleted, (std::vector<GLuint>{9}));
    Handle empty;  // holds nothing, so deletes nothing
  }
  EXPECT_EQ(deleted, (std::vector<GLuint>{9, 7}));
}

TEST_F(GlHandleTest, ResetDeletesAndReleaseDropsWithoutDeleting) {
  Handle a(3);
  a.reset();
  a.reset();
  EXPECT_FALSE(a);
  {
    Handle lost(5);
    Handle other(6);
    EXPECT_EQ(lost.release(), 5u);
    engine::release_all(other);
    EXPECT_FALSE(lost);
  }
  EXPECT_EQ(deleted, (std::vector<GLuint>{3}));
}

}  // namespace
