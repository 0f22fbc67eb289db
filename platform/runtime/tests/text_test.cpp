// Strings (UTF-8 aware), string lists and dictionaries.
#include <gtest/gtest.h>

#include "runtime/containers.h"
#include "runtime/strings.h"

namespace {

TEST(Strings, LengthCountsCharacters) {
    const std::string title = "P E R Í O D O    S E M    M O V I M E N T O";
    EXPECT_EQ(rtl::Utf8Length(title), 43u);
    EXPECT_EQ(title.size(), 44u);
    EXPECT_EQ(rtl::Utf8Copy("ação", 1, 2), "çã");
    EXPECT_EQ(rtl::Utf8Copy("ação", 3, 10), "o");
    EXPECT_EQ(rtl::Utf8Truncate("período", 4), "perí");
    EXPECT_EQ(rtl::Utf8Truncate("abc", 10), "abc");
}

// Values quoted in messages: one line, at most 80 characters, "…" when cut.
TEST(Strings, MessageTextIsOneBoundedLine) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"ação 5", "ação 5"},
        {"a\nb\r\nc\td\x01\x7F", "a\\nb\\r\\nc\td\\x01\\x7F"},
        {std::string(80, 'x'), std::string(80, 'x')},
        {std::string(81, 'x'), std::string(80, 'x') + "…"},
        {std::string(79, 'x') + "çã", std::string(79, 'x') + "ç…"},  // cut by characters, not bytes
        {std::string(100, '\n'),
         [] {
             std::string s;
             for (int i = 0; i < 80; ++i) s += "\\n";
             return s + "…";
         }()},
        // A run of stray continuation bytes reads as one character: it is cut at 320 bytes,
        // moved back (at most three bytes) off the continuation bytes: 317.
        {"1" + std::string(10000, '\x80'), "1" + std::string(316, '\x80') + "…"},
    };
    for (const auto& c : cases) EXPECT_EQ(rtl::MessageText(c.in), c.out) << c.in.substr(0, 20);
}

TEST(Strings, CaseMapping) {
    const std::pair<const char*, const char*> upper[] = {
        {"ação", "AÇÃO"},
        {"período sem movimento", "PERÍODO SEM MOVIMENTO"},
        {"àéîõü ñ ÿ", "ÀÉÎÕÜ Ñ Ÿ"},
        {"straße", "STRAßE"},
        {"lf", "LF"},
        {"ĳ ł ž", "Ĳ Ł Ž"},
    };
    for (const auto& [in, out] : upper) {
        EXPECT_EQ(rtl::AnsiUpperCase(in), out) << in;
        EXPECT_EQ(rtl::AnsiLowerCase(out), std::string(in) == "straße" ? "straße" : in) << out;
    }
    EXPECT_EQ(rtl::UpperCase("ação"), "AçãO");  // ASCII only
    EXPECT_EQ(rtl::LowerCase("AÇÃO"), "aÇÃo");
    EXPECT_TRUE(rtl::SameText("pExibirLivro", "PEXIBIRLIVRO"));
    EXPECT_TRUE(rtl::SameText("Ação", "AÇÃO"));
    EXPECT_FALSE(rtl::SameText("pListar", "pListar2"));
}

TEST(Strings, TrimSearchReplaceSplit) {
    EXPECT_EQ(rtl::Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(rtl::TrimLeft("  a "), "a ");
    EXPECT_EQ(rtl::TrimRight("  a "), "  a");
    EXPECT_EQ(rtl::Trim("   "), "");
    EXPECT_EQ(rtl::Pos("=", "a=b"), 2);
    EXPECT_EQ(rtl::Pos("bc", "abcbc"), 2);
    EXPECT_EQ(rtl::Pos("x", "abc"), 0);
    EXPECT_EQ(rtl::Pos("", "abc"), 0);
    EXPECT_EQ(rtl::StringReplaceFirst("[DICTEXTO] e [DICTEXTO]", "[DICTEXTO]", "x"), "x e [DICTEXTO]");
    EXPECT_EQ(rtl::StringReplaceFirst("[dictexto]", "[DICTEXTO]", "x"), "[dictexto]");
    EXPECT_EQ(rtl::StringReplaceAll("a.b.c", ".", ","), "a,b,c");
    EXPECT_EQ(rtl::StringReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(rtl::StringOfChar(' ', 3), "   ");
    EXPECT_EQ(rtl::StringOfChar('x', -1), "");
    EXPECT_EQ(rtl::SplitString("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(rtl::SplitString("", ','), (std::vector<std::string>{""}));
}

TEST(StringList, LinesAndNameValue) {
    rtl::TStringList list;
    list.SetText("Baixa=1\r\nAquisição=2\nsem igual\r\nx=a=b\r\n");
    ASSERT_EQ(list.Count(), 4);
    const std::pair<const char*, const char*> nv[] = {{"Baixa", "1"}, {"Aquisição", "2"}, {"", ""}, {"x", "a=b"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Names(i), nv[i].first) << i;
        EXPECT_EQ(list.ValueFromIndex(i), nv[i].second) << i;
    }
    EXPECT_EQ(list.Values("BAIXA"), "1");
    EXPECT_EQ(list.Values("nada"), "");
    EXPECT_EQ(list.Text(), "Baixa=1\r\nAquisição=2\r\nsem igual\r\nx=a=b\r\n");
    EXPECT_THROW(list[4], rtl::Exception);
    list.SetText("a\n\nb");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1], "");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(Dictionary, KeyNotFoundNamesTheKey) {
    rtl::TDictionary<std::string, double> totals;
    totals.Add("VALOR", 10.5);
    EXPECT_EQ(totals.Items("VALOR"), 10.5);
    try {
        totals.Items("valor");  // exact keys: case matters here
        FAIL();
    } catch (const rtl::EKeyNotFound& e) {
        EXPECT_STREQ(e.what(), "Chave 'valor' não encontrada");
    }
    rtl::TDictionary<int, std::string> codes;
    EXPECT_THROW(codes.Items(7), rtl::EKeyNotFound);
}

TEST(Dictionary, AddOrderAndReplace) {
    rtl::TDictionary<int, std::string> d;
    d.Add(3, "c");
    d.Add(1, "a");
    d.Add(2, "b");
    EXPECT_THROW(d.Add(1, "again"), rtl::Exception);
    d.AddOrSetValue(1, "A");
    std::string order;
    for (const auto& [k, v] : d) order += std::to_string(k) + v;
    EXPECT_EQ(order, "3c1A2b");  // insertion order
    d.Remove(3);
    std::string value;
    EXPECT_TRUE(d.TryGetValue(2, value));
    EXPECT_EQ(value, "b");
    EXPECT_FALSE(d.TryGetValue(3, value));
    EXPECT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Keys(), (std::vector<int>{1, 2}));
}

TEST(Dictionary, TextKeysIgnoreCase) {
    rtl::TTextDictionary<double> d;
    d.Add("Ação", 1);
    EXPECT_TRUE(d.ContainsKey("AÇÃO"));
    EXPECT_EQ(d.Items("ação"), 1);
    EXPECT_THROW(d.Add("AÇÃO", 2), rtl::Exception);
    d.AddOrSetValue("AÇÃO", 3);
    EXPECT_EQ(d.Count(), 1);
    EXPECT_EQ(d.begin()->first, "Ação");  // keeps the first spelling
    EXPECT_EQ(d.Items("Ação"), 3);
}

}  // namespace
