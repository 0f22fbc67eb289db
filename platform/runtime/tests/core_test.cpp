#include "runtime/core.h"
#include "runtime/library.h"

#include <gtest/gtest.h>

#include <string>

TEST(Variant, KeepsIntegerAndFloatApart) {
    rtl::Variant i = 12;
    rtl::Variant f = 12.0;
    EXPECT_EQ(i.kind(), rtl::Variant::Kind::Integer);
    EXPECT_EQ(f.kind(), rtl::Variant::Kind::Float);
    EXPECT_FALSE(i == f);
    EXPECT_TRUE(rtl::Variant().IsNull());
}

// A library loaded on demand that is missing, or lacks the entry asked for, stops the run with a
// message that names it (and the loader's reason), never a crash on a null address.
TEST(LibrarySymbol, MissingLibraryOrSymbolIsNamed) {
    try {
        rtl::LibrarySymbol("libvael_no_such_library.so", "entry");
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Não foi possível carregar a biblioteca "), std::string::npos) << m;
        EXPECT_NE(m.find("libvael_no_such_library.so"), std::string::npos) << m;
    }
    try {
        rtl::LibrarySymbol("libvael_runtime.so", "vael_no_such_entry");
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("libvael_runtime.so"), std::string::npos) << m;
        EXPECT_NE(m.find("vael_no_such_entry"), std::string::npos) << m;
    }
}
