#include "runtime/core.h"

#include <gtest/gtest.h>

TEST(Variant, KeepsIntegerAndFloatApart) {
    rtl::Variant i = 12;
    rtl::Variant f = 12.0;
    EXPECT_EQ(i.kind(), rtl::Variant::Kind::Integer);
    EXPECT_EQ(f.kind(), rtl::Variant::Kind::Float);
    EXPECT_FALSE(i == f);
    EXPECT_TRUE(rtl::Variant().IsNull());
}
