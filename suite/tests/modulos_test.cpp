// The suite's table modules on a tiny company database, on SQLite and PostgreSQL: what each holds, how it is searched,
// and that it agrees with the SQL texts the reports use for the same accounts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dataaccess/datamodule.h"
#include "dataaccess/execucao.h"
#include "dataaccess/sql.h"
#include "empresa_fixture.h"
#include "suite/registro.h"

namespace {

using suite_test::ContasDeTeste;

// One company database per backend for the whole program (the tests only read it).
struct Bancos {
    suite_test::EmpresaSQLite sqlite{ContasDeTeste()};
    std::unique_ptr<suite_test::EmpresaPostgreSQL> pg;
    Bancos() {
        const std::string servidor = vael::testing::TestServer();
        if (!servidor.empty()) pg = std::make_unique<suite_test::EmpresaPostgreSQL>(servidor, ContasDeTeste());
    }
};

Bancos& Db() {
    static Bancos b;
    return b;
}

// Runs a test with the company of the parameter's backend as the default connection.
class NosDoisBancos : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::shared_ptr<korm::TConnection> c =
            GetParam() == "SQLite" ? Db().sqlite.Conexao() : (Db().pg ? Db().pg->Conexao() : nullptr);
        if (!c) GTEST_SKIP() << "VAEL_TEST_PG is not set";
        korm::SetDefaultConnection(c);
    }
    void TearDown() override { korm::SetDefaultConnection(nullptr); }
};
class TDrunDCPlanoEspec : public NosDoisBancos {};
class TDrunDCPlanoEspecImob : public NosDoisBancos {};

std::unique_ptr<korm::TnDataModule> Tabela(const char* classe) {
    auto dm = korm::CriarDM(classe, nullptr, "");
    dm->AsClientDataSet().Abrir();
    return dm;
}

// A main query result with one row per company, as the engine gives a report.
std::unique_ptr<korm::TnClientDataSet> ConsultaPrincipal(const std::vector<int>& empresas) {
    auto q = std::make_unique<korm::TnClientDataSet>();
    q->FieldDefs().Add("CODIGOEMPRESA", korm::TFieldType::ftInteger);
    q->CreateDataSet();
    for (int e : empresas) {
        q->Append();
        q->FieldByName("CODIGOEMPRESA").SetAsInteger(e);
        q->Post();
    }
    q->First();
    return q;
}

using Linha = std::tuple<long long, std::string, int>;  // account, classification, type

std::vector<Linha> Linhas(korm::TnClientDataSet& ds, const char* conta, const char* classif, const char* tipo) {
    std::vector<Linha> v;
    for (ds.First(); !ds.Eof(); ds.Next())
        v.emplace_back(static_cast<long long>(ds.FieldByName(conta).AsFloat()), ds.FieldByName(classif).AsString(),
                       ds.FieldByName(tipo).AsInteger());
    return v;
}

}  // namespace

TEST(Registro, EveryModuleIsRegisteredWhenTheLibraryLoads) {
    // Every module of the suite, each named once.
    const std::vector<std::string> modulos = vael::suite::ModulosDaSuite();
    ASSERT_EQ(modulos.size(), 21u);
    EXPECT_EQ(std::set<std::string>(modulos.begin(), modulos.end()).size(), modulos.size());
    for (const char* nome : {"TDrunDCPlanoEspec", "TDrunDCPlanoEspecImob"})
        EXPECT_NE(std::find(modulos.begin(), modulos.end(), nome), modulos.end()) << nome;
    for (const std::string& nome : vael::suite::ModulosDaSuite()) EXPECT_TRUE(korm::DataModuleRegistered(nome)) << nome;
    // Asking again changes nothing.
    vael::suite::RegistrarModulos();
    vael::suite::RegistrarModulos();
    for (const std::string& nome : vael::suite::ModulosDaSuite()) EXPECT_TRUE(korm::DataModuleRegistered(nome)) << nome;
}

TEST(Registro, TableModulesAreNoQueryModules) {
    for (const char* nome : {"TDrunDCPlanoEspec", "tdrundcplanoespecimob"}) {
        EXPECT_NO_THROW(korm::CriarDM(nome, nullptr, "")->AsClientDataSet()) << nome;
        EXPECT_THROW(korm::CriarDMNovo(nome), rtl::EInvalidCast) << nome;
    }
}

TEST_P(TDrunDCPlanoEspec, HoldsEveryCompanyKeyedByCompanyAndAccount) {
    auto dm = Tabela("TDrunDCPlanoEspec");
    korm::TnClientDataSet& ds = *dm->AsClientDataSet().ClientDataSet();
    EXPECT_EQ(ds.RecordCount(), 8);

    struct Caso {
        int empresa;
        long long conta;
        bool achou;
        const char* descricao;
    } casos[] = {
        {1, 3, true, "Máquinas"},
        {2, 3, true, "Máquinas e equipamentos"},  // same account, other company
        {1, 5, true, "Despesa de depreciação"},   // not an asset account: still in the chart
        {2, 1234567890, true, "Conta de dez dígitos"},
        {2, 4, false, ""},
        {3, 3, false, ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ds.FindKey({c.empresa, c.conta}), c.achou) << c.empresa << "/" << c.conta;
        if (c.achou) {
            EXPECT_EQ(ds.FieldByName("DESCRCONTAAUX").AsString(), c.descricao) << c.conta;
            EXPECT_EQ(ds.FieldByName("DESCRCONTA").AsString(), c.descricao) << c.conta;
        }
    }
}

TEST_P(TDrunDCPlanoEspec, AbrirLoadsOnlyWhenClosed) {
    auto dm = korm::CriarDM("TDrunDCPlanoEspec", nullptr, "");
    korm::TnDMClientDataSet& tabela = dm->AsClientDataSet();
    EXPECT_FALSE(tabela.ClientDataSet()->Active());
    tabela.Abrir();
    tabela.ClientDataSet()->Last();
    const int recno = tabela.ClientDataSet()->RecNo();
    tabela.Abrir();  // already open: the cursor stays
    EXPECT_EQ(tabela.ClientDataSet()->RecNo(), recno);
    tabela.ClientDataSet()->Close();
    tabela.Abrir();
    EXPECT_EQ(tabela.ClientDataSet()->RecordCount(), 8);
}

// The description the DACON statement takes from the module is the one the accounting table's
// own chart query prints for the same company and account.
TEST_P(TDrunDCPlanoEspec, AgreesWithTheChartQueryOfEachCompany) {
    auto dm = Tabela("TDrunDCPlanoEspec");
    korm::TnClientDataSet& modulo = *dm->AsClientDataSet().ClientDataSet();
    for (int empresa : {1, 2}) {
        korm::TnClientDataSet* sql = korm::ExecutarSQL(
            "select CONTACTB ,DESCRCONTA ,CLASSIFCONTA from PLANOESPEC  where CODIGOEMPRESA = :CodigoEmpresa ",
            {empresa});
        int linhas = 0;
        for (sql->First(); !sql->Eof(); sql->Next(), ++linhas) {
            const double conta = sql->FieldByName("CONTACTB").AsFloat();
            ASSERT_TRUE(modulo.FindKey({empresa, conta})) << empresa << "/" << conta;
            EXPECT_EQ(modulo.FieldByName("DESCRCONTAAUX").AsString(), sql->FieldByName("DESCRCONTA").AsString());
        }
        EXPECT_EQ(linhas, empresa == 1 ? 5 : 3);
        korm::DestruirSQL(sql);
    }
}

TEST_P(TDrunDCPlanoEspecImob, HoldsTheAssetAccountsOfTheRunsCompanyInTreeOrder) {
    auto consulta = ConsultaPrincipal({1, 2});
    korm::TEscopoExecucao escopo(consulta.get());

    auto primeira = Tabela("TDrunDCPlanoEspecImob");
    EXPECT_EQ(Linhas(*primeira->AsClientDataSet().ClientDataSet(), "ContaCtb", "CLASSIFCONTA", "TIPOCONTA"),
              (std::vector<Linha>{{2, "1.2", 1}, {4, "1.2.01", 2}, {3, "1.2.02", 2}}));

    consulta->Next();
    auto segunda = Tabela("TDrunDCPlanoEspecImob");
    EXPECT_EQ(Linhas(*segunda->AsClientDataSet().ClientDataSet(), "ContaCtb", "CLASSIFCONTA", "TIPOCONTA"),
              (std::vector<Linha>{{3, "1.2.01", 2}, {7, "1.2.07", 2}, {1234567890, "1.2.99", 2}}));
    // The first module keeps the company it was opened for.
    EXPECT_EQ(primeira->AsClientDataSet().ClientDataSet()->RecordCount(), 3);
    EXPECT_EQ(primeira->AsClientDataSet().ClientDataSet()->FieldByName("CODIGOEMPRESA").AsInteger(), 1);
}

TEST_P(TDrunDCPlanoEspecImob, WithoutARunThereIsNoCompanyToLoad) {
    auto dm = korm::CriarDM("TDrunDCPlanoEspecImob", nullptr, "");
    try {
        dm->AsClientDataSet().Abrir();
        FAIL() << "abriu sem execução";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Módulo de dados 'TDrunDCPlanoEspecImob': nenhuma execução de relatório em curso "
                  "informa a empresa.");
    }
    EXPECT_FALSE(dm->AsClientDataSet().ClientDataSet()->Active());

    // A scope that ended leaves none behind; an inner scope wins while it lasts.
    auto um = ConsultaPrincipal({1});
    auto dois = ConsultaPrincipal({2});
    {
        korm::TEscopoExecucao externo(um.get());
        {
            korm::TEscopoExecucao interno(dois.get());
            EXPECT_EQ(korm::ConsultaPrincipalDaExecucao(), dois.get());
        }
        EXPECT_EQ(korm::ConsultaPrincipalDaExecucao(), um.get());
    }
    EXPECT_EQ(korm::ConsultaPrincipalDaExecucao(), nullptr);
}

// The balances report adds the module's analytic accounts to its plan; the charge listing adds
// those of its zero-item query. Both must name the same accounts of a company.
TEST_P(TDrunDCPlanoEspecImob, AgreesWithTheChargeListingsAssetAccountQuery) {
    for (int empresa : {1, 2}) {
        auto consulta = ConsultaPrincipal({empresa});
        korm::TEscopoExecucao escopo(consulta.get());
        auto dm = Tabela("TDrunDCPlanoEspecImob");
        std::vector<Linha> modulo =
            Linhas(*dm->AsClientDataSet().ClientDataSet(), "CONTACTB", "CLASSIFCONTA", "TIPOCONTA");

        korm::TnClientDataSet* sql = korm::ExecutarSQL(
            "select CLASSIFCONTA CLASSIF , TIPOCONTA , CONTACTB CodigoAlocacao  from planoespec where codigoempresa = "
            ":pCodigoEmpresa  and CONTAIMOB = 1 order by 1,2 ",
            {empresa});
        std::vector<Linha> listagem = Linhas(*sql, "CodigoAlocacao", "CLASSIF", "TIPOCONTA");
        korm::DestruirSQL(sql);
        std::sort(modulo.begin(), modulo.end());
        std::sort(listagem.begin(), listagem.end());
        EXPECT_EQ(modulo, listagem) << empresa;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TDrunDCPlanoEspec, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(Backends, TDrunDCPlanoEspecImob, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return info.param; });
