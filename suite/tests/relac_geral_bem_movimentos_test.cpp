// The general register's modules on items that move, split and leave (bens_movimentos_fixture.h),
// on SQLite and PostgreSQL: each item counts once where it is at the period's end, or where it
// left at its write-off figures; period charges count where they were booked; the register's
// company total is what the company holds plus what left, whatever the allocation kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bens_movimentos_fixture.h"
#include "dataaccess/datamodule.h"
#include "runtime/convert.h"
#include "runtime/core.h"
#include "runtime/format.h"
#include "suite/registro.h"
#include "testing/fixture_db.h"

using vael::testing::FixtureDb;

namespace {

class RelacGeralBemMovimentos : public ::testing::TestWithParam<FixtureDb::Backend> {
protected:
    void SetUp() override {
        if (GetParam() == FixtureDb::Backend::PostgreSQL && !FixtureDb::PostgresAvailable())
            GTEST_SKIP() << "VAEL_TEST_PG is not set";
        vael::suite::RegistrarModulos();
        db_ = std::make_unique<FixtureDb>(GetParam());
        bens_movimentos::Inserir(*db_);
    }
    std::unique_ptr<FixtureDb> db_;
};

using Params = std::vector<std::pair<std::string, std::string>>;
enum class Forma { Tudo, Itens, Meses };

// The module's rows over 01/01/2024 to 30/06/2024 unless `extra` says otherwise.
//   Tudo:  kind[T]|related account|establishment|code|description|value|accumulated|period|residual
//   Itens: establishment|code|item number|value|accumulated|period|residual (item rows only)
//   Meses: month|value|accumulated|period (item rows only)
std::vector<std::string> Executar(korm::TnDMPowerParam& modulo, const Params& extra, Forma forma = Forma::Tudo) {
    korm::TnDMPowerParam* dm = &modulo;
    Params p = {{"pCodigoEmpresa", "1"},      {"pCodigoEstab", "0"}, {"pDataInicial", "01/01/2024"},
                {"pDataFinal", "30/06/2024"}, {"pModelo", "1"},      {"pFormaDeprec", "0"}};
    for (const auto& e : extra) p.push_back(e);
    for (const auto& [n, v] : p) dm->Params().ParamByName(n).SetValue(rtl::Variant(v));
    dm->ExecutarConsulta();
    auto& ds = dm->Componente("nClientDataSet");
    auto m = [](double v) { return rtl::FormatFloat("0.00", v); };
    auto& tipo = ds.FieldByName("TIPOREGISTRO");
    auto& total = ds.FieldByName("EHTOTALBEM");
    auto& rel = ds.FieldByName("CONTACTBREL");
    auto& estab = ds.FieldByName("CODIGOESTAB");
    auto& codigo = ds.FieldByName("CODIGOCONTA");
    auto& numero = ds.FieldByName("NUMEROBEM");
    auto& descricao = ds.FieldByName("DESCRICAO");
    auto& valor = ds.FieldByName("VALAQUISICAO");
    auto& acumulado = ds.FieldByName("ENCACUMULADO");
    auto& periodo = ds.FieldByName("ENCPERIODO");
    auto& residual = ds.FieldByName("VALRESIDUAL");
    auto& mes = ds.FieldByName("PERIODO");
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const bool item = tipo.AsInteger() == 3 && !total.AsBoolean();
        if (forma == Forma::Tudo)
            out.push_back(tipo.AsString() + (total.AsBoolean() ? "T" : "") + "|" + rel.AsString() + "|" +
                          estab.AsString() + "|" + codigo.AsString() + "|" + descricao.AsString() + "|" +
                          m(valor.AsFloat()) + "|" + m(acumulado.AsFloat()) + "|" + m(periodo.AsFloat()) + "|" +
                          m(residual.AsFloat()));
        else if (forma == Forma::Itens && item)
            out.push_back(estab.AsString() + "|" + codigo.AsString() + "|" + numero.AsString() + "|" +
                          m(valor.AsFloat()) + "|" + m(acumulado.AsFloat()) + "|" + m(periodo.AsFloat()) + "|" +
                          m(residual.AsFloat()));
        else if (forma == Forma::Meses && item)
            out.push_back(rtl::FormatDateTime("mm/yyyy", mes.AsDateTime()) + "|" + m(valor.AsFloat()) + "|" +
                          m(acumulado.AsFloat()) + "|" + m(periodo.AsFloat()));
    }
    return out;
}

std::vector<std::string> Executar(const std::string& alocacao, const Params& extra, Forma forma = Forma::Tudo) {
    auto dm = korm::CriarDMNovo("TVaelDPRelacGeralBem" + alocacao);
    return Executar(*dm, extra, forma);
}

TEST_P(RelacGeralBemMovimentos, EachItemOnceWhereItIsAtTheEndOrWhereItLeft) {
    struct Caso {
        const char* nome;
        std::string alocacao;
        Params params;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        // Sold on 20/03: 120 + 10 + 10 accumulated at the sale, not the 0 left after its carry-out.
        {"written off", "ContaContabil", {{"pCodigoBem", "1"}}, {"1|1201|1|1200,00|140,00|20,00|1060,00"}},
        // Moved to branch 1 on 15/04: value and the 30 + 15 it carried, plus April-June, in branch
        // 1; branch 2 keeps only the January-March charges booked there.
        {"moved to another branch",
         "ContaContabil",
         {{"pCodigoBem", "2"}},
         {"1|1202|2|600,00|60,00|15,00|540,00", "2|1202|2|0,00|0,00|15,00|0,00"}},
        // At the end of the transfer day the item is in branch 1 with what it carried in; April's
        // charge is not yet booked.
        {"on the transfer day",
         "ContaContabil",
         {{"pCodigoBem", "2"}, {"pDataFinal", "15/04/2024"}},
         {"1|1202|2|600,00|45,00|0,00|555,00", "2|1202|2|0,00|0,00|15,00|0,00"}},
        // A new cost centre carries nothing: the 9 of January-March travel with the item to 12.
        {"moved to another cost centre",
         "CentroCusto",
         {{"pCodigoBem", "4"}},
         {"1|11|4|0,00|0,00|9,00|0,00", "1|12|4|300,00|18,00|9,00|282,00"}},
        // In the ledger-account register both allocations are one line of account 1202.
        {"the same move seen by account",
         "ContaContabil",
         {{"pCodigoBem", "4"}},
         {"1|1202|4|300,00|18,00|18,00|282,00"}},
        // Two units, one per branch: each its own half.
        {"split over two branches",
         "LocalFisico",
         {{"pCodigoBem", "3"}},
         {"1|31|3|400,00|20,00|20,00|380,00", "2|31|3|400,00|20,00|20,00|380,00"}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Executar(c.alocacao, c.params, Forma::Itens), c.linhas) << c.nome;
}

TEST_P(RelacGeralBemMovimentos, CompanyTotalIsWhatIsHeldPlusWhatLeftWhateverTheKind) {
    // Held at 30/06: 1.800,00 with 122,00 accumulated; left: item 1, 1.200,00 with 140,00.
    // Charges of the period 112,00; residual 3.000,00 - 262,00.
    const std::string empresa = "7|999999999|999999999|999999999|Total da empresa 1|3000,00|262,00|112,00|2738,00";
    for (const std::string alocacao : {"ContaContabil", "CentroCusto", "LocalFisico"}) {
        const auto linhas = Executar(alocacao, {});
        ASSERT_FALSE(linhas.empty()) << alocacao;
        EXPECT_EQ(linhas.back(), empresa) << alocacao;
        // The item rows add up to the same figures: no item counted twice or lost.
        double valor = 0, acumulado = 0, periodo = 0;
        for (const auto& l : Executar(alocacao, {}, Forma::Itens)) {
            std::vector<std::string> c;
            for (std::size_t i = 0, j; i <= l.size(); i = j + 1) {
                j = l.find('|', i);
                if (j == std::string::npos) j = l.size();
                c.push_back(l.substr(i, j - i));
            }
            valor += rtl::StrToFloat(c[3]);
            acumulado += rtl::StrToFloat(c[4]);
            periodo += rtl::StrToFloat(c[5]);
        }
        EXPECT_NEAR(valor, 3000.0, 0.001) << alocacao;
        EXPECT_NEAR(acumulado, 262.0, 0.001) << alocacao;
        EXPECT_NEAR(periodo, 112.0, 0.001) << alocacao;
    }
}

TEST_P(RelacGeralBemMovimentos, MonthRowsOnlyWhileTheItemIsThere) {
    struct Caso {
        const char* bem;
        std::vector<std::string> meses;
    };
    const Caso casos[] = {
        // Bought 05/02: no January row (the report prints it as zero).
        {"5",
         {"02/2024|100,00|0,00|0,00", "03/2024|100,00|1,00|1,00", "04/2024|100,00|2,00|1,00",
          "05/2024|100,00|3,00|1,00", "06/2024|100,00|4,00|1,00"}},
        // Sold 20/03: March holds the figures at the sale; nothing after.
        {"1", {"01/2024|1200,00|130,00|10,00", "02/2024|1200,00|140,00|10,00", "03/2024|1200,00|140,00|0,00"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Executar("ContaContabil", {{"pCodigoBem", c.bem}, {"pListarMesAMes", "1"}}, Forma::Meses), c.meses)
            << c.bem;
}

TEST_P(RelacGeralBemMovimentos, RelatedAccountTitleAndTotalThenBranchAndCompany) {
    const std::vector<std::string> esperado = {
        "1|1201|2|0|Conta contábil: 1201 - 1.2.01 - Veículos (Filial 2)|0,00|0,00|0,00|0,00",
        "2|1201|2|11|Centro de custo: 11 - 01 - Produção (Filial 2)|0,00|0,00|0,00|0,00",
        "3|1201|2|11|Prensa|400,00|20,00|20,00|380,00",
        "3T|1201|2|11|Total do bem 0000000003|400,00|20,00|20,00|380,00",
        "4|1201|2|11|Total do centro de custo 11 (Filial 2)|400,00|20,00|20,00|380,00",
        "5|1201|2|999999999|Total da conta contábil 1201 (Filial 2)|400,00|20,00|20,00|380,00",
        "1|1202|2|0|Conta contábil: 1202 - 1.2.02 - Informática (Filial 2)|0,00|0,00|0,00|0,00",
        "2|1202|2|12|Centro de custo: 12 - 02 - Escritório (Filial 2)|0,00|0,00|0,00|0,00",
        "3|1202|2|12|Computador|0,00|0,00|15,00|0,00",
        "3T|1202|2|12|Total do bem 0000000002|0,00|0,00|15,00|0,00",
        "4|1202|2|12|Total do centro de custo 12 (Filial 2)|0,00|0,00|15,00|0,00",
        "5|1202|2|999999999|Total da conta contábil 1202 (Filial 2)|0,00|0,00|15,00|0,00",
        "6|999999999|2|999999999|Total da filial 2|400,00|20,00|35,00|380,00",
        "7|999999999|999999999|999999999|Total da empresa 1|400,00|20,00|35,00|380,00",
    };
    EXPECT_EQ(Executar("CentroCusto", {{"pRelacionarContaCtb", "1"}, {"pCodigoEstab", "2"}}), esperado);
}

// A report asks one module over and over (each establishment, then the next company): what it
// keeps of the company between the calls must follow the period's end, the establishment and the
// related accounts of each call. The figures are those of the cases above.
TEST_P(RelacGeralBemMovimentos, OneModuleAskedInTurnAnswersEachCallForItself) {
    struct Caso {
        const char* nome;
        Params params;
        Forma forma;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"moved, at the period's end",
         {{"pCodigoBem", "2"}},
         Forma::Itens,
         {"1|12|2|600,00|60,00|15,00|540,00", "2|12|2|0,00|0,00|15,00|0,00"}},
        // An earlier end: April's charge must not come from the previous call.
        {"moved, on the transfer day",
         {{"pCodigoBem", "2"}, {"pDataFinal", "15/04/2024"}},
         Forma::Itens,
         {"1|12|2|600,00|45,00|0,00|555,00", "2|12|2|0,00|0,00|15,00|0,00"}},
        {"one branch",
         {{"pCodigoBem", "3"}, {"pCodigoEstab", "2"}},
         Forma::Itens,
         {"2|11|3|400,00|20,00|20,00|380,00"}},
        {"the other branch",
         {{"pCodigoBem", "3"}, {"pCodigoEstab", "1"}},
         Forma::Itens,
         {"1|11|3|400,00|20,00|20,00|380,00"}},
        // The related account's title needs the account descriptions the first calls did not read.
        {"related accounts",
         {{"pCodigoBem", "3"}, {"pCodigoEstab", "2"}, {"pRelacionarContaCtb", "1"}},
         Forma::Tudo,
         {"1|1201|2|0|Conta contábil: 1201 - 1.2.01 - Veículos (Filial 2)|0,00|0,00|0,00|0,00",
          "2|1201|2|11|Centro de custo: 11 - 01 - Produção (Filial 2)|0,00|0,00|0,00|0,00",
          "3|1201|2|11|Prensa|400,00|20,00|20,00|380,00",
          "3T|1201|2|11|Total do bem 0000000003|400,00|20,00|20,00|380,00",
          "4|1201|2|11|Total do centro de custo 11 (Filial 2)|400,00|20,00|20,00|380,00",
          "5|1201|2|999999999|Total da conta contábil 1201 (Filial 2)|400,00|20,00|20,00|380,00",
          "6|999999999|2|999999999|Total da filial 2|400,00|20,00|20,00|380,00",
          "7|999999999|999999999|999999999|Total da empresa 1|400,00|20,00|20,00|380,00"}},
        {"back to the period's end",
         {{"pCodigoBem", "2"}, {"pCodigoEstab", "1"}},
         Forma::Itens,
         {"1|12|2|600,00|60,00|15,00|540,00"}},
    };
    auto dm = korm::CriarDMNovo("TVaelDPRelacGeralBemCentroCusto");
    for (const Caso& c : casos) EXPECT_EQ(Executar(*dm, c.params, c.forma), c.linhas) << c.nome;
}

INSTANTIATE_TEST_SUITE_P(Bancos, RelacGeralBemMovimentos,
                         ::testing::Values(FixtureDb::Backend::SQLite, FixtureDb::Backend::PostgreSQL),
                         [](const auto& i) { return i.param == FixtureDb::Backend::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
