// Every value fits its column: each layout's labels against the widest values of the company
// schema, and the check itself against layouts made to fail it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "engine/definition.h"
#include "engine/report.h"
#include "engine/textwidth.h"
#include "layout_check.h"
#include "schema.h"

namespace fs = std::filesystem;
using layout_check::CheckLayout;
using layout_check::TColumnTypes;

namespace {

// VAEL_SOURCE_DIR, when set, takes precedence over the compiled-in layout directory.
std::string LayoutsDir() {
    const char* s = std::getenv("VAEL_SOURCE_DIR");
    return s ? std::string(s) + "/layouts" : VAEL_LAYOUT_DIR;
}

// The schema is parsed once, on first use, and the map is shared by every test below.
const TColumnTypes& Columns() {
    static const TColumnTypes columns = layout_check::ReadColumnTypes(demodb::SchemaText());
    return columns;
}

}  // namespace

// Every .toml in the layout directory is checked, with the files sorted so failures come in a
// stable order.
TEST(LayoutWidths, EveryLayoutHoldsTheWidestValuesOfItsColumns) {
    int layouts = 0;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(LayoutsDir()))
        if (e.path().extension() == ".toml") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        auto def = korm::LoadReportDefinition(file.string());
        ++layouts;
        // Each problem is a separate non-fatal failure, so one run lists them all.
        for (const std::string& problem : CheckLayout(*def, Columns())) ADD_FAILURE() << problem;
    }
    // Requiring at least four layouts keeps an empty or wrong directory from passing with nothing
    // checked.
    EXPECT_GE(layouts, 4);
}

// Widths worked from db/schema.sql by hand.
TEST(LayoutWidths, WidestValuesFromTheSchema) {
    // One placeholder and the character count expected for it.
    struct Case {
        const char* placeholder;
        std::size_t chars;
    };
    const Case cases[] = {
        {"PLANOESPEC.CONTACTB", 10},               // INTEGER: 2147483647
        {"planoespec.classifconta", 30},           // VARCHAR(30), names without case
        {"PATRIMONIOOBJ.DESCRPATRIMONIO", 100},    // VARCHAR(100)
        {"PATRIMONIOOBJCTB.BAIXADO", 1},           // CHAR(1)
        {"PLANOESPEC.TIPOCONTA", 5},               // SMALLINT: 32767
        {"PATRIMONIOOBJ.DATALCTOPAT", 10},         // DATE: 31/12/2024
        {"PATRIMONIOOBJCTB.PERCENTENCARGO", 11},   // NUMERIC(9,4): -100.000,00 (99999,9999 rounded)
        {"PATRIMONIOOBJCTB.VALORPATRIMONIO", 19},  // NUMERIC(15,2): money
        {"money", 19},
        {"date", 10},
    };
    // The case's name is streamed on failure so it shows which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(layout_check::PlaceholderChars(c.placeholder, Columns()), c.chars) << c.placeholder;
    // Every table of the schema is read, those marked for SQLite's WITHOUT ROWID too.
    std::set<std::string> tables;
    // A table's name is the key's part before the dot, and each table counts once however many
    // columns it has.
    for (const auto& [column, type] : Columns()) tables.insert(column.substr(0, column.find('.')));
    EXPECT_EQ(tables.size(), 37u);
    // A column read from the schema keeps its exact type text, with no spaces.
    EXPECT_EQ(Columns().at("PATRIMONIOENCLFISICO.VALORENCARGO"), "NUMERIC(15,2)");
    // Ties the money width constant to the widest amount it claims to cover.
    EXPECT_EQ(korm::Utf8Chars("-999.999.999.999,99"), layout_check::kMoneyChars);
    EXPECT_EQ(korm::Utf8Chars("-100.000,00"), 11u);
    // The three ways a name can fail: no dot, an unknown column, and an unknown table.
    for (const char* bad : {"nada", "PLANOESPEC.NADA", "NADA.CONTACTB"})
        EXPECT_THROW(layout_check::PlaceholderChars(bad, Columns()), std::runtime_error) << bad;
    // "Conta: " 7, code 10, " - " 3, classification 30, " - " 3, description 50, " - Taxa de Encargo: "
    // 20, rate 11, " - Tipo de Encargo: " 20, "Amortização." 12.
    EXPECT_EQ(layout_check::TemplateChars("Conta: {PLANOESPEC.CONTACTB} - {PLANOESPEC.CLASSIFCONTA} - "
                                          "{PLANOESPEC.DESCRCONTA} - Taxa de Encargo: {PLANOESPEC.TAXAENCARGO} - "
                                          "Tipo de Encargo: Amortização.",
                                          Columns()),
              166u);
}

// Each layout holds one label; the check must name the layout, the section and the label.
TEST(LayoutWidths, TheCheckNamesWhatDoesNotFit) {
    // A one-label layout and the single message the check must give for it.
    struct Case {
        const char* what;
        std::string label;     // the [[sections.labels]] body
        std::string expected;  // the one problem, without its "[file:line]" end; "" none
    };
    // Every case's definition is named "t.toml" and holds section 9, so each message starts with
    // this prefix.
    const std::string head = "t.toml: seção 9, etiqueta ";
    // Each expected count equals the width divided by 0.6 × font size, rounded down. For example,
    // 38.4 / 4.8 = 8 at 8 pt, and 91.2 / 6 = 15.2, giving 15 at 10 pt. At 8 pt, 91.2 / 4.8 = 19
    // holds money exactly.
    const Case cases[] = {
        {"a 10-digit code in 8 characters (the old listings)",
         "field = \"CONTACTB\"\nfits = \"{PLANOESPEC.CONTACTB}\"\nwidth = 38.4\n",
         head + "'CONTACTB': \"{PLANOESPEC.CONTACTB}\" precisa de 10 caracteres, a largura 38.4 a 8 pt comporta 8"},
        {"a 30-character classification in 28",
         "field = \"CLASSIFCONTA\"\nname = \"etiClassif\"\nfits = \"{PLANOESPEC.CLASSIFCONTA}\"\nwidth = 134.4\n",
         head + "'etiClassif' (field CLASSIFCONTA): \"{PLANOESPEC.CLASSIFCONTA}\" precisa de 30 caracteres, "
                "a largura 134.4 a 8 pt comporta 28"},
        {"a company code in 5", "field = \"CODIGOEMPRESA\"\nfits = \"{EMPRESA.CODIGOEMPRESA}\"\nwidth = 24\n",
         head +
             "'CODIGOEMPRESA': \"{EMPRESA.CODIGOEMPRESA}\" precisa de 10 caracteres, a largura 24 a 8 pt comporta 5"},
        {"a larger font holds fewer", "variable = \"RValor\"\nfits = \"{money}\"\nwidth = 91.2\nfont_size = 10\n",
         head + "'RValor': \"{money}\" precisa de 19 caracteres, a largura 91.2 a 10 pt comporta 15"},
        {"the second template too",
         "variable = \"RValor\"\nfits = [\"Filial: {ESTAB.APELIDOESTAB}\", \"{ESTAB.NOMEESTAB}\"]\nwidth = 144\n",
         head + "'RValor': \"{ESTAB.NOMEESTAB}\" precisa de 60 caracteres, a largura 144 a 8 pt comporta 30"},
        {"a variable that declares nothing", "variable = \"RValor\"\nwidth = 500\n",
         head + "'RValor': falta 'fits' (o valor mais largo que mostra)"},
        {"a column the schema lacks", "variable = \"RValor\"\nfits = \"{ESTAB.APELIDO}\"\nwidth = 500\n",
         head + "'RValor': coluna {ESTAB.APELIDO} não existe em db/schema.sql"},
        {"a caption longer than its label", "caption = \"Encargo acumulado\"\nwidth = 48\n",
         head + "\"Encargo acumulado\": o texto tem 17 caracteres, a largura 48 comporta 10"},
        {"exactly wide enough", "variable = \"RValor\"\nfits = \"{money}\"\nwidth = 91.2\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The label's "[[sections.labels]]" header is the sixth line of this text, which is why
        // messages end in "[t.toml:6]".
        const std::string text =
            "[report]\nvariables = [\"RValor\"]\n[[sections]]\nnumber = 9\nheight = 10\n"
            "[[sections.labels]]\n" +
            c.label;
        // The definition is parsed from the string, with "t.toml" given as its file name.
        auto def = korm::ParseReportDefinition(text, "t.toml");
        std::vector<std::string> problems = CheckLayout(*def, Columns());
        if (c.expected.empty()) {
            // Google Test evaluates the streamed message only when the expectation fails, so
            // front() is read only when the list is not empty.
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        // ASSERT ends the whole test on failure, so problems[0] is never read from an empty or
        // longer list, and later cases don't run.
        ASSERT_EQ(problems.size(), 1u);
        // The check appends the label's declaration place to each message.
        EXPECT_EQ(problems[0], c.expected + " [t.toml:6]");
    }
}

// The real layouts at run time: the widest values of their columns print whole, as the engine
// logs them (a value that did not fit would show as "###" or end in "…").
TEST(LayoutWidths, TheListingsPrintTheWidestValuesWhole) {
    // A 10-digit code, which still fits in an int for std::stoi (up to 2147483647).
    const std::string code = "1234567890";
    const std::string classif = "1.2.03.0001.0002.0003.0004.005";  // 30 characters
    const std::string descr50(50, 'D');
    const std::string name60(60, 'E');
    // A value with a known field type is loaded as a dataset field. One with ftUnknown is set as a
    // report parameter of that name.
    struct Value {
        std::string name;  // field, or variable when the field type is unknown
        korm::TFieldType type;
        std::string text;
    };
    struct Case {
        const char* layout;
        int section;
        std::vector<Value> values;
    };
    // The value widths come from the schema: a 10-character classification code, a 50-character
    // description and a 60-character name.
    const Case cases[] = {
        {"VaelORPlanoContasSemSaldo",
         8,
         {{"CODIGOEMPRESA", korm::TFieldType::ftInteger, code},
          {"NOMEEMPRESA", korm::TFieldType::ftString, name60},
          {"CONTACTB", korm::TFieldType::ftInteger, code},
          {"CLASSIFCONTA", korm::TFieldType::ftString, classif},
          {"DESCRCONTA", korm::TFieldType::ftString, descr50},
          {"DESCRTIPOCONTA", korm::TFieldType::ftString, "Analítica"},
          {"DESCRCONTAIMOB", korm::TFieldType::ftString, "Não"}}},
        {"VaelORLocalFisico",
         9,
         {{"CodigoLocalFisico", korm::TFieldType::ftInteger, code},
          {"ClassifLocalFisico", korm::TFieldType::ftString, classif},
          {"DescrLocalFisico", korm::TFieldType::ftString, descr50},
          {"DescrTipoLocalFisico", korm::TFieldType::ftString, "Sintético"}}},
        {"VaelORConferenciaPatrimonio",
         9,
         {{"RLcto", korm::TFieldType::ftUnknown, code},
          {"RNrItem", korm::TFieldType::ftUnknown, code},
          {"RAdicao", korm::TFieldType::ftUnknown, code},
          {"RData", korm::TFieldType::ftUnknown, "31/12/2024"},
          {"RChapeira", korm::TFieldType::ftUnknown, std::string(20, 'C')},
          {"RNumeroNF", korm::TFieldType::ftUnknown, code},
          {"RTaxaItem", korm::TFieldType::ftUnknown, "-100.000,00"},
          {"RQtde", korm::TFieldType::ftUnknown, code},
          {"RValor", korm::TFieldType::ftUnknown, "-999.999.999.999,99"},
          {"REncargoAcum", korm::TFieldType::ftUnknown, "-999.999.999.999,99"}}},
        {"VaelORPatrimonioIncluido", 10, {{"RDescricao", korm::TFieldType::ftUnknown, std::string(100, 'B')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto def = korm::LoadReportDefinition(LayoutsDir() + "/" + c.layout + ".toml");
        std::unique_ptr<korm::TnrwReport> report(new korm::TnrwReport(def));
        korm::TnClientDataSet q;
        std::vector<korm::TFieldDef> fields;
        std::vector<rtl::Variant> row;
        // Fields and their row values are built in the same order, so position i of the row
        // belongs to field i.
        for (const Value& v : c.values) {
            if (v.type == korm::TFieldType::ftUnknown) {
                report->GetParams().SetValues(v.name, v.text);
            } else {
                fields.push_back({v.name, v.type, 0});
                row.push_back(v.type == korm::TFieldType::ftInteger ? rtl::Variant(std::stoi(v.text))
                                                                    : rtl::Variant(v.text));
            }
        }
        // The dataset gets exactly one row, or none when every value is a parameter.
        q.LoadBegin(fields);
        if (!row.empty()) q.LoadRow(row.data());
        q.LoadEnd();
        // The one-row dataset becomes the report's query before the section is printed from it.
        report->SetQuery(&q);
        // Only the section under test is printed, and its labels are then read back from the page
        // log.
        report->RepPrintSection(c.section);
        std::size_t seen = 0;
        // A label matches a value by name. The company code and name also match the header labels
        // that print them.
        for (const auto& s : report->PageLog().sections)
            for (const auto& l : s.labels)
                for (const Value& v : c.values)
                    if (l.name == v.name || (v.name == "CODIGOEMPRESA" && l.name == "cabCodigoEmpresa") ||
                        (v.name == "NOMEEMPRESA" && l.name == "cabNomeEmpresa")) {
                        // A label's text must equal the full value, so any cut or replaced text
                        // fails here.
                        EXPECT_EQ(l.text, v.text) << l.name;
                        ++seen;
                    }
        // The number of matching labels must equal the number of values, so a value that no label
        // printed is caught.
        EXPECT_EQ(seen, c.values.size());
    }
}
