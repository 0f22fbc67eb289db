// The query module TVaelDPConsultaItem on the demo company: its charges agree with the charge
// subselects the general relation of assets sends for its cost-centre and location lists, and
// its parameters are refused before anything is read when they are not what it takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/datamodule.h"
#include "dataaccess/sql.h"
#include "demo.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "suite/registro.h"
#include "testing/pg.h"

namespace {

namespace fs = std::filesystem;

// The demo company on SQLite and, with a server, on PostgreSQL, once per program.
struct Demo {
    // Each run gets its own scratch directory, named by process id, so that runs side by side do
    // not share a demo file; the destructor deletes it.
    fs::path dir;
    // Pairs of label and connection. SQLite is always the first entry, which the second test
    // relies on through front(). PostgreSQL is added only when a test server is configured.
    std::vector<std::pair<std::string, std::shared_ptr<korm::TConnection>>> bancos;
    // Owns the temporary PostgreSQL database and stays null when there is no server.
    std::unique_ptr<vael::testing::TempPgDatabase> pg;
    Demo() {
        dir = fs::temp_directory_path() / ("vael_consulta_item_" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string arquivo = (dir / "demo.db").string();
        demodb::CreateDemoDatabase(arquivo, demodb::Options{}, false);
        bancos.emplace_back("SQLite", korm::OpenSQLite(arquivo));
        const std::string servidor = vael::testing::TestServer();
        // An empty server string means only SQLite is exercised.
        if (!servidor.empty()) {
            pg = std::make_unique<vael::testing::TempPgDatabase>(servidor, "vael_consulta_item_");
            demodb::CreateDemoDatabase(pg->ConnInfo(), demodb::Options{}, false);
            bancos.emplace_back("PostgreSQL", korm::OpenPostgreSQL(pg->ConnInfo()));
        }
    }
    // The connections are released here, in the body, so they go before members are destroyed in
    // reverse order. That order also drops them before pg tears down its database. The error_code
    // overload stops a failed removal from throwing inside a destructor.
    ~Demo() {
        bancos.clear();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The function-local static builds both databases on the first call, once for the whole program,
// and destroys them at exit.
Demo& Banco() {
    static Demo d;
    return d;
}

// The charge subselects of the cost-centre (location) list, for one allocation of a record: up
// to the end date, and within the period.
std::string Subselect(const char* tabela, const char* coluna, bool periodo) {
    // Placeholders appear in the order empresa, ctb, code, then pDataFinal alone, or pDataInicial
    // and pDataFinal when periodo is set. The value arrays at the call sites are passed by
    // position in that same order.
    return std::string("select sum(E.VALORENCARGO) from ") + tabela +
           " E where E.CODIGOEMPRESA = :pCodigoEmpresa and E.CODIGOPATRIMONIOOBJCTB = :pCtb and E." + coluna +
           " = :pCodigo and " +
           (periodo ? "E.DATAINICIAL between :pDataInicial and :pDataFinal" : "E.DATAINICIAL <= :pDataFinal");
}

// Reads only the first field of the first row, which is the single sum the subselect returns.
double Soma(const std::string& sql, const rtl::VariantArray& valores) {
    korm::TnClientDataSet* ds = korm::ExecutarSQL(sql, valores);
    const double v = ds->Fields(0).AsFloat();
    korm::DestruirSQL(ds);
    return v;
}

TEST(ConsultaItem, ChargesAgreeWithTheCostCentreAndLocationSubselects) {
    vael::suite::RegistrarModulos();
    const rtl::TDateTime inicial = rtl::EncodeDate(2024, 1, 1), final_ = rtl::EncodeDate(2024, 12, 31);
    for (const auto& [nome, conexao] : Banco().bancos) {
        SCOPED_TRACE(nome);
        // The module and ExecutarSQL both go through the default connection, so it is switched
        // before the module is created.
        korm::SetDefaultConnection(conexao);
        auto dm = korm::CriarDMNovo("TVaelDPConsultaItem");
        korm::TnClientDataSet* estabs =
            korm::ExecutarSQL("select CODIGOEMPRESA, CODIGOESTAB from ESTAB order by CODIGOEMPRESA, CODIGOESTAB");
        int registros = 0, alocacoes = 0;
        for (estabs->First(); !estabs->Eof(); estabs->Next()) {
            const int empresa = estabs->Fields(0).AsInteger(), estab = estabs->Fields(1).AsInteger();
            dm->Params().Param("pCodigoEmpresa").SetValue(rtl::IntToStr(empresa));
            dm->Params().Param("pCodigoEstab").SetValue(rtl::IntToStr(estab));
            // Selects the records list. The refusal message in the second test names 1 for records
            // and 2 for write-offs.
            dm->Params().Param("pItem").SetAsInteger(1);
            dm->Params().Param("pDataInicial").SetAsDate(inicial);
            dm->Params().Param("pDataFinal").SetAsDate(final_);
            // An empty account range is the same value the second test accepts without error.
            dm->Params().Param("pContaCtb").SetAsString("");
            dm->ExecutarConsulta();
            korm::TnClientDataSet& item = dm->Componente("nClientDataSet");
            for (item.First(); !item.Eof(); item.Next()) {
                const int ctb = item.FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger();
                const double acumulado = item.FieldByName("VALORENCARGOACUM").AsFloat();
                for (auto [aloc, enc, coluna] :
                     {std::tuple{"PATRIMONIOOBJCCUSTO", "PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO"},
                      std::tuple{"PATRIMONIOOBJLFISICO", "PATRIMONIOENCLFISICO", "CODIGOLOCALFISICO"}}) {
                    SCOPED_TRACE(std::string(aloc) + " " + std::to_string(ctb));
                    korm::TnClientDataSet* codigos = korm::ExecutarSQL(
                        std::string("select distinct ") + coluna + " from " + aloc +
                            " where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCtb",
                        {empresa, ctb});
                    // ENCARGOS is expected to be the record's accumulated charge plus the charge
                    // sums of every code in this list. For example, with accumulated 100,00 and
                    // two codes summing 20,00 and 5,00, the expected value is 125,00. The period
                    // sum starts from zero.
                    double encargos = acumulado, periodo = 0;
                    for (codigos->First(); !codigos->Eof(); codigos->Next()) {
                        const int codigo = codigos->Fields(0).AsInteger();
                        encargos += Soma(Subselect(enc, coluna, false), {empresa, ctb, codigo, final_});
                        periodo += Soma(Subselect(enc, coluna, true), {empresa, ctb, codigo, inicial, final_});
                        // Counts every code in both lists, so the closing check fails only if the
                        // lists find fewer codes than there are records.
                        ++alocacoes;
                    }
                    korm::DestruirSQL(codigos);
                    // Both sides are compared in whole cents, so 125,00 and 124,9999999 both
                    // become 12500.
                    EXPECT_EQ(std::llround(item.FieldByName("ENCARGOS").AsFloat() * 100), std::llround(encargos * 100));
                    EXPECT_EQ(std::llround(item.FieldByName("VALORENCARGOPERIODO").AsFloat() * 100),
                              std::llround(periodo * 100));
                }
                ++registros;
            }
        }
        korm::DestruirSQL(estabs);
        // The demo company has something to compare in both lists.
        EXPECT_GT(registros, 20);
        EXPECT_GT(alocacoes, registros);
    }
    // Clears the default connection so that no test afterwards inherits it.
    korm::SetDefaultConnection(nullptr);
}

TEST(ConsultaItem, RefusesBadParametersAndKeepsItsDataset) {
    vael::suite::RegistrarModulos();
    // SQLite, which is always present.
    korm::SetDefaultConnection(Banco().bancos.front().second);
    auto dm = korm::CriarDMNovo("TVaelDPConsultaItem");
    auto& p = dm->Params();
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pDataInicial").SetAsDate(rtl::EncodeDate(2024, 1, 1));
    p.Param("pDataFinal").SetAsDate(rtl::EncodeDate(2024, 12, 31));
    p.Param("pContaCtb").SetAsString("");
    p.Param("pItem").SetAsInteger(1);
    dm->ExecutarConsulta();
    // Keeps the dataset's address so the next run can be checked against it.
    korm::TnClientDataSet* primeiro = &dm->Componente("nClientDataSet");
    EXPECT_FALSE(primeiro->IsEmpty());
    p.Param("pItem").SetAsInteger(2);
    dm->ExecutarConsulta();
    // Switching pItem to the write-off list reuses the same dataset object, which now carries the
    // write-off column SUMARIABAIXA.
    EXPECT_EQ(&dm->Componente("nClientDataSet"), primeiro);
    EXPECT_NE(primeiro->FindField("SUMARIABAIXA"), nullptr);

    struct Caso {
        const char* item;
        const char* conta;
        const char* mensagem;
    };
    for (const Caso& c :
         {Caso{"3", "", "Módulo de dados 'TVaelDPConsultaItem': pItem 3 inválido (1 registros, 2 baixas)."},
          Caso{"1", "1201) or (1=1", "Intervalo inválido: '1201) or (1=1'"}}) {
        SCOPED_TRACE(c.mensagem);
        p.Param("pItem").SetValue(c.item);
        p.Param("pContaCtb").SetAsString(c.conta);
        // A run that does not throw is a failure, and the exception text has to match the expected
        // message exactly.
        try {
            dm->ExecutarConsulta();
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_STREQ(e.what(), c.mensagem);
        }
    }
    korm::SetDefaultConnection(nullptr);
}

}  // namespace
