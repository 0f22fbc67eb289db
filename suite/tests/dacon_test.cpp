// The DACON credit service on the company of dacon_fixture.h, on SQLite and on PostgreSQL: what
// each credit gives, the four orderings, the filters, and the texts it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dacon_fixture.h"
#include "runtime/convert.h"
#include "runtime/datetime.h"
#include "suite/TVaelServicosDACON.h"
#include "testing/backends.h"

namespace {

using vael::suite::IDACONCredito;
using vael::suite::TVaelServicosDACON;
using vael::testing::FixtureDb;

class ServicoDACON : public vael::testing::BackendTest {
protected:
    void Fill(FixtureDb& db) override { dacon_test::PreencherCreditos(db); }

    struct Filtros {
        std::string empresa, estab, conta, regra, ordem, cst, origem;
        // One more filter set: Filtros().Com(&Filtros::cst, "0,56").
        Filtros Com(std::string Filtros::*campo, std::string texto) const {
            Filtros f = *this;
            f.*campo = std::move(texto);
            return f;
        }
    };
    using F = Filtros;
    static std::vector<std::shared_ptr<IDACONCredito>> Creditos(const char* periodo, const Filtros& f = Filtros()) {
        auto lista = TVaelServicosDACON::CreditosDaconPeriodo(f.empresa, f.estab, rtl::StrToDate(periodo), f.conta,
                                                              f.regra, f.ordem, f.cst, f.origem, false);
        EXPECT_NE(lista, nullptr);
        std::vector<std::shared_ptr<IDACONCredito>> v;
        auto e = lista->GetEnumerator();
        while (e.MoveNext()) v.push_back(e.Current());
        return v;
    }
    static std::vector<int> Bens(const char* periodo, const Filtros& f = Filtros()) {
        std::vector<int> v;
        for (const auto& c : Creditos(periodo, f)) v.push_back(static_cast<int>(c->DACON()->CodigoBem()));
        return v;
    }
};

TEST_P(ServicoDACON, EachCreditCarriesTheStoredFiguresOfItsMonth) {
    // March 2024, any day of the month. Item 12: rule 9 with its own 36-month term, 2nd instalment;
    // appropriated 100,00 + 100,00. Item 11 moved to establishment 2 on 15/03: credited there.
    const auto lista = Creditos("31/03/2024");
    ASSERT_EQ(lista.size(), 5u);
    std::shared_ptr<IDACONCredito> c12, c11;
    for (const auto& c : lista) {
        if (c->DACON()->CodigoBem() == 12) c12 = c;
        if (c->DACON()->CodigoBem() == 11) c11 = c;
    }
    ASSERT_TRUE(c12 && c11);
    const auto d = c12->DACON();
    EXPECT_EQ(d->CodigoEmpresa(), 1);
    EXPECT_EQ(d->Descricao(), "Galpão de estocagem");
    EXPECT_EQ(d->DataAquisicao(), rtl::EncodeDate(2024, 2, 5));
    EXPECT_EQ(d->TipoDaconCredito(), 9);
    EXPECT_DOUBLE_EQ(d->Valor(), 5000.00);
    EXPECT_DOUBLE_EQ(d->BaseCalculo(), 3600.00);
    EXPECT_EQ(c12->CodigoEstab(), 1);
    EXPECT_DOUBLE_EQ(c12->ContaCtb(), 1202);
    EXPECT_DOUBLE_EQ(c12->QuotaMensal(), 100.00);
    EXPECT_EQ(c12->NumeroMeses(), 2);
    EXPECT_DOUBLE_EQ(c12->ValorApropriado(), 200.00);
    EXPECT_DOUBLE_EQ(c12->AliquotaPIS(), 2.10);
    EXPECT_DOUBLE_EQ(c12->AliquotaCOFINS(), 9.65);
    EXPECT_DOUBLE_EQ(c12->CreditoPIS(), 2.10);
    EXPECT_DOUBLE_EQ(c12->CreditoCOFINS(), 9.65);
    EXPECT_EQ(c12->CSTPIS(), 0);
    EXPECT_EQ(c12->CSTCOFINS(), 0);
    EXPECT_EQ(c12->PrazoMeses(), 36);

    EXPECT_EQ(c11->CodigoEstab(), 2);
    EXPECT_EQ(c11->NumeroMeses(), 3);
    EXPECT_DOUBLE_EQ(c11->ValorApropriado(), 300.00);
    EXPECT_EQ(c11->PrazoMeses(), 0);  // rule 2: the term is the rule's own
    EXPECT_EQ(c11->CSTPIS(), 50);
    EXPECT_DOUBLE_EQ(c11->AliquotaPIS(), 1.65);

    // February: item 11 still in establishment 1, 200,00 appropriated; item 12 in its first month.
    const auto fev = Creditos("01/02/2024");
    ASSERT_EQ(fev.size(), 2u);
    EXPECT_EQ(fev[0]->DACON()->CodigoBem(), 11);
    EXPECT_EQ(fev[0]->CodigoEstab(), 1);
    EXPECT_DOUBLE_EQ(fev[0]->ValorApropriado(), 200.00);
    EXPECT_EQ(fev[1]->NumeroMeses(), 1);
    EXPECT_DOUBLE_EQ(fev[1]->ValorApropriado(), 100.00);
}

TEST_P(ServicoDACON, NothingMatchingGivesAnEmptyListNeverNone) {
    EXPECT_TRUE(Creditos("01/01/2025").empty());
    EXPECT_TRUE(Creditos("15/03/2024", F().Com(&F::empresa, "3")).empty());
}

TEST_P(ServicoDACON, TheFourOrderingsOfTheStatements) {
    // Item 15's configuration excludes it (rule 1); the others, by the keys of each clause and
    // then PIS rate and item within an account.
    struct Caso {
        const char* ordem;
        std::vector<int> bens;
    };
    const Caso casos[] = {
        // company, establishment, rule, account
        {"", {17, 13, 12, 11, 14}},
        // company, account (11 at 1,65 % before 13 at 2,10 % in account 1201)
        {"order by BC.CODIGOEMPRESA, bc.CONTACTB", {11, 13, 12, 17, 14}},
        // company, CST, establishment, rule, account
        {"order by BC.CODIGOEMPRESA , C.CDSITUATRIBUTPIS, BC.CODIGOESTAB, CF.TIPODACONCREDITO, BC.CONTACTB",
         {12, 17, 11, 13, 14}},
        // company, CST, account; case and blanks do not matter
        {"ORDER  BY bc.codigoempresa,C.CDSITUATRIBUTPIS , BC.CONTACTB", {12, 11, 17, 13, 14}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ordem);
        EXPECT_EQ(Bens("15/03/2024", F().Com(&F::ordem, c.ordem)), c.bens);
    }
}

TEST_P(ServicoDACON, FiltersAreIntervalsOnTheirColumns) {
    struct Caso {
        Filtros filtros;
        std::vector<int> bens;
    };
    const Caso casos[] = {
        {F().Com(&F::empresa, "2"), {14}},
        {F().Com(&F::empresa, "1-2").Com(&F::estab, "2"), {11}},
        {F().Com(&F::conta, "1202-1203"), {17, 12}},
        {F().Com(&F::regra, "3;9"), {13, 12}},
        {F().Com(&F::cst, "0,56"), {13, 12}},
        {F().Com(&F::origem, "500"), {12}},  // the purchase document's person; 11's document is a transfer
        {F().Com(&F::origem, "501-502").Com(&F::cst, "56"), {13}},
        {F().Com(&F::empresa, " ").Com(&F::conta, ""), {17, 13, 12, 11, 14}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Bens("15/03/2024", c.filtros), c.bens);
    }
}

TEST_P(ServicoDACON, RefusesATextThatIsNoIntervalAndAnOrderItDoesNotKnow) {
    struct Caso {
        Filtros filtros;
        std::string mensagem;
    };
    const Caso casos[] = {
        {F().Com(&F::empresa, "1;x"), "Intervalo inválido: '1;x'"},
        {F().Com(&F::estab, "1 or 1=1"), "Intervalo inválido: '1 or 1=1'"},
        {F().Com(&F::conta, "1201)"), "Intervalo inválido: '1201)'"},
        {F().Com(&F::regra, "2-"), "Intervalo inválido: '2-'"},
        {F().Com(&F::cst, "50'"), "Intervalo inválido: '50''"},
        {F().Com(&F::origem, "a"), "Intervalo inválido: 'a'"},
        {F().Com(&F::ordem, "order by 1; drop table PATBEM"),
         "Ordenação não aceita pelo serviço de créditos DACON: 'order by 1; drop table PATBEM'"},
        // The CST statement's synthetic clause as first written, by CST before company: refused.
        {F().Com(&F::ordem, "order by C.CDSITUATRIBUTPIS, BC.CODIGOEMPRESA, bc.CONTACTB"),
         "Ordenação não aceita pelo serviço de créditos DACON: 'order by C.CDSITUATRIBUTPIS, BC.CODIGOEMPRESA, "
         "bc.CONTACTB'"},
    };
    for (const Caso& c : casos) {
        try {
            Creditos("15/03/2024", c.filtros);
            ADD_FAILURE() << c.mensagem;
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
    }
    EXPECT_EQ(Bens("15/03/2024").size(), 5u);  // the table is untouched
}

// An item that changed rule: its June 2024 credit of rule 6 counts only rule 6's quotas.
TEST_P(ServicoDACON, AppropriatedCountsOnlyTheQuotasOfThePrintedConfiguration) {
    dacon_test::PreencherBemQueMudouDeRegra(*db);
    const auto lista = Creditos("15/06/2024", F().Com(&F::conta, "1201").Com(&F::regra, "6"));
    ASSERT_EQ(lista.size(), 1u);
    const auto& c = lista[0];
    EXPECT_EQ(c->DACON()->TipoDaconCredito(), 6);
    EXPECT_EQ(c->NumeroMeses(), 6);
    EXPECT_DOUBLE_EQ(c->DACON()->BaseCalculo(), 3000.00);
    EXPECT_DOUBLE_EQ(c->QuotaMensal(), 50.00);
    EXPECT_DOUBLE_EQ(c->ValorApropriado(), 300.00);
    EXPECT_DOUBLE_EQ(c->DACON()->BaseCalculo() - c->ValorApropriado(), 2700.00);
    // December 2023, still rule 2: its twelve quotas.
    const auto dez = Creditos("01/12/2023", F().Com(&F::regra, "2"));
    ASSERT_EQ(dez.size(), 1u);
    EXPECT_DOUBLE_EQ(dez[0]->ValorApropriado(), 1200.00);
}

// An item in two establishments at once: each carries its share by its allocation's value, and
// the two lines add up to the stored figures; an establishment filter keeps its own share.
TEST_P(ServicoDACON, AnItemInTwoEstablishmentsIsSharedByItsAllocationsValues) {
    dacon_test::PreencherBemEmDoisEstabelecimentos(*db);
    struct Caso {
        const char* estab;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"", {"1 120100 60000 60000 5000 5000 82 380 1", "2 120100 40000 40000 3333 3333 55 253 1"}},
        {"2", {"2 120100 40000 40000 3333 3333 55 253 1"}},
    };
    for (const Caso& caso : casos) {
        std::vector<std::string> linhas;
        for (const auto& c : Creditos("31/03/2024", F().Com(&F::estab, caso.estab))) {
            if (c->DACON()->CodigoBem() != 22) continue;
            auto t = [](double x) { return std::to_string(std::llround(x * 100)); };  // cents
            linhas.push_back(std::to_string(c->CodigoEstab()) + " " + t(c->ContaCtb()) + " " + t(c->DACON()->Valor()) +
                             " " + t(c->DACON()->BaseCalculo()) + " " + t(c->QuotaMensal()) + " " +
                             t(c->ValorApropriado()) + " " + t(c->CreditoPIS()) + " " + t(c->CreditoCOFINS()) + " " +
                             std::to_string(c->NumeroMeses()));
        }
        EXPECT_EQ(linhas, caso.linhas) << caso.estab;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServicoDACON, vael::testing::AllBackends(), vael::testing::BackendName);

}  // namespace
