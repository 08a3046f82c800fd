// SPDX-License-Identifier: BSD-3-Clause
#include "base/prefault.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace vemora {
namespace {

// Checks that BackgroundPrefault makes the pages of a block resident without changing their
// contents, and that it leaves small, empty or null blocks alone. Each test maps fresh anonymous
// memory, which has no pages behind it until touched, and counts resident pages through mincore.
// The count is 0 when mincore fails.
std::size_t resident_pages(void* begin, std::size_t bytes) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // One status byte per page, rounded up so that a partly covered last page counts too.
  std::vector<unsigned char> in((bytes + page - 1) / page);
  if (::mincore(begin, bytes, in.data()) != 0) return 0;
  std::size_t count = 0;
  // The lowest bit of each status byte tells whether the page is resident.
  for (unsigned char flag : in) count += flag & 1u;
  return count;
}

TEST(BackgroundPrefault, BringsFreshPagesInAndLeavesTheirContents) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 1024 * page;
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  auto* bytes_of = static_cast<unsigned char*>(block);
  bytes_of[5 * page] = 42;  // a page already in use keeps what it holds
  // Without this check the later count could pass with no work done by the prefault.
  ASSERT_LT(resident_pages(block, bytes), 8u);

  {
    BackgroundPrefault prefault(block, bytes);
    prefault.wait();
  }
  EXPECT_EQ(resident_pages(block, bytes), 1024u);
  EXPECT_EQ(bytes_of[5 * page], 42);
  EXPECT_EQ(bytes_of[7 * page], 0);
  ::munmap(block, bytes);
}

// The block's owner may start filling it before the helper is done.
TEST(BackgroundPrefault, KeepsWhatIsWrittenWhileItRuns) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t pages = 4096;
  void* block = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  auto* bytes_of = static_cast<unsigned char*>(block);
  {
    BackgroundPrefault prefault(block, pages * page);
    // Values run from 1 to 250, so none is zero and each fits in a byte: page 249 gets 250 and
    // page 250 gets 1 again. A write lost to zeroing would therefore show. Going backwards makes
    // the writes start at the far end of the block.
    for (std::size_t i = pages; i-- > 0;) bytes_of[i * page] = static_cast<unsigned char>(1 + i % 250);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pages; ++i) kept += bytes_of[i * page] == 1 + i % 250;
  EXPECT_EQ(kept, pages);
  EXPECT_EQ(resident_pages(block, pages * page), pages);
  ::munmap(block, pages * page);
}

TEST(BackgroundPrefault, SmallBlocksAreLeftAlone) {
  const std::size_t bytes = PREFAULT_MIN_BYTES;
  void* block = ::mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  auto* start = static_cast<unsigned char*>(block);
  {
    BackgroundPrefault nothing(nullptr, 2 * bytes);
    BackgroundPrefault empty(start, 0);
    // One byte below the minimum must already be too small to touch.
    BackgroundPrefault small(start, bytes - 1);
  }
  EXPECT_EQ(resident_pages(block, 2 * bytes), 0u);
  ::munmap(block, 2 * bytes);
}

}  // namespace
}  // namespace vemora
