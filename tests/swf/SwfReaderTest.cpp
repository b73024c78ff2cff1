#include "platform/swf/SwfReader.h"

#include "tests/support/SwfWriter.h"

#include <gtest/gtest.h>

namespace orvid::swf {
namespace {

using test::SwfWriter;

TEST(SwfReaderTest, Placeholder) {
    auto bytes = SwfWriter().showFrame().bytes();
    EXPECT_TRUE(SwfReader::read(bytes));
}

} // namespace
} // namespace orvid::swf
